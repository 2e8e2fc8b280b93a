// The decode and beautify tabs' controls, and the default logo.
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_radio.h"
#include "main_controls.h"
#include "main_events.h"
#include "main_globals.h"
#include "main_startup.h"
#include "main_window.h"

namespace {

// Routes the box's change event through Main_OnContentChangedThunk to Main_OnContentChanged, which
// hands the box on to Main_OnPreviewInputChanged.
void BindContentChange(ControlHandle box) {
  Ex_Edit::SetChangeEvent(box, Ex_SubroutineOf(&Main_OnContentChangedThunk));
}

// The logo named by the logo path box, 0 when the file is missing or no picture.
void LoadDefaultLogo() {
  // EX_NONE in place of a new text makes this a read. The returned string belongs to the caller
  // and is freed below, after Load has used it.
  char* path = Ex_Edit::SetText(Main_H(Main_LogoPathEdit), EX_NONE, 0);
  // A null text is replaced by an empty path, so Load never receives a null pointer.
  Main_LogoImage.Load(path ? path : "");
  Ex_FreeText(path);
}

}  // namespace

void Main_BuildDecodeTab() {
  Main_CreateRadio(Main_H(Main_SourceLocalRadio), {180, 146, 80, 24}, "本地文件", 1);
  // The local file starts as the source, so ShowDecodePage shows the browse button until another
  // source is checked.
  Ex_Radio::SetChecked(Main_H(Main_SourceLocalRadio), Ex_Given(1), EX_NONE);
  Main_CreateRadio(Main_H(Main_SourceNetworkRadio), {260, 146, 80, 24}, "网络文件", 1);
  Main_CreateRadio(Main_H(Main_SourcePreviewRadio), {340, 146, 80, 24}, "预览图片", 1);
  // Neither box marks the preview for rebuilding: no change event.
  Main_CreateContentEdit(Main_H(Main_DecodePathEdit), {187, 175, 248, 22});
  Main_CreateContentEdit(Main_H(Main_DecodeResultEdit), {187, 204, 248, 123},
                         {.multiLine = true, .mode = 1u});
  // The button lies inside the right end of the box: the box spans x 187 to 435, the button 414 to
  // 434.
  Main_CreateBrowseButton(Main_H(Main_DecodeBrowseButton), Main_H(Main_DecodePathEdit),
                          {414, 177, 20, 19});
}

void Main_BuildBeautifyTab() {
  const std::string logo = Main_ProgramFolder() + "\\Resource\\Logo.png";
  Main_CreateContentEdit(Main_H(Main_LogoPathEdit), {187, 146, 248, 22}, {.text = logo.c_str()});
  // Must follow the creation of the path box, whose text it reads back. The change event is bound
  // further down, so this first load is made directly and not through the event.
  LoadDefaultLogo();
  Main_CreateBrowseButton(Main_H(Main_LogoBrowseButton), Main_H(Main_LogoPathEdit),
                          {414, 148, 20, 19});
  BindContentChange(Main_H(Main_LogoPathEdit));

  // The last argument is shared by the radios of one choice: 2 for the logo shape, 3 for the
  // foreground, 4 for the background, and 1 on the decode tab. A radio added to a choice needs the
  // same number.
  Main_CreateRadio(Main_H(Main_LogoRectRadio), {180, 175, 60, 24}, "矩形", 2);
  Ex_Radio::SetChecked(Main_H(Main_LogoRectRadio), Ex_Given(1), EX_NONE);
  Main_CreateRadio(Main_H(Main_LogoRoundRadio), {230, 175, 60, 24}, "圆角", 2);
  Main_CreateRadio(Main_H(Main_LogoPlainRadio), {280, 175, 60, 24}, "原图", 2);

  Main_CreateRadio(Main_H(Main_ForeColorRadio), {180, 202, 80, 24}, "颜色", 3);
  Ex_Radio::SetChecked(Main_H(Main_ForeColorRadio), Ex_Given(1), EX_NONE);
  Main_CreateRadio(Main_H(Main_ForePictureRadio), {230, 202, 60, 24}, "图片", 3);
  Main_CreateContentEdit(Main_H(Main_ForePictureEdit), {187, 230, 248, 22});
  Main_CreateBrowseButton(Main_H(Main_ForeBrowseButton), Main_H(Main_ForePictureEdit),
                          {414, 232, 20, 19});
  BindContentChange(Main_H(Main_ForePictureEdit));
  // Swatch and picture box lie over each other (y 231 and 230, both from x 187). ShowBeautifyPage
  // shows the one that the checked radio selects.
  Main_CreateSwatch(Main_H(Main_ForeColorSwatch), {187, 231, 60, 20}, Main_Color(0x000000, -1),
                    "选择前景颜色");

  Main_CreateRadio(Main_H(Main_BackColorRadio), {180, 257, 80, 24}, "颜色", 4);
  Ex_Radio::SetChecked(Main_H(Main_BackColorRadio), Ex_Given(1), EX_NONE);
  Main_CreateRadio(Main_H(Main_BackPictureRadio), {230, 257, 60, 24}, "图片", 4);
  Main_CreateSwatch(Main_H(Main_BackColorSwatch), {187, 285, 60, 20}, Main_Color(0xFFFFFF, -1),
                    "选择背景颜色");
  Main_CreateContentEdit(Main_H(Main_BackPictureEdit), {187, 284, 248, 22});
  Main_CreateBrowseButton(Main_H(Main_BackBrowseButton), Main_H(Main_BackPictureEdit),
                          {414, 286, 20, 19});
  BindContentChange(Main_H(Main_BackPictureEdit));
}
