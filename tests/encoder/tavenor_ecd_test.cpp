// TavenorEcd.dll as the main program uses it: bound by name, symbol bitmaps in movable
// global memory, freed through TavenorFreeBin.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "enc_test_util.h"

namespace {

typedef HGLOBAL(__stdcall* EncodeFn)(int level, int version, int autoExtend, int mask,
                                     const char* data, int length);
typedef int(__stdcall* FreeFn)(HGLOBAL block);

struct Library {
  HMODULE module = LoadLibraryA("TavenorEcd.dll");
  EncodeFn encode = module ? reinterpret_cast<EncodeFn>(
                                 reinterpret_cast<void*>(GetProcAddress(module, "TavenorEcd")))
                           : nullptr;
  FreeFn release = module ? reinterpret_cast<FreeFn>(
                                reinterpret_cast<void*>(GetProcAddress(module, "TavenorFreeBin")))
                          : nullptr;
};

const Library& Lib() {
  static Library lib;
  return lib;
}

std::vector<uint8_t> Contents(HGLOBAL block) {
  const SIZE_T size = GlobalSize(block);
  const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> bytes(p, p + size);
  GlobalUnlock(block);
  return bytes;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The whole picture check: header, palette, quiet zone, modules upright, zero padding.
void ExpectSymbolDib(const std::vector<uint8_t>& b, const Enc_Encoder& expected) {
  const int n = expected.moduleCount, w = n + 8, s = ((w * 8 + 31) / 32) * 4;
  ASSERT_GE(b.size(), size_t(1064 + s * w));
  EXPECT_EQ(U32(b, 0), 40u);
  EXPECT_EQ(U32(b, 4), uint32_t(w));
  EXPECT_EQ(U32(b, 8), uint32_t(w));
  EXPECT_EQ(b[12] | b[13] << 8, 1);
  EXPECT_EQ(b[14] | b[15] << 8, 8);
  EXPECT_EQ(U32(b, 16), 0u);
  EXPECT_EQ(U32(b, 20), uint32_t(s * w));
  EXPECT_EQ(U32(b, 24), 0u);
  EXPECT_EQ(U32(b, 28), 0u);
  EXPECT_EQ(U32(b, 32), 256u);
  EXPECT_EQ(U32(b, 36), 0u);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(U32(b, 40 + 4 * i), uint32_t(i | i << 8 | i << 16)) << i;
  int wrong = 0;
  for (int r = 0; r < w; ++r) {  // r: picture row from the top
    const uint8_t* row = b.data() + 1064 + (w - 1 - r) * s;
    for (int c = 0; c < s; ++c) {
      int want = 255;
      if (c >= w)
        want = 0;
      else if (r >= 4 && r < n + 4 && c >= 4 && c < n + 4)
        want = Enc_Module(expected, c - 4, r - 4) ? 0 : 255;
      wrong += row[c] != want;
    }
  }
  EXPECT_EQ(wrong, 0);
  for (size_t i = 1064 + s * w; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[1064 + (w - 1 - 4) * s + 4], 0);  // top-left finder corner is dark
}

}  // namespace

TEST(TavenorEcd, ExportsUndecoratedNames) {
  ASSERT_NE(Lib().module, nullptr);
  EXPECT_NE(Lib().encode, nullptr);
  EXPECT_NE(Lib().release, nullptr);
  EXPECT_EQ(GetProcAddress(Lib().module, "_TavenorEcd@24"), nullptr);
}

TEST(TavenorEcd, SymbolDibLayout) {
  ASSERT_TRUE(Lib().encode);
  struct {
    int level, version, mask;
    const char* text;
    int width, stride;
  } cases[] = {
      {1, 1, 3, "abc", 29, 32},
      {0, 40, -1, "https://example.com/a/long/path?q=1", 185, 188},
      {3, 0, -1, "HELLO WORLD 0123456789", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HGLOBAL h = Lib().encode(c.level, c.version, 0, c.mask, c.text, -1);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(GlobalFlags(h) & ~GMEM_LOCKCOUNT, GMEM_INVALID_HANDLE);
    const std::vector<uint8_t> b = Contents(h);
    auto expected = Encode(c.text, c.level, c.version, c.mask, 0);
    ASSERT_TRUE(expected);
    if (c.width) {
      EXPECT_EQ(U32(b, 4), uint32_t(c.width));
      EXPECT_EQ(U32(b, 20), uint32_t(c.width * c.stride));
    }
    ExpectSymbolDib(b, *expected);
    EXPECT_EQ(Lib().release(h), 1);
  }
}

TEST(TavenorEcd, FailuresReturnNull) {
  ASSERT_TRUE(Lib().encode);
  EXPECT_EQ(Lib().encode(0, 0, 1, -1, "", 0), nullptr);
  EXPECT_EQ(Lib().encode(0, 0, 1, -1, nullptr, 3), nullptr);
  EXPECT_EQ(Lib().encode(4, 0, 1, -1, "abc", 3), nullptr);
  EXPECT_EQ(Lib().encode(0, 41, 1, -1, "abc", 3), nullptr);
  EXPECT_EQ(Lib().encode(0, 0, 1, 8, "abc", 3), nullptr);
  const std::string tooLong(2954, 'z');
  EXPECT_EQ(Lib().encode(0, 0, 1, -1, tooLong.c_str(), -1), nullptr);
  HGLOBAL fits = Lib().encode(0, 0, 1, -1, tooLong.c_str(), 2953);
  EXPECT_NE(fits, nullptr);
  EXPECT_EQ(Lib().release(fits), 1);
  EXPECT_EQ(Lib().encode(0, 1, 0, -1, std::string(20, 'a').c_str(), -1), nullptr);
}

TEST(TavenorEcd, FreeBinAnswers) {
  ASSERT_TRUE(Lib().release);
  EXPECT_EQ(Lib().release(nullptr), 0);
  HGLOBAL h = Lib().encode(2, 0, 1, -1, "abc", -1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Lib().release(h), 1);
}

TEST(TavenorEcd, TwoThreadsAtOnce) {
  ASSERT_TRUE(Lib().encode);
  const std::string texts[2] = {std::string(1200, 'q') + "\xE4\xBD\xA0\xE5\xA5\xBD",
                                "TAVENOR 2026 0123456789"};
  const int levels[2] = {2, 1};
  std::vector<uint8_t> expected[2];
  for (int t = 0; t < 2; ++t) {
    HGLOBAL h = Lib().encode(levels[t], 0, 1, -1, texts[t].c_str(), -1);
    ASSERT_NE(h, nullptr);
    expected[t] = Contents(h);
    auto e = Encode(texts[t], levels[t]);
    ASSERT_TRUE(e);
    ExpectSymbolDib(expected[t], *e);
    Lib().release(h);
  }
  int mismatches[2] = {0, 0};
  auto work = [&](int t) {
    for (int i = 0; i < 40; ++i) {
      HGLOBAL h = Lib().encode(levels[t], 0, 1, -1, texts[t].c_str(), -1);
      if (!h || Contents(h) != expected[t]) ++mismatches[t];
      if (h) Lib().release(h);
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
}

namespace {

// A worker that encodes on a thread with 64 KB of stack reserved, as a caller that sizes
// its stack by the contract does, and measures how deep the calls reached: the stack
// below the worker's frame is painted first (top down, so the guard page moves along),
// and afterwards the lowest byte that changed marks the deepest use.
struct StackJob {
  std::vector<std::string> texts;
  std::vector<std::vector<uint8_t>> dibs;
  size_t deepest = 0;
  bool painted = false;
};

constexpr uint8_t kPaint = 0xA5;
constexpr size_t kPaintSpan = 56 * 1024;  // below the worker's frame
constexpr size_t kFrameRoom = 2 * 1024;   // left unpainted for the worker's own calls

DWORD WINAPI StackWorker(void* arg) {
  StackJob& job = *static_cast<StackJob*>(arg);
  volatile uint8_t here = 0;
  const uintptr_t frame = reinterpret_cast<uintptr_t>(&here);
  MEMORY_BASIC_INFORMATION region;
  if (!VirtualQuery(const_cast<uint8_t*>(&here), &region, sizeof region)) return 1;
  // the lowest pages of any stack are a guard that must stay untouched
  const uintptr_t floor = reinterpret_cast<uintptr_t>(region.AllocationBase) + 3 * 4096;
  uint8_t* const top = reinterpret_cast<uint8_t*>(frame - kFrameRoom);
  uint8_t* const low = reinterpret_cast<uint8_t*>(
      frame - kFrameRoom - kPaintSpan > floor ? frame - kFrameRoom - kPaintSpan : floor);
  for (volatile uint8_t* p = top; p > low;) *--p = kPaint;
  job.painted = true;
  for (const std::string& text : job.texts) {
    HGLOBAL h = Lib().encode(0, 0, 1, -1, text.c_str(), -1);
    job.dibs.push_back(h ? Contents(h) : std::vector<uint8_t>());
    if (h) Lib().release(h);
  }
  const uint8_t* p = low;
  while (p < top && *p == kPaint) ++p;
  job.deepest = frame - reinterpret_cast<uintptr_t>(p);
  return 0;
}

}  // namespace

TEST(TavenorEcd, FitsAThreadOf64KbStack) {
  ASSERT_TRUE(Lib().encode);
  StackJob job;
  // the smallest and the largest symbol, and mode changes that make many segments
  job.texts = {"abc", std::string(2900, 'x'), std::string(1400, '7') + std::string(1400, 'Q'),
               std::string(7089, '1')};
  std::string mixed;
  for (int i = 0; i < 1000; ++i) mixed += (i % 2) ? "A1" : "b";
  job.texts.push_back(mixed);
  HANDLE t = CreateThread(nullptr, 64 * 1024, StackWorker, &job, STACK_SIZE_PARAM_IS_A_RESERVATION,
                          nullptr);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(WaitForSingleObject(t, 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeThread(t, &code);
  CloseHandle(t);
  ASSERT_EQ(code, 0u);
  ASSERT_TRUE(job.painted);
  ASSERT_EQ(job.dibs.size(), job.texts.size());
  for (size_t i = 0; i < job.texts.size(); ++i) {
    SCOPED_TRACE(i);
    auto e = Encode(job.texts[i], 0);
    ASSERT_TRUE(e);
    ExpectSymbolDib(job.dibs[i], *e);
  }
  // the contract promises calls within about 52 KB of stack
  EXPECT_LT(job.deepest, size_t(52 * 1024));
  EXPECT_GT(job.deepest, size_t(kFrameRoom));  // the measurement saw the calls at all
}
