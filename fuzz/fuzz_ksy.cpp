// Any format definition over any data: loading fails only with a definition error, and reading
// fails only with the data's error, kept in the result; the JSON and the panel's rows of what was
// read never read outside the data.
#include <cstdint>
#include <sstream>
#include <string>

#include "app/core/structurerows.h"
#include "editor/document/ksy/kksyjson.h"
#include "editor/document/ksy/kksyloader.h"
#include "editor/document/ksy/kksyparse.h"

namespace {

// The rows below a row and below each of theirs, a few levels down, as a tree opened by hand.
void OpenRows(const app::TStructureRow& row, int depth) {
  if (depth == 0) return;
  for (const app::TStructureRow& below : app::RowsBelow(row)) OpenRows(below, depth - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes say how much of the rest is the definition; the remainder is the data.
  const std::size_t textLength = std::min<std::size_t>(size - 2, std::size_t(data[0]) << 8 | data[1]);
  const std::string text(reinterpret_cast<const char*>(data + 2), textLength);
  const std::string bytes(reinterpret_cast<const char*>(data + 2 + textLength), size - 2 - textLength);

  dhe::ksy::TKsyLibrary library;
  const dhe::ksy::TKsySpecFile* spec = nullptr;
  try {
    spec = &library.LoadText(text, "fuzz.ksy", "/nonexistent");
  } catch (const dhe::ksy::TKsyError&) {
    return 0;
  }
  dhe::ksy::TKsyParseLimits limits;
  limits.MostItems = 100000;
  limits.MostDepth = 64;
  const dhe::ksy::TKsyParseResult result =
      dhe::ksy::ParseKsy(*spec, dhe::ksy::TKsyStream::OfBytes(bytes, 0, false), limits);
  std::ostringstream json;
  dhe::ksy::WriteKsyJson(json, result);
  OpenRows(app::RootRow(result.Root), 4);
  return 0;
}
