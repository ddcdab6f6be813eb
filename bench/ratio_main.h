// A benchmark main that prints, after the usual report, each subject's time as a ratio of its
// baseline measured in the same run. Pairs are named "<name>/baseline" and "<name>/subject".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace dhe::bench {

struct Target {
  std::string name;
  double maxRatio;  // the subject may take at most this multiple of the baseline
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  // Prints one row per target, and the same rows with a "RATIO|" prefix for scripts/bench.sh;
  // returns the number of targets missed.
  int PrintRatios(const std::vector<Target>& targets) const {
    int missed = 0;
    std::printf("\n%-40s %14s %14s %8s %8s\n", "figure", "subject", "baseline", "ratio", "target");
    std::string machine;
    for (const Target& t : targets) {
      const auto s = FindPrefix(t.name + "/subject"), b = FindPrefix(t.name + "/baseline");
      if (s < 0 || b <= 0) {
        std::printf("%-40s (not measured)\n", t.name.c_str());
        continue;
      }
      const double ratio = s / b;
      const bool meets = ratio <= t.maxRatio;
      missed += meets ? 0 : 1;
      std::printf("%-40s %14.0f %14.0f %8.3f %8.2f %s\n", t.name.c_str(), s, b, ratio, t.maxRatio,
                  meets ? "meets" : "misses");
      char row[512];
      std::snprintf(row, sizeof row, "RATIO|%s|%.6g|%.6g|%.3f|<= %.2f|%s\n", t.name.c_str(), s, b, ratio, t.maxRatio,
                    meets ? "meets" : "misses");
      machine += row;
    }
    std::printf("%s", machine.c_str());
    return missed;
  }

 private:
  double FindPrefix(const std::string& prefix) const {
    for (const auto& [name, time] : times_)
      if (name.rfind(prefix, 0) == 0) return time;
    return -1;
  }
  std::map<std::string, double> times_;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Target>& targets) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(targets);
  benchmark::Shutdown();
  return 0;
}

}  // namespace dhe::bench
