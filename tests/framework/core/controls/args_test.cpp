// Named creation arguments: each Ex_Create<Class> hands its class's creation
// slot exactly the stack words that the positional call with the same values
// hands it, given and not-given flags included.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "ex_button_base.h"
#include "ex_caption_button.h"
#include "ex_groupbox.h"
#include "ex_label.h"
#include "ex_option_button.h"
#include "ex_picture.h"
#include "ex_radio.h"

namespace {

// The words the recording slot last received, as a stdcall callee finds them.
std::vector<uint32_t> g_words;

void Push(const Ex_Opt& opt) {
  g_words.push_back(opt.value);
  g_words.push_back(opt.given);
}
template <class T>
void Push(T value) {
  g_words.push_back(ex_detail::ToWord(value));
}
template <class... A>
uint32_t Record(A... args) {
  g_words.clear();
  (Push(args), ...);
  return 0x600DF00D;
}

// Recording slots with the creation slots' own types.
uint32_t __stdcall LabelCreate(ControlHandle c, uintptr_t p, int32_t x, int32_t y, int32_t w,
                               int32_t h, Ex_Opt a1, Ex_Opt a2, Ex_Opt a3, Ex_Opt a4, Ex_Opt a5,
                               Ex_Opt a6, Ex_Opt a7, Ex_Opt a8, Ex_Opt a9, Ex_Opt a10, Ex_Opt a11,
                               Ex_Opt a12, Ex_Opt a13, Ex_Opt a14, Ex_Opt a15, Ex_Opt a16) {
  return Record(c, p, x, y, w, h, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15,
                a16);
}
static_assert(std::is_same_v<decltype(&LabelCreate), decltype(&Ex_Label::Create)>);

uint32_t __stdcall ButtonCreate(ControlHandle c, uintptr_t p, int32_t x, int32_t y, int32_t w,
                                int32_t h, Ex_Opt a1, Ex_Opt a2, Ex_Opt a3, Ex_Opt a4, Ex_Opt a5,
                                Ex_Opt a6, Ex_Opt a7, Ex_Opt a8, Ex_Opt a9) {
  return Record(c, p, x, y, w, h, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}
static_assert(std::is_same_v<decltype(&ButtonCreate), decltype(&Ex_ButtonBase::Create)>);

uint32_t __stdcall PictureCreate(ControlHandle c, uintptr_t p, int32_t x, int32_t y, int32_t w,
                                 int32_t h, ByteArray bytes, uint32_t animate, ARGB back,
                                 uint32_t fix, Ex_Opt mode, const RECT* grid, uint32_t border,
                                 Ex_Opt visible) {
  return Record(c, p, x, y, w, h, bytes, animate, back, fix, mode, grid, border, visible);
}
static_assert(std::is_same_v<decltype(&PictureCreate), decltype(&Ex_Picture::Create)>);

uint32_t __stdcall IconCreate(ControlHandle c, uintptr_t p, int32_t x, int32_t y, int32_t w,
                              int32_t h, HICON icon, ARGB back, Ex_Opt mode, uint32_t border,
                              Ex_Opt visible) {
  return Record(c, p, x, y, w, h, icon, back, mode, border, visible);
}
static_assert(std::is_same_v<decltype(&IconCreate), decltype(&Ex_Picture::CreateFromIcon)>);

uint32_t __stdcall GroupBoxCreate(ControlHandle c, uintptr_t p, int32_t x, int32_t y, int32_t w,
                                  int32_t h, const char* caption, Ex_Opt a1, Ex_Opt a2, Ex_Opt a3,
                                  Ex_Opt a4, uint32_t effect, ARGB effectColor, uint32_t align,
                                  ARGB back, Ex_Opt a5, Ex_Opt a6, Ex_Opt a7) {
  return Record(c, p, x, y, w, h, caption, a1, a2, a3, a4, effect, effectColor, align, back, a5, a6,
                a7);
}
static_assert(std::is_same_v<decltype(&GroupBoxCreate), decltype(&Ex_GroupBox::Create)>);

uint32_t __stdcall CaptionCreate(ControlHandle c, uintptr_t p, int32_t x, int32_t y, int32_t w,
                                 int32_t h, uint32_t kind, Ex_Opt visible) {
  return Record(c, p, x, y, w, h, kind, visible);
}
static_assert(std::is_same_v<decltype(&CaptionCreate), decltype(&Ex_CaptionButton::Create)>);

// An object of the class whose creation slot records.
struct Recorder {
  Recorder(const Ex_SlotTable& base, uint32_t count, uint32_t slot, uintptr_t address)
      : table(base, count) {
    table.SetAddress(slot, address);
    object = static_cast<uint32_t*>(Ex_Alloc(4 * count));
    *reinterpret_cast<const uintptr_t**>(object) = table.Table();
  }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() { Ex_Free(object); }
  ControlHandle Handle() { return reinterpret_cast<ControlHandle>(&object); }
  Ex_SlotTable table;
  uint32_t* object;
};

struct ForwardCase {
  const char* name;
  struct {
    const Ex_SlotTable& (*base)();
    uint32_t count, slot;
    uintptr_t address;
  } slot;
  std::function<uint32_t(ControlHandle)> named;       // through the argument struct
  std::function<uint32_t(ControlHandle)> positional;  // the slot's own argument list
};

const char* const kText = "文字";
const char* const kFace = "SimSun";
const uintptr_t kParent = 0x1234;
const RECT kGrid = {1, 2, 3, 4};
const auto kBytes = reinterpret_cast<ByteArray>(0xB17E5);
const auto kIcon = reinterpret_cast<HICON>(0x1C0);

std::vector<ForwardCase> Cases() {
  return {
      {"label, every argument given",
       {&Ex_LabelSlots, EX_LABEL_SLOT_COUNT, EX_LABEL_SLOT_CREATE,
        reinterpret_cast<uintptr_t>(&LabelCreate)},
       [](ControlHandle c) {
         return Ex_CreateLabel(c, kParent, {1, 2, 3, 4},
                               {.text = kText,
                                .textColor = 0xFF010203,
                                .gradientMode = -1,
                                .backColor = 0xFF040506,
                                .backColor2 = 0xFF070809,
                                .wrap = 1,
                                .autoContrast = 0,
                                .fontName = kFace,
                                .fontSize = 22,
                                .fontStyle = 3,
                                .align = 2,
                                .trimming = 4,
                                .effect = 3,
                                .effectColor = 0x80FFFFFF,
                                .borderStyle = 5,
                                .visible = 0});
       },
       [](ControlHandle c) {
         return LabelCreate(c, kParent, 1, 2, 3, 4, Ex_Given(kText), Ex_Given(0xFF010203u),
                            Ex_Given(-1), Ex_Given(0xFF040506u), Ex_Given(0xFF070809u), Ex_Given(1),
                            Ex_Given(0), Ex_Given(kFace), Ex_Given(22), Ex_Given(3), Ex_Given(2),
                            Ex_Given(4), Ex_Given(3), Ex_Given(0x80FFFFFFu), Ex_Given(5),
                            Ex_Given(0));
       }},
      {"label, a few arguments given",
       {&Ex_LabelSlots, EX_LABEL_SLOT_COUNT, EX_LABEL_SLOT_CREATE,
        reinterpret_cast<uintptr_t>(&LabelCreate)},
       [](ControlHandle c) {
         return Ex_CreateLabel(c, kParent, {-5, 6, 70, 8}, {.fontSize = 14, .borderStyle = 1});
       },
       [](ControlHandle c) {
         return LabelCreate(c, kParent, -5, 6, 70, 8, EX_NONE, EX_NONE, EX_NONE, EX_NONE, EX_NONE,
                            EX_NONE, EX_NONE, EX_NONE, Ex_Given(14), EX_NONE, EX_NONE, EX_NONE,
                            EX_NONE, EX_NONE, Ex_Given(1), EX_NONE);
       }},
      {"button, every argument given",
       {&Ex_ButtonBaseSlots, EX_BUTTON_SLOT_COUNT, EX_BUTTON_SLOT_CREATE,
        reinterpret_cast<uintptr_t>(&ButtonCreate)},
       [](ControlHandle c) {
         return Ex_CreateButton(c, kParent, {9, 10, 11, 12},
                                {.caption = kText,
                                 .textColor = 0xFF0A0B0C,
                                 .fontName = kFace,
                                 .fontSize = 15,
                                 .fontStyle = 1,
                                 .effect = 4,
                                 .effectColor = 0x11223344,
                                 .rounded = 0,
                                 .visible = 1});
       },
       [](ControlHandle c) {
         return ButtonCreate(c, kParent, 9, 10, 11, 12, Ex_Given(kText), Ex_Given(0xFF0A0B0Cu),
                             Ex_Given(kFace), Ex_Given(15), Ex_Given(1), Ex_Given(4),
                             Ex_Given(0x11223344u), Ex_Given(0), Ex_Given(1));
       }},
      {"radio, the caption given",
       {&Ex_RadioSlots, EX_RADIO_SLOT_COUNT, EX_BUTTON_SLOT_CREATE,
        reinterpret_cast<uintptr_t>(&ButtonCreate)},
       [](ControlHandle c) {
         return Ex_CreateRadio(c, kParent, {1, 1, 1, 1}, {.caption = kText});
       },
       [](ControlHandle c) {
         return ButtonCreate(c, kParent, 1, 1, 1, 1, Ex_Given(kText), EX_NONE, EX_NONE, EX_NONE,
                             EX_NONE, EX_NONE, EX_NONE, EX_NONE, EX_NONE);
       }},
      {"option button, nothing given",
       {&Ex_OptionButtonSlots, EX_OPTION_SLOT_COUNT, EX_BUTTON_SLOT_CREATE,
        reinterpret_cast<uintptr_t>(&ButtonCreate)},
       [](ControlHandle c) {
         return Ex_CreateOptionButton(c, kParent, {2, 3, 4, 5}, {});
       },
       [](ControlHandle c) {
         return ButtonCreate(c, kParent, 2, 3, 4, 5, EX_NONE, EX_NONE, EX_NONE, EX_NONE, EX_NONE,
                             EX_NONE, EX_NONE, EX_NONE, EX_NONE);
       }},
      {"picture",
       {&Ex_PictureSlots, EX_PICTURE_SLOT_COUNT, EX_PICTURE_SLOT_CREATE,
        reinterpret_cast<uintptr_t>(&PictureCreate)},
       [](ControlHandle c) {
         return Ex_CreatePicture(c, kParent, {13, 14, 15, 16},
                                 {.bytes = kBytes,
                                  .animate = 1,
                                  .backColor = 0xFF998877,
                                  .zeroDelayFix = 1,
                                  .drawMode = EX_PICTURE_NINEGRID,
                                  .nineGrid = &kGrid,
                                  .borderStyle = 2,
                                  .visible = 0});
       },
       [](ControlHandle c) {
         return PictureCreate(c, kParent, 13, 14, 15, 16, kBytes, 1, 0xFF998877, 1,
                              Ex_Given(EX_PICTURE_NINEGRID), &kGrid, 2, Ex_Given(0));
       }},
      {"picture from an icon",
       {&Ex_PictureSlots, EX_PICTURE_SLOT_COUNT, EX_PICTURE_SLOT_CREATEFROMICON,
        reinterpret_cast<uintptr_t>(&IconCreate)},
       [](ControlHandle c) {
         return Ex_CreatePictureFromIcon(c, kParent, {1, 2, 16, 16},
                                         {.icon = kIcon, .backColor = 7, .borderStyle = 3});
       },
       [](ControlHandle c) {
         return IconCreate(c, kParent, 1, 2, 16, 16, kIcon, 7, EX_NONE, 3, EX_NONE);
       }},
      {"group box",
       {&Ex_GroupBoxSlots, EX_GROUPBOX_SLOT_COUNT, EX_GROUPBOX_SLOT_CREATE,
        reinterpret_cast<uintptr_t>(&GroupBoxCreate)},
       [](ControlHandle c) {
         return Ex_CreateGroupBox(c, kParent, {5, 6, 7, 8},
                                  {.caption = kText,
                                   .textColor = 0xFF000001,
                                   .fontName = kFace,
                                   .fontSize = 13,
                                   .fontStyle = 2,
                                   .effect = 3,
                                   .effectColor = 0x20000002,
                                   .align = 1,
                                   .backColor = 0x30000003,
                                   .borderColor = 0x40000004,
                                   .rounded = 1,
                                   .visible = 1});
       },
       [](ControlHandle c) {
         return GroupBoxCreate(c, kParent, 5, 6, 7, 8, kText, Ex_Given(0xFF000001u),
                               Ex_Given(kFace), Ex_Given(13), Ex_Given(2), 3, 0x20000002, 1,
                               0x30000003, Ex_Given(0x40000004u), Ex_Given(1), Ex_Given(1));
       }},
      {"caption button",
       {&Ex_CaptionButtonSlots, EX_CAPTION_SLOT_COUNT, EX_CAPTION_SLOT_CREATE,
        reinterpret_cast<uintptr_t>(&CaptionCreate)},
       [](ControlHandle c) {
         return Ex_CreateCaptionButton(c, kParent, {3, 7, 28, 19}, {.kind = EX_CAPTION_MINIMIZE});
       },
       [](ControlHandle c) {
         return CaptionCreate(c, kParent, 3, 7, 28, 19, EX_CAPTION_MINIMIZE, EX_NONE);
       }},
  };
}

TEST(NamedArguments, ReachTheCreationSlotAsThePositionalCallDoes) {
  for (const ForwardCase& test : Cases()) {
    SCOPED_TRACE(test.name);
    Recorder recorder(test.slot.base(), test.slot.count, test.slot.slot, test.slot.address);
    const ControlHandle handle = recorder.Handle();
    // The named form goes through the object's slot table; the positional
    // form calls the recording function (of the slot's own type) directly.
    g_words.clear();
    EXPECT_EQ(0x600DF00Du, test.named(handle));
    const std::vector<uint32_t> named = g_words;
    g_words.clear();
    EXPECT_EQ(0x600DF00Du, test.positional(handle));
    ASSERT_FALSE(named.empty()) << "the named form did not reach the slot";
    EXPECT_EQ(handle, named[0]);
    EXPECT_EQ(g_words, named);
  }
}

// Without an object (or without its creation slot) nothing is called.
TEST(NamedArguments, AnEmptyVariableCreatesNothing) {
  Ex_LabelFields* none = nullptr;
  g_words.clear();
  EXPECT_EQ(0u, Ex_CreateLabel(Ex_AddressOf(none), kParent, {0, 0, 1, 1}, {.text = kText}));
  EXPECT_EQ(0u, Ex_CreateLabel(0, kParent, {0, 0, 1, 1}, {}));
  EXPECT_TRUE(g_words.empty());
}

}  // namespace
