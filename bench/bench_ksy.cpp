// Reading a file with a format definition: a 20 MB file of 1,000,000 length-prefixed records and
// a small definition of them.
//   - `dorvane-hex parse` end to end, against the reference compiler's dump of the same file end
//     to end (compile, parse and print under node), both as processes of their own;
//   - the structure panel's first screen of rows (the parse read as far as the rows ask, the
//     rows made, the tints of the screen), against a full parse;
//   - one byte typed inside a record halfway through, then the file read again and the first
//     screen made again, against a full parse.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/structuredecorations.h"
#include "app/core/structurerows.h"
#include "bench/ratio_main.h"
#include "bench/run_program.h"
#include "editor/document/khexdocument.h"
#include "editor/document/ksy/kksyloader.h"
#include "editor/document/ksy/kksyparse.h"

namespace {

using dhe::bench::Ran;
using dhe::bench::RunProgram;
namespace ksy = dhe::ksy;

const std::string kFile = "/tmp/dhe-bench-ksy-records.bin";
const std::string kDefinition = "/tmp/dhe-bench-ksy-records.ksy";
constexpr int kRecords = 1000000;
constexpr int kScreenRows = 50;

std::int64_t& BodyHalfway();

// Records of 1 to 39 bytes after their length byte: about 20 MB in all.
void MakeFiles() {
  std::ofstream(kDefinition) << "meta: {id: records, endian: le}\n"
                                "seq:\n"
                                "  - {id: magic, contents: 'RECS'}\n"
                                "  - {id: records, type: record, repeat: eos}\n"
                                "types:\n"
                                "  record:\n"
                                "    seq:\n"
                                "      - {id: len, type: u1}\n"
                                "      - {id: body, size: len}\n";
  std::string bytes = "RECS";
  std::uint32_t state = 2026;
  for (int i = 0; i < kRecords; ++i) {
    state = state * 1664525 + 1013904223;
    const int len = 1 + int(state >> 24) % 39;
    bytes += char(len);
    bytes.append(std::size_t(len), char('a' + i % 26));
  }
  std::ofstream(kFile, std::ios::binary) << bytes;
  // The first byte of the body of the record that holds the file's middle.
  std::size_t at = 4;
  while (at + 1 + std::uint8_t(bytes[at]) < bytes.size() / 2) at += 1 + std::uint8_t(bytes[at]);
  BodyHalfway() = std::int64_t(at + 1);
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_ksy: %s\n", what);
    std::exit(1);
  }
}

// ---- End to end ----

void Parse_subject(benchmark::State& state) {
  for (auto _ : state) {
    const Ran ran = RunProgram({DHE_PARSE_PROGRAM, "parse", "--ksy", kDefinition, kFile});
    Check(ran.Exit == 0 && ran.Output.size() > std::size_t(kRecords) * 50, "dorvane-hex parse did not read the file");
    state.SetIterationTime(ran.Seconds);
  }
}

void Parse_baseline(benchmark::State& state) {
  for (auto _ : state) {
    const Ran ran = RunProgram({"/bin/bash", DHE_ORACLE_SCRIPT, "--ksy", kDefinition, kFile});
    Check(ran.Exit == 0 && ran.Output.size() > std::size_t(kRecords) * 50, "the reference did not read the file");
    state.SetIterationTime(ran.Seconds);
  }
}

// ---- The structure panel ----

struct Opened {
  std::shared_ptr<dhe::TKHexDocument> Document = std::make_shared<dhe::TKHexDocument>();
  ksy::TKsyLibrary Library;
  const ksy::TKsySpecFile* Spec = nullptr;
  Opened() {
    Document->LoadFromFile(kFile);
    Spec = &Library.Load(kDefinition);
  }
};

Opened& File() {
  static Opened opened;
  return opened;
}

ksy::TKsyParseResult ParseNow(std::int64_t lazyItems) {
  ksy::TKsyParseLimits limits;
  limits.LazyItems = lazyItems;
  auto source = std::make_shared<ksy::TKsyTableSource>(File().Document->Bytes());
  return ksy::ParseKsy(*File().Spec, ksy::TKsyStream::Whole(source), limits);
}

// What the panel makes for its first screen: the root's rows, the records' first rows, and the
// tints the view asks for the bytes on screen.
std::size_t FirstScreen(const ksy::TKsyParseResult& parsed) {
  const app::TStructureRow root = app::RootRow(parsed.Root);
  const std::vector<app::TStructureRow> fields = app::RowsBelow(root);
  std::size_t made = fields.size();
  for (std::size_t i = 0; i < std::size_t(kScreenRows) && i < app::ItemCount(fields[1]); ++i)
    made += app::ItemRow(fields[1], i).Name.size();
  app::TStructureDecorations decorations(File().Document, parsed.Root);
  std::vector<dhe::TKTint> tints;
  File().Document->Decorations().TintsIn(0, 16 * kScreenRows, tints);
  return made + tints.size();
}

void FullParse(benchmark::State& state) {
  for (auto _ : state) {
    const ksy::TKsyParseResult parsed = ParseNow(0);
    Check(parsed.Error.empty() && parsed.Root->Fields[1].Value.AsArray().size() == std::size_t(kRecords),
          "the full parse did not read every record");
  }
}

void FirstScreen_subject(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FirstScreen(ParseNow(1000)));
}

// One byte typed into the body of the record halfway through (its length stays), then the panel's
// new parse and first screen.
std::int64_t& BodyHalfway() {
  static std::int64_t at = 0;
  return at;
}

void TypedByte_subject(benchmark::State& state) {
  const std::uint8_t typed = 'z';
  for (auto _ : state) {
    Check(File().Document->ChangeBytes(dhe::TKHexDocument::TKByteOp::Overwrite, dhe::ckWriteValue, BodyHalfway(),
                                       &typed, 1),
          "the typed byte was not taken");
    benchmark::DoNotOptimize(FirstScreen(ParseNow(1000)));
  }
}

BENCHMARK(Parse_baseline)->Name("ksy_parse_20MB_1M_records_vs_reference/baseline")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(Parse_subject)->Name("ksy_parse_20MB_1M_records_vs_reference/subject")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(FullParse)->Name("structure_first_screen_vs_full_parse/baseline")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FirstScreen_subject)->Name("structure_first_screen_vs_full_parse/subject")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FullParse)->Name("structure_typed_byte_vs_full_parse/baseline")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TypedByte_subject)->Name("structure_typed_byte_vs_full_parse/subject")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  MakeFiles();
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"ksy_parse_20MB_1M_records_vs_reference", 1.0},
                                       {"structure_first_screen_vs_full_parse", 0.05},
                                       {"structure_typed_byte_vs_full_parse", 0.1},
                                   });
}
