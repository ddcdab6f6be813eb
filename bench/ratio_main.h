// A benchmark main that times each subject against its baseline in the same process, in several
// rounds, and reports the ratio of each round: the median decides whether the target is met, the
// lowest and highest show the spread. Pairs are named "<name>/baseline" and "<name>/subject".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "bench/paired_runs.h"

namespace dhe::bench {

// What a pair's "time" holds: seconds, or bytes reported as nanoseconds of manual time.
enum class Measure { kTime, kMemory };

struct Target {
  std::string name;
  double maxRatio;  // the subject may take at most this multiple of the baseline
  Measure measure = Measure::kTime;
  // Short runs of each side, taken in turns within a round; the round keeps each side's median.
  // A side of a millisecond or less is over before a slow moment of the machine is, and one run
  // of each would set such a moment against one side alone.
  int turns = 1;
};

struct PairResult {
  std::vector<double> subject, baseline, ratios;  // one each per round
};

inline std::string FormatFigure(double seconds, Measure measure) {
  char text[32];
  if (measure == Measure::kMemory && seconds * 1e9 < 1048576.0)
    std::snprintf(text, sizeof text, "%.1f KiB", seconds * 1e9 / 1024.0);
  else if (measure == Measure::kMemory)
    std::snprintf(text, sizeof text, "%.1f MiB", seconds * 1e9 / 1048576.0);
  else if (seconds >= 1)
    std::snprintf(text, sizeof text, "%.3g s", seconds);
  else if (seconds >= 1e-3)
    std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
  else
    std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
  return text;
}

// Rounds to run: BENCH_REPETITIONS, or 15 (odd, so that the median is one of the rounds).
inline int Rounds() {
  const char* text = std::getenv("BENCH_REPETITIONS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 15;
}

// The pairs that --benchmark_filter=REGEX names, all pairs without it.
inline std::vector<Target> Selected(int argc, char** argv, const std::vector<Target>& targets) {
  const std::string flag = "--benchmark_filter=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) {
      const std::regex filter(argv[i] + flag.size());
      std::vector<Target> chosen;
      for (const Target& t : targets)
        if (std::regex_search(t.name, filter)) chosen.push_back(t);
      return chosen;
    }
  return targets;
}

// A memory figure hardly varies; three rounds show that it does not.
constexpr int kMemoryRounds = 3;

// Each round runs every pair once (or in turns, see Target::turns), its two sides back to back,
// the baseline first in even rounds and the subject first in odd ones: a slow phase of the machine
// falls on both sides of one round, and neither side always runs in the other's wake.
inline std::vector<PairResult> RunRounds(const std::vector<Target>& targets, int rounds) {
  SingleRunTimer timer;
  std::vector<PairResult> results(targets.size());
  for (int round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < targets.size(); ++i) {
      if (targets[i].measure == Measure::kMemory && round >= kMemoryRounds) continue;
      const std::string& name = targets[i].name;
      std::vector<double> subject, baseline;
      for (int turn = 0; turn < std::max(targets[i].turns, 1); ++turn) {
        if ((round + turn) % 2 == 0) {
          baseline.push_back(timer.SecondsPerIteration(name + "/baseline"));
          subject.push_back(timer.SecondsPerIteration(name + "/subject"));
        } else {
          subject.push_back(timer.SecondsPerIteration(name + "/subject"));
          baseline.push_back(timer.SecondsPerIteration(name + "/baseline"));
        }
      }
      if (*std::min_element(subject.begin(), subject.end()) < 0 ||
          *std::min_element(baseline.begin(), baseline.end()) <= 0)
        continue;
      const double s = Median(subject), b = Median(baseline);
      results[i].subject.push_back(s);
      results[i].baseline.push_back(b);
      results[i].ratios.push_back(s / b);
    }
  return results;
}

// Prints one row per target, then the same rows with a "RATIO|" prefix for scripts/bench.sh;
// returns the number of targets missed.
inline int PrintRatios(const std::vector<Target>& targets, const std::vector<PairResult>& results) {
  int missed = 0;
  std::string machine;
  std::printf("\n%-34s %12s %12s %7s %7s %7s %8s\n", "figure", "subject", "baseline", "ratio", "lowest", "highest",
              "target");
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Target& t = targets[i];
    const PairResult& r = results[i];
    if (r.ratios.empty()) {
      std::printf("%-34s (not measured)\n", t.name.c_str());
      continue;
    }
    const double ratio = Median(r.ratios);
    const double lowest = *std::min_element(r.ratios.begin(), r.ratios.end());
    const double highest = *std::max_element(r.ratios.begin(), r.ratios.end());
    const std::string subject = FormatFigure(Median(r.subject), t.measure);
    const std::string baseline = FormatFigure(Median(r.baseline), t.measure);
    const char* word = ratio <= t.maxRatio ? "meets" : "misses";
    missed += ratio <= t.maxRatio ? 0 : 1;
    std::printf("%-34s %12s %12s %7.3f %7.3f %7.3f %8.2f %s\n", t.name.c_str(), subject.c_str(), baseline.c_str(),
                ratio, lowest, highest, t.maxRatio, word);
    std::printf("%-34s", "  each round:");
    for (double each : r.ratios) std::printf(" %.3f", each);
    std::printf("\n");
    char row[512];
    std::snprintf(row, sizeof row, "RATIO|%s|%s|%s|%.3f|%.3f|%.3f|<= %.2f|%s\n", t.name.c_str(), subject.c_str(),
                  baseline.c_str(), ratio, lowest, highest, t.maxRatio, word);
    machine += row;
  }
  std::printf("%s", machine.c_str());
  return missed;
}

inline int RunWithRatios(int argc, char** argv, const std::vector<Target>& targets) {
  const std::vector<Target> chosen = Selected(argc, argv, targets);
  benchmark::Initialize(&argc, argv);
  const std::vector<PairResult> results = RunRounds(chosen, Rounds());
  PrintRatios(chosen, results);
  benchmark::Shutdown();
  return 0;
}

}  // namespace dhe::bench
