// Caption elements of a host window: the window icon, the caption label and
// the caption buttons.
#include "ex_host_caption.h"

#include <cstdio>

#include "ex_caption_button.h"
#include "ex_control.h"
#include "ex_draw.h"
#include "ex_label.h"
#include "ex_picture.h"
#include "ex_util.h"

namespace {

ControlHandle IconHandle(Ex_HostFields* h) { return reinterpret_cast<ControlHandle>(&h->icon); }
ControlHandle LabelHandle(Ex_HostFields* h) {
  return reinterpret_cast<ControlHandle>(&h->captionLabel);
}

// Caption-button kinds in the order they are placed from the right edge.
constexpr uint32_t kButtonKinds[] = {4, 8, 16, 32, 64, 128, 256};

void MakeCaptionButtons(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  uint32_t kinds[7];
  uint32_t count = 0;
  for (uint32_t kind : kButtonKinds) {
    if (h->style & kind) kinds[count++] = kind;
  }
  // The old buttons go; one new object per kind.
  if (h->captionButtons) {
    for (uint32_t i = 0; i < h->captionButtons->count; ++i) {
      Ex_DeleteObject(reinterpret_cast<ControlHandle>(&h->captionButtons->items[i]));
    }
    Ex_Free(h->captionButtons);
  }
  h->captionButtons =
      static_cast<Ex_HandleArray*>(Ex_Alloc(sizeof(Ex_HandleArray) + count * sizeof(uintptr_t)));
  h->captionButtons->count = count;
  int32_t x = h->size->width - 12;
  for (uint32_t i = 0; i < count; ++i) {
    Ex_CaptionButtonFields* made = nullptr;
    Ex_NewCaptionButton(made);
    h->captionButtons->items[i] = reinterpret_cast<uintptr_t>(made);
    const int32_t width = kinds[i] == 4 ? 39 : 28;
    x -= width;
    Ex_CaptionButton::Create(reinterpret_cast<ControlHandle>(&h->captionButtons->items[i]),
                             reinterpret_cast<uintptr_t>(h->window), x, 7, width, 19, kinds[i],
                             EX_NONE);
    h = Ex_HostOf(host);
  }
}

}  // namespace

void Ex_HostNewCaptionMembers(Ex_HostFields* host) {
  Ex_NewPicture(host->icon);
  Ex_NewLabel(host->captionLabel);
}

void Ex_HostReleaseCaptionMembers(Ex_HostFields* host) {
  Ex_DeleteObject(IconHandle(host));
  Ex_DeleteObject(LabelHandle(host));
}

void Ex_HostCloneCaptionMembers(const Ex_HostFields* source, Ex_HostFields* copy) {
  auto* self = const_cast<Ex_HostFields*>(source);
  copy->icon = reinterpret_cast<Ex_PictureFields*>(Ex_CallSlot(IconHandle(self), EX_SLOT_CLONE));
  copy->captionLabel =
      reinterpret_cast<Ex_LabelFields*>(Ex_CallSlot(LabelHandle(self), EX_SLOT_CLONE));
}

void Ex_HostCreateCaption(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return;
  const uintptr_t window = reinterpret_cast<uintptr_t>(h->window);
  if (h->style & EX_HOST_ICON) {
    HICON icon = Ex_GetWindowIcon(h->window, Ex_Given(0));
    Ex_Picture::CreateFromIcon(IconHandle(h), window, 11, 11, 16, 16, icon, 0, EX_NONE, 0, EX_NONE);
    Ex_Control::SetFocusable(IconHandle(h), Ex_Given(0));
    h = Ex_HostOf(host);
  }
  if (h->style & EX_HOST_CAPTION) {
    char* text = Ex_GetWindowText(h->window);
    const ControlHandle label = LabelHandle(h);
    Ex_Label::Create(label, window, 0, 9, 0, 18, Ex_Given(text),
                     Ex_Given(Ex_ArgbFromColor(0xFFFFFF, Ex_Given(250))), EX_NONE, EX_NONE, EX_NONE,
                     Ex_Given(0), Ex_Given(1), EX_NONE, EX_NONE, EX_NONE, EX_NONE, Ex_Given(3),
                     Ex_Given(3), EX_NONE, EX_NONE, Ex_Given(1));
    Ex_FreeText(text);
    char tag[16];
    std::snprintf(tag, sizeof tag, "%u", static_cast<unsigned>(label + 2));
    char* copy = Ex_Control::SetTag(label, Ex_Given(static_cast<const char*>(tag)));
    Ex_FreeText(copy);
    h = Ex_HostOf(host);
  }
  MakeCaptionButtons(host);
}

ControlHandle Ex_HostCaptionLabel(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  return h ? LabelHandle(h) : 0;
}

void Ex_HostSetCaptionText(ControlHandle host, const wchar_t* text) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return;
  ByteArray bytes = Ex_WideStrToBytes(text);
  ByteArray current = Ex_Label::SetTextBytes(LabelHandle(h), bytes, EX_NONE, EX_NONE, EX_NONE);
  Ex_FreeBytes(current);
  Ex_FreeBytes(bytes);
}
