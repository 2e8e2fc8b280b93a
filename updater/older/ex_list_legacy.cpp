// The older list view's own operation: its scroll-bar synchronisation.
#include "ex_list.h"
#include "ex_scrollbar.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

// Shows and ranges the bar while the content exceeds the view, else hides it
// at value 0. Returns true when it showed a hidden bar.
bool SyncBar(ControlHandle list, ControlHandle bar, float content, float view) {
  const Ex_ControlFields* b = Ex_ControlOf(bar);
  if (!b) return false;
  const bool shown = b->visible != 0;
  bool showed = false;
  if (content - view > EX_EPSILON) {
    if (!shown) {
      Ex_Control::SetVisible(bar, Ex_Given(1));
      Ex_List::Layout(list);
      showed = true;
    }
    Ex_ScrollBar::SetMaximum(bar, Ex_Given(static_cast<int32_t>(content - view)));
  } else if (shown) {
    Ex_Control::SetVisible(bar, Ex_Given(0));
    Ex_ScrollBar::SetValue(bar, Ex_Given(0));
  }
  return showed;
}

}  // namespace

namespace Ex_List {

uint32_t __stdcall SyncScrollBarsLegacy(ControlHandle control) {
  Ex_ListFields* l = Ex_ObjectOf<Ex_ListFields>(control);
  if (!l || !l->hbar || !l->vbar || !l->view) return 0;
  if (Ex_OnForeignThread(control)) {
    Ex_PostWindowMessage(l->base.window, EXM_SYNCSCROLLBARS, control, 0);
    return 0;
  }
  // Only a report list scrolls sideways; icon and line lists wrap.
  if (l->mode == EX_LIST_REPORT) {
    SyncBar(control, Ex_AddressOf(l->hbar), static_cast<float>(l->contentWidth), l->view->width);
    l = Ex_ObjectOf<Ex_ListFields>(control);
    if (!l || !l->vbar || !l->view) return 0;
  }
  SyncBar(control, Ex_AddressOf(l->vbar), static_cast<float>(l->contentHeight), l->view->height);
  return 1;
}

}  // namespace Ex_List
