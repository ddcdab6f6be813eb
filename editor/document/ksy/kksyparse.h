// Reads a stream with a loaded definition. The data's errors are not thrown: the parse stops
// where the data does not fit, keeps every field read whole before it, and says why and where.
#pragma once

#include <memory>
#include <string>

#include "editor/document/ksy/kksyobject.h"

namespace dhe::ksy {

struct TKsyParseLimits {
  int MostDepth = 256;                 // user types inside one another
  std::int64_t MostItems = 100000000;  // items of one repeated field
};

struct TKsyParseResult {
  std::shared_ptr<TKsyObject> Root;
  std::string Error;  // empty when the whole sequence of the root was read
};

TKsyParseResult ParseKsy(const TKsySpecFile& spec, std::shared_ptr<TKsyStream> io, TKsyParseLimits limits = {});

// An instance of an object read, worked out now (once: it is kept in the object). The data's and
// the definition's errors are thrown.
TKsyValue KsyInstance(TKsyObject& obj, const TKsyAttr& attr, TKsyParseLimits limits = {});

}  // namespace dhe::ksy
