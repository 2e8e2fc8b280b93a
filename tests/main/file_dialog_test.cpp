// The file dialogs' filters and the name a save ends in.
#include <gtest/gtest.h>

#include "qr_file_dialog.h"

namespace {

// Follows a typed name through the save path: Qr_FilterExtension picks the extension of the chosen
// filter, Qr_SaveFileName adds it unless the name already ends in it in any case, and Qr_IsBmpPath
// judges the finished path.
TEST(FileDialog, SaveNameAndFormat) {
  struct Case {
    const char* typed;
    int filter;  // chosen filter of the save filter, 1-based
    const char* path;
    bool bmp;
  };
  // Filters 0 and 3 lie outside the two pairs and add nothing, so "abc.BMP" stays and still counts
  // as a bitmap.
  const Case cases[] = {
      {"abc", 1, "abc.bmp", true},         {"abc.bmp", 1, "abc.bmp", true},
      {"ABC.BMP", 1, "ABC.BMP", true},     {"C:\\pics\\abc.Bmp", 1, "C:\\pics\\abc.Bmp", true},
      {"abc", 2, "abc.jpg", false},        {"abc.jpg", 2, "abc.jpg", false},
      {"abc.JPG", 2, "abc.JPG", false},    {"abc.bmp", 2, "abc.bmp.jpg", false},
      {"abc.jpg", 1, "abc.jpg.bmp", true}, {"abc.bm", 1, "abc.bm.bmp", true},
      {"bmp", 1, "bmp.bmp", true},         {"abc", 0, "abc", false},
      {"abc.BMP", 3, "abc.BMP", true},
  };
  for (const Case& c : cases) {
    const std::string path = Qr_SaveFileName(c.typed, Qr_FilterExtension(Qr_SaveFilter, c.filter));
    EXPECT_EQ(path, c.path) << c.typed << " with filter " << c.filter;
    EXPECT_EQ(Qr_IsBmpPath(path), c.bmp) << path;
  }
}

TEST(FileDialog, FilterParts) {
  EXPECT_EQ(Qr_SplitFilter(Qr_SaveFilter),
            (std::vector<std::string>{"图片文件(.bmp)", "*.bmp", "图片文件(.jpg)", "*.jpg"}));
  const std::string open = Qr_OpenPictureFilter;
  EXPECT_EQ(Qr_SplitFilter(open).size(), 2u);
  EXPECT_EQ(Qr_FilterExtension(open, 1), ".png");
  EXPECT_EQ(Qr_FilterExtension("a|*|b", 1), "");
  EXPECT_EQ(Qr_FilterExtension("a|*.x|b", 2), "") << "a description without pattern";
  // The length 13 is given because a plain C string would stop at the first NUL; it takes in both
  // closing NULs.
  EXPECT_EQ(Qr_DialogFilter("a|*.x|b|*.y"), std::string("a\0*.x\0b\0*.y\0\0", 13));
}

}  // namespace
