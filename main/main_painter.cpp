// Main window painter.
#include "main_painter.h"

#include "ex_draw.h"
#include "ex_startup.h"
#include "ex_util.h"
#include "main_controls.h"
#include "main_globals.h"

namespace {

// Multi-line texts are one text whose lines are joined by CR LF.

// Field captions of each page; their blank lines put each caption beside its control.
const char* const kKindCaptions[] = {
    "文本内容",
    "    姓名                  电子邮箱\r\n\r\n手机号码                  电话号码\r\n\r\n"
    "传真号码                  联系地址\r\n\r\n主页地址\r\n\r\n"
    "公司名称                  职位名称\r\n\r\n备注信息",
    "网站地址\r\n\r\n常用网站",
    "电话号码",
    "手机号码\r\n\r\n短信内容",
    "无线帐号\r\n\r\n无线密码\r\n\r\n加密类型",
};
const char kDecodeCaptions[] = "文件类型\r\n\r\n文件路径\r\n\r\n文件描述";
const char kBeautifyCaptions[] =
    "Logo图标\r\n\r\nLogo边框\r\n\r\n前景类型\r\n\r\n前景选项\r\n\r\n背景类型\r\n\r\n背景选项";

// Entry i belongs to kind i + 1, as in kKindCaptions. A new kind needs an entry at the same place
// in both tables, because the painter reads both with one index.
const char* const kKindDescriptions[] = {
    "本功可实现存储文本数据,支持普通文本、网址和电子邮箱.(建议内容不超过300个字符,"
    "使低配置手机也能扫描到结果)",
    "本功能编码格式采用MeCard标准;可生成二维码名片;通过扫描(如:微信),"
    "可以马上把联系人添加到手机通讯录里.",
    "本功能可添加网站地址,手机扫描后即可打开该网址.",
    "本功能可生成电话二维码,手机扫描二维码后,可以自动拨打该号码.",
    "本功能可生成短信二维码,扫描二维码后将自动输入短信内容.",
    "本功能可生成无线网络二维码,适用于安卓系统,扫描后即可进入设置并链接WIFI帐号;"
    "无须手工设置即可与朋友共享WiFi链接.",
};
const char kDecodeDescription[] = "本功能可解码二维码图片所包含的信息内容.";
const char kBeautifyDescription[] =
    "本功能可对生成的二维码进行美化等操作.\r\n提示:前景色比背景色更深,手机比较容易识别.";

const char kCountCaption[] = "已输入字符数:";
const char kPhoneHint[] = "请输入电话号码或手机号码,号码可以包括区号";
const char kSizeCaption[] = "宽高像素:";

// Drawn as one text into a box 520 wide and 270 high, so added lines must still fit between the
// two titles of the about page.
const char kAboutText[] =
    "Tavenor是由Tavenor开发组开发的一款二维码软件。\r\n"
    "\r\n"
    "Tavenor有以下功能\r\n"
    "1 把任意文本生成对应的二维码\r\n"
    "2 把你的手机号码邮箱等资料生成二维码名片，用手机扫描（如:微信扫一扫）\r\n"
    "  即可自动加入通讯录\r\n"
    "3 把任意网址（新浪微博,qq空间,淘宝店铺等）生成二维码，方便您线下推广营销\r\n"
    "4 把你的手机号码，电子邮箱生成二维码\r\n"
    "5 把无线账号和密码生成二维码，直接手机扫描即可加入wifi(仅限安卓系统)\r\n"
    "6 把手机号码，短信生成二维码直接自动拨号和发短信\r\n"
    "7 可以对本地二维码，网络上二维码进行解码，获取更多类型二维码信息\r\n"
    "8 可以对二维码进行美化满足更多自定义化操作";
const char kVersionText[] =
    "程序版本:1.0.14.326\r\n"
    "\r\n"
    "意见建议与商务合作，欢迎通过本程序的主页与开发组联系。\r\n";

// One repaint's drawing state: the canvas, its size and the two colours.
struct Painter {
  // Borrowed from the caller for one repaint; the painter draws on it and does not release it.
  GpGraphics* graphics;
  int32_t width;
  int32_t height;
  uint32_t background;  // the window's background colour (BGR)
  ARGB text;            // T at alpha 230
  ARGB glow;            // G at alpha 51

  // A text left aligned and wrapped at the rectangle's width, with a soft glow.
  void Text(const char* s, int32_t x, int32_t y, int32_t w, int32_t h) const {
    Ex_RectF rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                     static_cast<float>(h)};
    ByteArray wide = Ex_TextToWide(s);
    // The wide copy is made for this call alone. It has to live until the drawing returns and is
    // freed right after it.
    Ex_DrawString(graphics, &rect, wide, Ex_GetDefaultFont(), text, nullptr,
                  Ex_Given(EX_EFFECT_GLOW), Ex_Given(glow));
    Ex_FreeBytes(wide);
  }

  // Two gradient lines under a title, from the background colour to clear.
  void Groove(int32_t y) const {
    // The lines start at x = 185, right of the title, and end 230 pixels before the window's right
    // edge: a width of 700 gives 470. The second line lies one pixel lower and is white, which
    // makes the pair look engraved.
    const float fy = static_cast<float>(y);
    const float right = static_cast<float>(width - 230);
    Ex_DrawGradientLine(graphics, Main_Color(background, 81), Main_Color(0xFFFFFF, 0), 185, fy,
                        right, fy, Ex_Given(1));
    Ex_DrawGradientLine(graphics, Main_Color(0xFFFFFF, 51), Main_Color(0xFFFFFF, 0), 185, fy + 1,
                        right, fy + 1, Ex_Given(1));
  }
};

}  // namespace

// Nothing is kept between repaints: the colours, the tab and the kind are read afresh each time,
// so a change of tab or kind shows here only after the window is painted again.
void Main_PaintBackground(HWND window, GpGraphics* graphics, int32_t width, int32_t height) {
  const uint32_t background = Ex_GetWindowBackColor(window);
  // White text on a dark background, grey on a light one.
  const uint32_t t = Ex_IsDarkColor(Ex_ArgbFromColor(background, EX_NONE)) ? 0xFFFFFF : 0x606060;
  // The glow is chosen from the text colour, not from the background, so that it contrasts with
  // the letters: white text, for example, gets a black glow.
  const uint32_t g = Ex_IsDarkColor(Ex_ArgbFromColor(t, EX_NONE)) ? 0xFFFFFF : 0x000000;
  const Painter p = {graphics, width, height, background, Main_Color(t, 230), Main_Color(g, 51)};
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);

  // This line follows the bottom edge (a height of 500 puts it at about 453), while the line below
  // it in the code stays at 109 under the tab strip.
  Ex_DrawLine(graphics, Main_Color(0xFFFFFF, 30), 7, h - 47, w - 7, h - 46, Ex_Given(1));
  Ex_DrawLine(graphics, Main_Color(0xFFFFFF, 102), 7, 109, w - 7, 109, Ex_Given(1));
  // The separator right of the kind list.
  Ex_DrawGradientLine(graphics, Main_Color(0xFFFFFF, 81), Main_Color(0xFFFFFF, 0), 114, 109, 114,
                      h - 56, Ex_Given(1));

  p.Groove(130);
  p.Groove(339);
  // The about page has its own titles and texts and returns early, so no captions, description or
  // size caption are drawn over it.
  if (Main_CurrentTab == TabAbout) {
    p.Text("关于程序", 130, 125, 120, 22);
    p.Text(kAboutText, 130, 152, 520, 270);
    p.Text("版本信息", 130, 363, 120, 22);
    p.Text(kVersionText, 130, 385, 520, 65);
    return;
  }
  p.Text("信息录入", 130, 125, 120, 22);
  p.Text("功能描述", 130, 333, 120, 22);
  // Both stay null when the create tab has a kind outside the known range; the null tests at the
  // end then leave out the two texts.
  const char* captions = nullptr;
  const char* description = nullptr;
  if (Main_CurrentTab == TabDecode) {
    captions = kDecodeCaptions;
    description = kDecodeDescription;
  } else if (Main_CurrentTab == TabBeautify) {
    captions = kBeautifyCaptions;
    description = kBeautifyDescription;
  } else if (Main_CurrentKind >= KindText && Main_CurrentKind <= KindWifi) {
    if (Main_CurrentKind == KindText || Main_CurrentKind == KindSms) {
      p.Text(kCountCaption, 330, 308, 248, 22);
    } else if (Main_CurrentKind == KindPhone) {
      p.Text(kPhoneHint, 185, 175, 310, 22);
    }
    // The range test of this branch is what keeps the index inside both tables; kinds count from 1
    // and the tables from 0.
    captions = kKindCaptions[Main_CurrentKind - 1];
    description = kKindDescriptions[Main_CurrentKind - 1];
  }
  if (captions) p.Text(captions, 130, 152, 310, 170);
  if (description) p.Text(description, 130, 355, 310, 65);
  // Placed from the bottom right corner, so it moves with the window's size: 700 by 500 puts it at
  // 470, 468. The decode tab goes without it.
  if (Main_CurrentTab != TabDecode) p.Text(kSizeCaption, width - 230, height - 32, 120, 22);
}

// The sizes arrive unsigned and are made signed here, so that a subtraction such as width - 230
// gives a negative coordinate in a narrow window instead of a huge one.
uint32_t __stdcall Main_PaintBackgroundThunk(HWND window, GpGraphics* graphics, uint32_t width,
                                             uint32_t height) {
  Main_PaintBackground(window, graphics, static_cast<int32_t>(width), static_cast<int32_t>(height));
  return 0;
}
