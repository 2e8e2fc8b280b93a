// Caption elements of a host window: the window icon, the caption label and
// the caption buttons.
#include "ex_host_caption.h"

#include <cstdio>
#include <iterator>

#include "ex_caption_button.h"
#include "ex_control.h"
#include "ex_draw.h"
#include "ex_label.h"
#include "ex_picture.h"
#include "ex_util.h"

namespace {

// The handle is the address of the host's field, not of the object stored in it. It therefore
// stays the same when the field gets another object, and is valid only as long as the host's field
// block is.
ControlHandle IconHandle(Ex_HostFields* h) { return reinterpret_cast<ControlHandle>(&h->icon); }
ControlHandle LabelHandle(Ex_HostFields* h) {
  return reinterpret_cast<ControlHandle>(&h->captionLabel);
}

static_assert(uint32_t{EX_HOST_CLOSE} == uint32_t{EX_CAPTION_CLOSE} &&
                  uint32_t{EX_HOST_MAXIMIZE} == uint32_t{EX_CAPTION_MAXIMIZE} &&
                  uint32_t{EX_HOST_MINIMIZE} == uint32_t{EX_CAPTION_MINIMIZE},
              "a caption button's kind is the style bit that asks for it");

void MakeCaptionButtons(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  uint32_t kinds[std::size(EX_CAPTION_KINDS)];
  uint32_t count = 0;
  for (uint32_t kind : EX_CAPTION_KINDS) {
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
  const auto& m = EX_CAPTION_METRICS;
  int32_t x = h->size->width - m.createRight;
  for (uint32_t i = 0; i < count; ++i) {
    Ex_CaptionButtonFields* made = nullptr;
    Ex_NewCaptionButton(made);
    h->captionButtons->items[i] = reinterpret_cast<uintptr_t>(made);
    const int32_t width = Ex_CaptionButtonWidth(kinds[i]);
    x -= width;
    Ex_CreateCaptionButton(reinterpret_cast<ControlHandle>(&h->captionButtons->items[i]),
                           reinterpret_cast<uintptr_t>(h->window),
                           {x, m.buttonTop, width, m.buttonHeight}, {.kind = kinds[i]});
    h = Ex_HostOf(host);  // re-read: creation ran the button's handlers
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
  copy->icon = reinterpret_cast<Ex_PictureFields*>(Ex_CloneObject(IconHandle(self)));
  copy->captionLabel = reinterpret_cast<Ex_LabelFields*>(Ex_CloneObject(LabelHandle(self)));
}

void Ex_HostCreateCaption(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return;
  const uintptr_t window = reinterpret_cast<uintptr_t>(h->window);
  if (h->style & EX_HOST_ICON) {
    HICON icon = Ex_GetWindowIcon(h->window, Ex_Given(0));
    const auto& m = EX_CAPTION_METRICS;
    Ex_CreatePictureFromIcon(IconHandle(h), window, {m.iconLeft, m.iconTop, m.iconSize, m.iconSize},
                             {.icon = icon});
    Ex_Control::SetFocusable(IconHandle(h), Ex_Given(0));
    h = Ex_HostOf(host);
  }
  if (h->style & EX_HOST_CAPTION) {
    char* text = Ex_GetWindowText(h->window);
    const ControlHandle label = LabelHandle(h);
    const auto& m = EX_CAPTION_METRICS;
    // White text with a glow, an ellipsis where it does not fit (placed and
    // sized by the caption layout).
    Ex_CreateLabel(label, window, {0, m.createLabelTop, 0, m.createLabelHeight},
                   {.text = text,
                    .textColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(250)),
                    .wrap = 0,
                    .autoContrast = 1,
                    .trimming = Gdiplus::StringTrimmingEllipsisCharacter,
                    .effect = EX_EFFECT_GLOW,
                    .visible = 1});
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
  ByteArray current = Ex_SetLabelTextBytes(LabelHandle(h), bytes);
  Ex_FreeBytes(current);
  Ex_FreeBytes(bytes);
}
