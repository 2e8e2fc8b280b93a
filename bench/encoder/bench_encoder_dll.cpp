// Encoding time through TavenorEcd.dll, as the main program calls it: the library bound by
// name, TavenorEcd with automatic mask, the symbol bitmap handed back to TavenorFreeBin.
// Runs under Wine; prints one line per case, "<case> <microseconds per call>", the median
// of several timed batches.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_cases.h"

namespace {

typedef HGLOBAL(__stdcall* EncodeFn)(int level, int version, int autoExtend, int mask,
                                     const char* data, int length);
typedef int(__stdcall* FreeFn)(HGLOBAL block);

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& freq) {
  return double(to.QuadPart - from.QuadPart) / double(freq.QuadPart);
}

}  // namespace

int main() {
  HMODULE lib = LoadLibraryA("TavenorEcd.dll");
  if (!lib) {
    std::fprintf(stderr, "bench_encoder_dll: TavenorEcd.dll not found\n");
    return 1;
  }
  const auto encode =
      reinterpret_cast<EncodeFn>(reinterpret_cast<void*>(GetProcAddress(lib, "TavenorEcd")));
  const auto release =
      reinterpret_cast<FreeFn>(reinterpret_cast<void*>(GetProcAddress(lib, "TavenorFreeBin")));
  if (!encode || !release) {
    std::fprintf(stderr, "bench_encoder_dll: exports missing\n");
    return 1;
  }
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  // half a second of calls before the first timing: the processor at speed, the heap and
  // the caches settled
  {
    const BenchCase warm = BenchCases()[1];
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    do {
      for (int i = 0; i < 100; ++i)
        release(encode(warm.level, 0, 1, -1, warm.text.data(), static_cast<int>(warm.text.size())));
      QueryPerformanceCounter(&b);
    } while (Seconds(a, b, freq) < 0.5);
  }
  constexpr double kBatchSeconds = 0.1;
  constexpr int kBatches = 9;
  for (const BenchCase& c : BenchCases()) {
    auto once = [&] {
      HGLOBAL h = encode(c.level, 0, 1, -1, c.text.data(), static_cast<int>(c.text.size()));
      if (!h) return false;
      release(h);
      return true;
    };
    if (!once()) {
      std::fprintf(stderr, "bench_encoder_dll: %s was refused\n", c.name);
      return 1;
    }
    // calls per batch: enough for about kBatchSeconds
    long calls = 1;
    for (;;) {
      LARGE_INTEGER a, b;
      QueryPerformanceCounter(&a);
      for (long i = 0; i < calls; ++i) once();
      QueryPerformanceCounter(&b);
      const double t = Seconds(a, b, freq);
      if (t >= kBatchSeconds / 4) {
        calls = std::max(1L, long(calls * kBatchSeconds / t));
        break;
      }
      calls *= 4;
    }
    std::vector<double> perCall;
    for (int k = 0; k < kBatches; ++k) {
      LARGE_INTEGER a, b;
      QueryPerformanceCounter(&a);
      for (long i = 0; i < calls; ++i) once();
      QueryPerformanceCounter(&b);
      perCall.push_back(Seconds(a, b, freq) * 1e6 / double(calls));
    }
    std::nth_element(perCall.begin(), perCall.begin() + kBatches / 2, perCall.end());
    std::printf("%s %.3f\n", c.name, perCall[kBatches / 2]);
  }
  return 0;
}
