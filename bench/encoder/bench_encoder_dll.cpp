// Encoding time through TavenorEcd.dll, as the main program calls it: the library bound by
// name, TavenorEcd with automatic mask, the symbol bitmap handed back to TavenorFreeBin.
// Runs under Wine; prints one line per case, "<case> <microseconds per call>": the fastest
// of several rounds over all the cases, each round's figure the median of a few timed
// batches. The rounds spread each case over several seconds, so that a stretch in which the
// machine runs slower (another load on the same physical core) does not decide its figure;
// bench_encoder takes the native core's figures the same way.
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
  constexpr int kBatches = 3;
  constexpr int kRounds = 5;
  const std::vector<BenchCase> cases = BenchCases();
  std::vector<long> calls(cases.size(), 1);  // per batch: enough for about kBatchSeconds
  std::vector<double> best(cases.size(), 0);
  auto once = [&](const BenchCase& c) {
    HGLOBAL h = encode(c.level, 0, 1, -1, c.text.data(), static_cast<int>(c.text.size()));
    if (!h) return false;
    release(h);
    return true;
  };
  auto batch = [&](const BenchCase& c, long n) {  // microseconds per call
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    for (long i = 0; i < n; ++i) once(c);
    QueryPerformanceCounter(&b);
    return Seconds(a, b, freq) * 1e6 / double(n);
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    if (!once(cases[k])) {
      std::fprintf(stderr, "bench_encoder_dll: %s was refused\n", cases[k].name);
      return 1;
    }
    for (;;) {
      const double seconds = batch(cases[k], calls[k]) * 1e-6 * double(calls[k]);
      if (seconds >= kBatchSeconds / 4) {
        calls[k] = std::max(1L, long(calls[k] * kBatchSeconds / seconds));
        break;
      }
      calls[k] *= 4;
    }
  }
  for (int round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < cases.size(); ++k) {
      std::vector<double> perCall;
      for (int b = 0; b < kBatches; ++b) perCall.push_back(batch(cases[k], calls[k]));
      std::nth_element(perCall.begin(), perCall.begin() + kBatches / 2, perCall.end());
      const double t = perCall[kBatches / 2];
      if (round == 0 || t < best[k]) best[k] = t;
    }
  }
  for (size_t k = 0; k < cases.size(); ++k) std::printf("%s %.3f\n", cases[k].name, best[k]);
  return 0;
}
