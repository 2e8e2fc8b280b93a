// PsyQrDcd.dll as the main program uses it: loaded by name, six functions bound by
// their plain names, pictures written by GDI+'s own encoders.
#include <windows.h>
#include <gdiplus.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dcd_test_util.h"

namespace {

using DecodePictureFileFn = int(__stdcall*)(const char*);
using IndexFn = int(__stdcall*)(int);
using ConcatFn = int(__stdcall*)(int, int*, int*);
using StringFn = const char*(__stdcall*)(int);
using FreeFn = int(__stdcall*)();

// Entry points of the loaded DLL, filled in by Bind. A null pointer means that the export was not
// found or the load failed; the others can be called only while module stays loaded.
struct Dll {
  HMODULE module = nullptr;
  DecodePictureFileFn decode = nullptr;
  IndexFn version = nullptr, level = nullptr;
  ConcatFn concat = nullptr;
  StringFn text = nullptr;
  FreeFn release = nullptr;
};

class PsyQrDcd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Gdiplus::GdiplusStartupInput in;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &in, nullptr), Gdiplus::Ok);
    dll_.module = LoadLibraryA("PsyQrDcd");
    ASSERT_NE(dll_.module, nullptr) << "PsyQrDcd.dll not on the search path";
    // Bind reads dll_.module, so it has to follow the load. If an assertion above fails, the
    // pointers stay null and the check in SetUp keeps a test from calling them.
    Bind(&dll_.decode, "DecodePictureFile");
    Bind(&dll_.version, "GetDecodeVersion");
    Bind(&dll_.level, "GetDecodeLevel");
    Bind(&dll_.concat, "GetConcatenationInfo");
    Bind(&dll_.text, "GetDecodeDataString");
    Bind(&dll_.release, "FreeAllocateMemory");
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // GetTempPathA ends its result with a backslash, so the folder name can follow directly. The
    // trailing backslash added here is what Path relies on.
    dir_ = std::string(dir) + "psyqrdcd_test\\";
    CreateDirectoryA(dir_.c_str(), nullptr);
  }
  static void TearDownTestSuite() {
    // The bitmaps made by Save are locals, so none of them is still alive when GDI+ is shut down
    // below.
    if (dll_.module) FreeLibrary(dll_.module);
    Gdiplus::GdiplusShutdown(token_);
  }
  void SetUp() override {
    ASSERT_TRUE(dll_.decode && dll_.version && dll_.level && dll_.concat && dll_.text &&
                dll_.release)
        << "an export is missing";
  }

  // Fn is deduced from the member passed in, so the pointer types in Dll decide the signature and
  // calling convention. Nothing checks them against the real export; a missing name only leaves
  // null.
  template <typename Fn>
  static void Bind(Fn* fn, const char* name) {
    *fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll_.module, name)));
  }

  static std::string Path(const char* name) { return dir_ + name; }

  static CLSID Encoder(const wchar_t* mime) {
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    // The buffer is sized in bytes as GDI+ reports, not as count structures, because the strings
    // that MimeType and its like point to lie behind the array. The CLSID is returned by value and
    // so outlives the buffer.
    std::vector<uint8_t> buf(bytes);
    auto* info = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    Gdiplus::GetImageEncoders(count, bytes, info);
    for (UINT i = 0; i < count; ++i)
      if (wcscmp(info[i].MimeType, mime) == 0) return info[i].Clsid;
    // ASSERT macros return without a value and cannot be used in a function that returns a CLSID,
    // so the failure is recorded and an empty one returned.
    ADD_FAILURE() << "no GDI+ encoder";
    return CLSID{};
  }

  // Draws grids side by side (dark on white, 4-module quiet zones) and saves the
  // picture with GDI+'s encoder of the given type.
  static void Save(const std::vector<dcd::ModuleGrid>& grids, int scale, const wchar_t* mime,
                   const std::string& path) {
    int w = 0, h = 0;
    for (const auto& g : grids) {
      // The 8 modules are the two quiet zones of 4. A version 1 symbol at scale 4 takes (21 + 8) *
      // 4 = 116 pixels, and neighbours are 8 light modules apart.
      w += (g.size + 8) * scale;
      h = std::max(h, (g.size + 8) * scale);
    }
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xFFFFFFFFu);
    int x0 = 0;
    for (const auto& g : grids) {
      // Integer division maps a pixel back to its module: at scale 4, y = 7 falls in module row 1
      // and is drawn in picture row 7 + 16 = 23. Symbols are aligned at the top, and whatever is
      // not drawn keeps the white fill.
      for (int y = 0; y < g.size * scale; ++y)
        for (int x = 0; x < g.size * scale; ++x)
          if (g.dark[(y / scale) * g.size + x / scale])
            px[(y + 4 * scale) * w + x0 + x + 4 * scale] = 0xFF000000u;
      x0 += (g.size + 8) * scale;
    }
    const CLSID clsid = Encoder(mime);
    // This widens byte by byte, which is right for ASCII paths but not for names in a multi-byte
    // code page.
    const std::wstring wpath(path.begin(), path.end());
    if (wcscmp(mime, L"image/gif") == 0) {
      // GIF is written from a two-colour palette picture.
      Gdiplus::Bitmap bmp(w, h, PixelFormat8bppIndexed);
      // ColorPalette already contains one entry, so room for one more makes two. Index 0 is black
      // and 1 is white, matching the comparison that fills the pixels below.
      std::vector<uint8_t> pal(sizeof(Gdiplus::ColorPalette) + sizeof(Gdiplus::ARGB));
      auto* cp = reinterpret_cast<Gdiplus::ColorPalette*>(pal.data());
      cp->Flags = 0;
      cp->Count = 2;
      cp->Entries[0] = 0xFF000000u;
      cp->Entries[1] = 0xFFFFFFFFu;
      bmp.SetPalette(cp);
      Gdiplus::Rect rect(0, 0, w, h);
      Gdiplus::BitmapData data;
      ASSERT_EQ(bmp.LockBits(&rect, Gdiplus::ImageLockModeWrite, PixelFormat8bppIndexed, &data),
                Gdiplus::Ok);
      // Rows must be addressed by Stride, as they are padded to a multiple of 4 bytes: a picture
      // 87 pixels wide has rows of 88.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          static_cast<BYTE*>(data.Scan0)[y * data.Stride + x] = px[y * w + x] == 0xFFFFFFFFu;
      // The pixels must be unlocked before saving, since that is what hands them back to the
      // bitmap.
      bmp.UnlockBits(&data);
      ASSERT_EQ(bmp.Save(wpath.c_str(), &clsid, nullptr), Gdiplus::Ok);
      return;
    }
    // This bitmap uses px in place without copying it, so px has to outlive bmp; being declared
    // earlier, it is destroyed later.
    Gdiplus::Bitmap bmp(w, h, w * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(px.data()));
    ASSERT_EQ(bmp.Save(wpath.c_str(), &clsid, nullptr), Gdiplus::Ok);
  }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    if (!bytes.empty())
      WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(f);
  }

  static std::string ReadBytes(const std::string& path) {
    std::string bytes;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE) << path;
    if (f == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(GetFileSize(f, nullptr));
    DWORD got = 0;
    if (!bytes.empty()) ReadFile(f, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(f);
    bytes.resize(got);
    return bytes;
  }

  static ULONG_PTR token_;
  static Dll dll_;
  static std::string dir_;
};

ULONG_PTR PsyQrDcd::token_ = 0;
Dll PsyQrDcd::dll_;
std::string PsyQrDcd::dir_;

TEST_F(PsyQrDcd, DecodesBmpJpegPngGifAndTiffFromContentNotName) {
  const std::string text = u8"Tavenor 二维码 https://example.com/?q=1";
  int version = 0;
  const dcd::ModuleGrid g = dcdtest::SymbolFromText(text, 2, 0, -1, &version);
  const wchar_t* mimes[] = {L"image/bmp", L"image/jpeg", L"image/png", L"image/gif", L"image/tiff"};
  for (const wchar_t* mime : mimes) {
    const std::string path = Path("NULLQR.TMP");  // the name says nothing of the format
    Save({g}, 4, mime, path);
    ASSERT_EQ(dll_.decode(path.c_str()), 1) << "format " << std::string(mime, mime + wcslen(mime));
    EXPECT_STREQ(dll_.text(0), text.c_str());
    EXPECT_EQ(dll_.level(0), 2);
    EXPECT_EQ(dll_.version(0), version);
    int pos = -7, parity = -7;
    EXPECT_EQ(dll_.concat(0, &pos, &parity), 0);
    dll_.release();
    // The file was closed: it can be deleted at once, as the main program does.
    EXPECT_TRUE(DeleteFileA(path.c_str()));
  }
}

TEST_F(PsyQrDcd, LargePicture) {
  // 2,320 x 2,320 pixels: read in several bands of rows.
  const std::string path = Path("large.png");
  // The text fits version 1, so the side is (21 + 8) * 80 = 2,320 pixels.
  Save({dcdtest::SymbolFromText("large picture", 1)}, 80, L"image/png", path);
  ASSERT_EQ(dll_.decode(path.c_str()), 1);
  EXPECT_STREQ(dll_.text(0), "large picture");
  dll_.release();
}

TEST_F(PsyQrDcd, TwoSymbolsInReadingOrder) {
  const std::string path = Path("two.png");
  Save({dcdtest::SymbolFromText("left", 1), dcdtest::SymbolFromText("right", 3)}, 4, L"image/png",
       path);
  ASSERT_EQ(dll_.decode(path.c_str()), 2);
  EXPECT_STREQ(dll_.text(0), "left");
  EXPECT_EQ(dll_.level(0), 1);
  EXPECT_STREQ(dll_.text(1), "right");
  EXPECT_EQ(dll_.level(1), 3);
  dll_.release();
}

TEST_F(PsyQrDcd, StructuredAppendSymbol) {
  dcdtest::BitStream bs;
  // Positions count from 0, so 1 is the second part. The stream stores the count less one, here 2,
  // while GetConcatenationInfo gives back 3.
  bs.Structured(1, 3, 0x3A).Bytes("second of three");
  const std::string path = Path("sa.bmp");
  Save({dcdtest::SymbolFromCodewords(2, 1, 6, bs.Codewords(2, 1))}, 5, L"image/bmp", path);
  ASSERT_EQ(dll_.decode(path.c_str()), 1);
  int pos = -1, parity = -1;
  EXPECT_EQ(dll_.concat(0, &pos, &parity), 3);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(parity, 0x3A);
  EXPECT_EQ(dll_.version(0), 2);
  EXPECT_STREQ(dll_.text(0), "second of three");
  dll_.release();
}

TEST_F(PsyQrDcd, CharacterSetsThroughWindowsCodePages) {
  struct Case {
    const char* name;
    dcdtest::BitStream bs;
    const char* utf8;
  };
  Case cases[] = {
      {"gbk.png", {}, u8"中文"},      // GBK bytes without a designator
      {"gb18030.png", {}, u8"中文"},  // ECI 29 (GB 18030; Wine 8 has only its GBK part)
      {"sjis.png", {}, u8"点茗"},     // Kanji mode (Shift-JIS)
      {"eci20.png", {}, u8"点"},      // ECI 20: byte mode in Shift-JIS
  };
  cases[0].bs.Bytes("\xD6\xD0\xCE\xC4");
  cases[1].bs.Eci(29).Bytes("\xD6\xD0\xCE\xC4");
  cases[2].bs.Mode(8).Bits(2, 8).Bits(0x0D9F, 13).Bits(0x1AAA, 13);
  cases[3].bs.Eci(20).Bytes("\x93\x5F");
  for (const Case& c : cases) {
    Save({dcdtest::SymbolFromCodewords(1, 0, 1, c.bs.Codewords(1, 0))}, 4, L"image/png",
         Path(c.name));
    ASSERT_EQ(dll_.decode(Path(c.name).c_str()), 1) << c.name;
    EXPECT_STREQ(dll_.text(0), c.utf8) << c.name;
    dll_.release();
  }
}

TEST_F(PsyQrDcd, ErrorCodes) {
  EXPECT_EQ(dll_.decode(Path("no such file.png").c_str()), -1);
  EXPECT_EQ(dll_.decode(Path("no such folder\\x.png").c_str()), -1);
  EXPECT_EQ(dll_.decode(nullptr), -1);
  const struct {
    const char* name;
    std::string bytes;
  } unreadable[] = {
      {"empty.tmp", ""},  // a failed download
      {"text.tmp", "<html>404 Not Found</html>\r\n"},
      {"cut.tmp", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},  // a truncated PNG
      {"junk.tmp", std::string("BM") + std::string(300, '\x7F')},
  };
  for (const auto& u : unreadable) {
    WriteBytes(Path(u.name), u.bytes);
    EXPECT_EQ(dll_.decode(Path(u.name).c_str()), -3) << u.name;
  }
  // Pictures whose headers announce more pixels than can be decoded safely.
  const struct {
    const char* name;
    std::string bytes;
  } enormous[] = {
      {"huge.png",
       std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\xC3\x50\0\0\xC3\x50\x08\x00\0\0\0", 29)},
      {"huge.jpg",
       std::string("\xFF\xD8\xFF\xE0\0\x04\0\0\xFF\xC0\0\x11\x08\xFF\xFF\xFF\xFF\x01", 18)},
      {"huge.gif", std::string("GIF89a\xFF\xFF\xFF\xFF\0\0\0", 13)},
  };
  for (const auto& e : enormous) {
    WriteBytes(Path(e.name), e.bytes);
    EXPECT_EQ(dll_.decode(Path(e.name).c_str()), -5) << e.name;
  }
  // A file that another process holds open without sharing.
  const std::string locked = Path("locked.png");
  Save({dcdtest::SymbolFromText("locked", 0)}, 4, L"image/png", locked);
  HANDLE f = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_EQ(dll_.decode(locked.c_str()), -4);
  CloseHandle(f);
  // One that an editor holds open for writing, or a program that may delete or
  // rename it, sharing it: readable.
  const struct {
    DWORD access, share;
  } holders[] = {
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
      {GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  for (const auto& holder : holders) {
    f = CreateFileA(locked.c_str(), holder.access, holder.share, nullptr, OPEN_EXISTING, 0,
                    nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    EXPECT_EQ(dll_.decode(locked.c_str()), 1) << "held with access " << std::hex << holder.access;
    dll_.release();
    CloseHandle(f);
  }
  EXPECT_EQ(dll_.decode(locked.c_str()), 1);
  dll_.release();
  // A folder is no file that can be read.
  EXPECT_EQ(dll_.decode(dir_.substr(0, dir_.size() - 1).c_str()), -2);
  // A picture without a symbol.
  Save({dcd::ModuleGrid{21, std::vector<uint8_t>(21 * 21, 0), {}}}, 4, L"image/png",
       Path("blank.png"));
  EXPECT_EQ(dll_.decode(Path("blank.png").c_str()), 0);
}

TEST_F(PsyQrDcd, TruncatedAndCorruptPicturesGiveACode) {
  // Real pictures of every format cut short or with bytes overwritten: a result
  // code (or a symbol, when the damage missed it), never a crash or a hang.
  const wchar_t* mimes[] = {L"image/bmp", L"image/jpeg", L"image/png", L"image/gif", L"image/tiff"};
  const dcd::ModuleGrid g = dcdtest::SymbolFromText("damaged file", 1);
  for (const wchar_t* mime : mimes) {
    const std::string whole = Path("whole.tmp"), part = Path("part.tmp");
    Save({g}, 3, mime, whole);
    const std::string bytes = ReadBytes(whole);
    ASSERT_FALSE(bytes.empty());
    const std::string fmt(mime, mime + wcslen(mime));
    for (int cut : {1, 2, 5, 12, 30, 60, 100, 400}) {
      if (static_cast<size_t>(cut) >= bytes.size()) continue;
      WriteBytes(part, bytes.substr(0, cut));
      const int r = dll_.decode(part.c_str());
      EXPECT_TRUE(r == -3 || r == 0) << fmt << " cut at " << cut << ": " << r;
    }
    for (int pct : {25, 50, 75, 95}) {
      std::string b = bytes.substr(0, bytes.size() * pct / 100);
      WriteBytes(part, b);
      const int r = dll_.decode(part.c_str());
      EXPECT_TRUE(r == -3 || r == 0 || r == 1) << fmt << " cut at " << pct << "%: " << r;
      b = bytes;
      for (size_t i = 8; i < b.size(); i += 37) b[i] = static_cast<char>(b[i] * 31 + 7);
      WriteBytes(part, b);
      const int c = dll_.decode(part.c_str());
      EXPECT_TRUE(c == -3 || c == 0 || c == 1) << fmt << " corrupt: " << c;
    }
    dll_.release();
  }
}

// A little-endian grey TIFF of one strip, 8 bits per pixel, the strip holding 64 bytes.
std::string SmallTiff(uint32_t width, uint32_t length) {
  const std::string strip(64, '\x80');
  const struct {
    uint16_t tag, type;
    uint32_t value;
  } entries[] = {{256, 4, width}, {257, 4, length}, {258, 3, 8},      {259, 3, 1}, {262, 3, 1},
                 {273, 4, 8},     {277, 3, 1},      {278, 4, length}, {279, 4, 64}};
  std::string t("II*\0", 4);
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) t += static_cast<char>(v >> (8 * i));
  };
  put(8 + static_cast<uint32_t>(strip.size()), 4);
  t += strip;
  put(sizeof(entries) / sizeof(entries[0]), 2);
  for (const auto& e : entries) {
    put(e.tag, 2), put(e.type, 2), put(1, 4), put(e.value, 4);
  }
  put(0, 4);
  return t;
}

TEST_F(PsyQrDcd, OffsetsPastTheEndGiveACode) {
  // Headers that send the reader far past the end of the file: a TIFF whose first
  // directory lies at 0x10000, a BMP whose pixels start at 0x100000, a JPEG whose
  // APP0 segment says 65,535 bytes.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"offset.tif", std::string("II*\0\0\0\1\0", 8)},
      {"offset.bmp",
       std::string("BM\x3A\0\0\0\0\0\0\0\0\0\x10\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0", 30) +
           std::string(28, '\0')},
      {"offset.jpg", std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6) + std::string(100, '\0')},
  };
  for (const auto& c : cases) {
    WriteBytes(Path(c.name), c.bytes);
    EXPECT_EQ(dll_.decode(Path(c.name).c_str()), -3) << c.name;
  }
  // The first 64 bytes of a BMP read right after another picture: nothing of the
  // previous picture's memory may come back.
  const dcd::ModuleGrid g = dcdtest::SymbolFromText("previous picture", 1);
  Save({g}, 4, L"image/bmp", Path("previous.bmp"));
  Save({g}, 4, L"image/bmp", Path("cut.bmp"));
  WriteBytes(Path("cut.bmp"), ReadBytes(Path("cut.bmp")).substr(0, 64));
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(dll_.decode(Path("previous.bmp").c_str()), 1);
    EXPECT_EQ(dll_.decode(Path("cut.bmp").c_str()), -3);
    EXPECT_STREQ(dll_.text(0), "");
  }
  dll_.release();
}

TEST_F(PsyQrDcd, RefusedGifAndTiffHeadersKeepMemoryFlat) {
  // A 232 x 232 GIF whose first image descriptor says 14,568 rows, and a TIFF of
  // 65,535 x 65,535 pixels: failed loads of both leaked in GDI+. A valid TIFF of
  // the same form reads (no symbol).
  const std::string gif = Path("rows.gif"), tif = Path("huge.tif"), small = Path("small.tif");
  Save({dcdtest::SymbolFromText("gif", 1)}, 8, L"image/gif", gif);
  std::string bytes = ReadBytes(gif);
  const std::string descriptor("\x2C\0\0\0\0\xE8\0\xE8\0", 9);
  const size_t at = bytes.find(descriptor);
  ASSERT_NE(at, std::string::npos) << "no 232 x 232 frame at 0, 0";
  bytes[at + 7] = '\xE8', bytes[at + 8] = '\x38';
  WriteBytes(gif, bytes);
  WriteBytes(tif, SmallTiff(65535, 65535));
  WriteBytes(small, SmallTiff(8, 8));
  ASSERT_EQ(dll_.decode(small.c_str()), 0);
  // A leaking load may reserve far more than it touches, and the TIFF reader's
  // memory shows only in the working set: the larger growth of address space in
  // use and working set counts.
  auto usage = [] {
    double inUse = 0;
    MEMORY_BASIC_INFORMATION mbi;
    for (const char* p = nullptr; VirtualQuery(p, &mbi, sizeof(mbi)) == sizeof(mbi);) {
      if (mbi.State != MEM_FREE) inUse += static_cast<double>(mbi.RegionSize);
      const char* next = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize;
      if (next <= p) break;
      p = next;
    }
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return std::pair<double, double>(inUse, static_cast<double>(pmc.WorkingSetSize));
  };
  const struct {
    const std::string& path;
    int code;
  } cases[] = {{gif, -3}, {tif, -5}};
  for (const auto& c : cases) {
    for (int i = 0; i < 5; ++i) dll_.decode(c.path.c_str());
    const auto before = usage();
    for (int i = 0; i < 150; ++i) ASSERT_EQ(dll_.decode(c.path.c_str()), c.code) << c.path;
    const auto after = usage();
    EXPECT_LT(after.first - before.first, 48e6) << c.path << ": address space";
    EXPECT_LT(after.second - before.second, 48e6) << c.path << ": working set";
  }
}

TEST_F(PsyQrDcd, PathInTheAnsiCodePage) {
  // A folder named 二维码 in GBK, as a Chinese user's TMP may hold.
  const std::string folder = dir_ + "\xB6\xFE\xCE\xAC\xC2\xEB";
  // A folder left by an earlier run is accepted; another failure skips the test instead of failing
  // it.
  if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    GTEST_SKIP() << "this system cannot store non-ASCII file names (Unix locale without UTF-8)";
  const std::string path = folder + "\\NULLQR.TMP";
  // The picture is copied there through the wide path of the same name.
  wchar_t wide[MAX_PATH];
  // Code page 936 is GBK. The copy below finds the folder when the ANSI code page reads these
  // bytes the same way, as 936 does.
  ASSERT_GT(MultiByteToWideChar(936, 0, path.c_str(), -1, wide, MAX_PATH), 0);
  const dcd::ModuleGrid g = dcdtest::SymbolFromText("path", 0);
  const std::string ascii = dir_ + "ansi.png";
  // Save cannot write to the GBK path because it widens single bytes, so the picture is first
  // saved under an ASCII name.
  Save({g}, 4, L"image/png", ascii);
  ASSERT_TRUE(CopyFileW(std::wstring(ascii.begin(), ascii.end()).c_str(), wide, FALSE));
  ASSERT_EQ(dll_.decode(path.c_str()), 1);
  EXPECT_STREQ(dll_.text(0), "path");
  dll_.release();
}

TEST_F(PsyQrDcd, ResultsLiveUntilFreedAndBadIndexesAreSafe) {
  const std::string path = Path("one.png");
  Save({dcdtest::SymbolFromText("kept", 0)}, 4, L"image/png", path);
  ASSERT_EQ(dll_.decode(path.c_str()), 1);
  const char* s = dll_.text(0);
  EXPECT_STREQ(s, "kept");
  for (int bad : {-1, 1, 1000}) {
    ASSERT_NE(dll_.text(bad), nullptr);
    EXPECT_STREQ(dll_.text(bad), "");
    EXPECT_EQ(dll_.version(bad), 0);
    EXPECT_EQ(dll_.concat(bad, nullptr, nullptr), 0);
  }
  EXPECT_STREQ(dll_.text(0), "kept");  // unchanged by the other calls
  dll_.release();
  ASSERT_NE(dll_.text(0), nullptr);
  EXPECT_STREQ(dll_.text(0), "");
  // A new decoding replaces the results of one that was never freed.
  ASSERT_EQ(dll_.decode(path.c_str()), 1);
  EXPECT_EQ(dll_.decode(Path("missing.png").c_str()), -1);
  EXPECT_STREQ(dll_.text(0), "");
}

}  // namespace

namespace {

// Calls DecodePictureFile with the stack pointer 4 bytes past a 16-byte boundary at the
// call: 32-bit Windows promises callers only 4-byte alignment, and code built by other
// compilers calls the DLL so.
int DecodeOnAStackOfFourByteAlignment(DecodePictureFileFn fn, const char* path) {
  int result;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "andl $-16, %%esp\n\t"
      "subl $8, %%esp\n\t"
      "pushl %2\n\t"
      "call *%1\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(result)
      : "r"(fn), "r"(path)
      : "esi", "ecx", "edx", "memory", "cc");
  return result;
}

}  // namespace

TEST_F(PsyQrDcd, DecodesWhenTheCallerKeepsFourByteAlignment) {
  const std::string path = Path("aligned.png");
  Save({dcdtest::SymbolFromText("four-byte stack", 1)}, 4, L"image/png", path);
  ASSERT_EQ(DecodeOnAStackOfFourByteAlignment(dll_.decode, path.c_str()), 1);
  EXPECT_STREQ(dll_.text(0), "four-byte stack");
  dll_.release();
}
