// Encoding time of this encoder's core, libqrencode and qrcodegen on the same texts,
// automatic mask; prints them side by side with the core's lead over the faster peer. Each
// figure is the fastest of five repetitions run in random order among all the others (they
// spread each case over the whole run, so that a slower stretch of the machine does not
// decide it), as bench_encoder_dll takes the DLL's.
// With TAVENOR_DLL_TIMES naming the output of bench_encoder_dll (the DLL's exports timed
// under Wine), the summary also shows the DLL path, its cost over the core and its lead
// over libqrencode.
#include <benchmark/benchmark.h>
#include <qrencode.h>
#include <qrcodegen/qrcodegen.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_cases.h"
#include "enc_encoder.h"

namespace {

// These strings must equal the suffixes registered in main, because the summary builds its lookup
// keys from them. Index 0 is the encoder whose lead is computed.
const char* kEncoders[] = {"tavenor", "libqrencode", "qrcodegen"};

void RunTavenor(benchmark::State& state, const BenchCase& c) {
  auto e = std::make_unique<Enc_Encoder>();
  const uint8_t* data = reinterpret_cast<const uint8_t*>(c.text.data());
  for (auto _ : state) {
    bool ok = Enc_EncodeData(*e, c.level, 0, 1, -1, data, static_cast<int>(c.text.size()));
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(e->matrix[0]);
  }
}

void RunQrencode(benchmark::State& state, const BenchCase& c) {
  const QRecLevel levels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  for (auto _ : state) {
    QRcode* q = QRcode_encodeString(c.text.c_str(), 0, levels[c.level], QR_MODE_8, 1);
    benchmark::DoNotOptimize(q);
    QRcode_free(q);
  }
}

void RunQrcodegen(benchmark::State& state, const BenchCase& c) {
  using qrcodegen::QrCode;
  const QrCode::Ecc levels[4] = {QrCode::Ecc::LOW, QrCode::Ecc::MEDIUM, QrCode::Ecc::QUARTILE,
                                 QrCode::Ecc::HIGH};
  const std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
  for (auto _ : state) {
    // no level boost: the same level as the others
    QrCode q = QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(bytes)}, levels[c.level], 1,
                                      40, -1, false);
    benchmark::DoNotOptimize(q.getModule(0, 0));
  }
}

// Console output as usual, and each run's time kept for the summary.
class Reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nanos;
  std::map<std::string, double> fastest;

  double Time(const std::string& name) const {
    auto m = fastest.find(name);
    if (m != fastest.end()) return m->second;
    auto it = nanos.find(name);
    return it == nanos.end() ? -1 : it->second;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    // the fastest repetition when there are several, else the single run
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.str();
      const double t = r.GetAdjustedRealTime() * TimeFactor(r.time_unit);
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
        fastest[name] = t;
      else if (r.run_type == Run::RT_Iteration)
        nanos[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  static double TimeFactor(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      default:
        return 1;
    }
  }
};

double Fastest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<BenchCase> cases = BenchCases();
  for (const BenchCase& c : cases) {
    const std::pair<const char*, void (*)(benchmark::State&, const BenchCase&)> runs[] = {
        {"tavenor", RunTavenor}, {"libqrencode", RunQrencode}, {"qrcodegen", RunQrcodegen}};
    for (const auto& [encoder, run] : runs)
      benchmark::RegisterBenchmark((std::string(c.name) + "/" + encoder).c_str(), run, c)
          ->Unit(benchmark::kMicrosecond)
          ->ComputeStatistics("min", Fastest);
  }
  // five repetitions in random order, the console showing their statistics; flags given on
  // the command line come later and win
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_display_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleaving, aggregates});
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // microseconds per call through the DLL, by case, when the Wine run left them
  std::map<std::string, double> dll;
  if (const char* path = std::getenv("TAVENOR_DLL_TIMES")) {
    std::ifstream in(path);
    std::string name;
    double us;
    while (in >> name >> us) dll[name] = us;
  }

  std::printf("\n%-12s %12s %12s %12s %10s", "case (us)", kEncoders[0], kEncoders[1], kEncoders[2],
              "lead");
  if (!dll.empty()) std::printf(" %12s %10s %10s", "dll (wine)", "dll/core", "dll lead");
  std::printf("\n");
  for (const BenchCase& c : cases) {
    double t[3];
    bool all = true;
    for (int k = 0; k < 3; ++k) {
      t[k] = reporter.Time(std::string(c.name) + "/" + kEncoders[k]) / 1000.0;
      all = all && t[k] > 0;
    }
    if (!all) continue;
    const double peer = t[1] < t[2] ? t[1] : t[2];
    std::printf("%-12s %12.2f %12.2f %12.2f %9.1fx", c.name, t[0], t[1], t[2], peer / t[0]);
    auto d = dll.find(c.name);
    if (d != dll.end() && d->second > 0)
      std::printf(" %12.2f %9.2fx %9.1fx", d->second, d->second / t[0], t[1] / d->second);
    std::printf("\n");
  }
  return 0;
}
