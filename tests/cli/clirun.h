// Running dorvane-hex in-process, and files of bytes to run it on.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commandline.h"

namespace cli::test {

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

inline TRun RunProgram(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  TRun run;
  run.Status = RunCommandLine(args, out, err);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

constexpr std::int64_t KiB = 1024, MiB = 1024 * KiB;

inline std::string RandomBytes(std::int64_t size, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::string bytes(std::size_t(size), '\0');
  for (char& c : bytes) c = char(rng());
  return bytes;
}

// Turns every byte of [at, at + count) into another.
inline void Replace(std::string& bytes, std::int64_t at, std::int64_t count) {
  for (std::int64_t i = at; i < at + count; ++i) bytes[std::size_t(i)] = char(bytes[std::size_t(i)] ^ 0x5A);
}

}  // namespace cli::test
