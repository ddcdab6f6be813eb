// Runs one registered benchmark at a time and keeps its time per iteration, so that a subject
// and its baseline can be run back to back, over and over, and compared run by run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace dhe::bench {

class SingleRunTimer : public benchmark::ConsoleReporter {
 public:
  // The machine's description is printed once, not before every run.
  bool ReportContext(const Context& context) override {
    if (!contextShown_) ConsoleReporter::ReportContext(context);
    contextShown_ = true;
    name_field_width_ = std::max<std::size_t>(name_field_width_, 44);
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        seconds_ = run.real_accumulated_time / double(run.iterations);  // manual time when used
  }

  // Runs the benchmark registered under this name (its instance name adds "/iterations:..."
  // and the like) and returns its seconds per iteration, or -1 when it did not run.
  double SecondsPerIteration(const std::string& name) {
    seconds_ = -1;
    benchmark::RunSpecifiedBenchmarks(this, "^" + name + "(/|$)");
    return seconds_;
  }

 private:
  bool contextShown_ = false;
  double seconds_ = -1;
};

// The median of a set of figures: the middle one, or the mean of the two middle ones.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Times op run n times over in each iteration and reports the time of one (register with
// UseManualTime): an operation of microseconds then outweighs the clock and the loop around it.
// The time is the processor's, spent by this program: the wall clock would also count the time
// other programs on a shared machine took the processor from it, which falls on one side of a
// pair and not the other. What op leaves behind is cleared by undo, untimed.
template <class Op, class Undo>
void TimeRepeated(benchmark::State& state, int n, Op&& op, Undo&& undo) {
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    for (int i = 0; i < n; ++i) op(i);
    state.SetIterationTime(double(std::clock() - start) / CLOCKS_PER_SEC / n);
    undo();
  }
}

template <class Op>
void TimeRepeated(benchmark::State& state, int n, Op&& op) {
  TimeRepeated(state, n, std::forward<Op>(op), [] {});
}

}  // namespace dhe::bench
