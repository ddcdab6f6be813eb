// Reads a stream with a loaded definition. The data's errors are not thrown: the parse stops
// where the data does not fit, keeps every field read whole before it, and says why and where.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editor/document/ksy/kksyobject.h"

namespace dhe::ksy {

struct TKsyParseLimits {
  int MostDepth = 256;                 // user types inside one another
  std::int64_t MostItems = 100000000;  // items of one repeated field
  // Read no more than this many items of a repeated field that ends its type's sequence, until
  // more are asked for (KsyReadMore); 0 reads everything at once.
  std::int64_t LazyItems = 0;
  // Asked now and then how far the reading has come (a position of the root's stream, of its
  // size); false stops it, as data that does not fit would.
  std::function<bool(std::int64_t done, std::int64_t total)> KeepGoing;
};

struct TKsyParseResult {
  std::shared_ptr<TKsyObject> Root;
  std::string Error;  // empty when the whole sequence of the root was read
};

TKsyParseResult ParseKsy(const TKsySpecFile& spec, std::shared_ptr<TKsyStream> io, TKsyParseLimits limits = {});

// Whether a repeated field read in part has more items to read; reads up to count more of them.
// The data's errors end the field there, with the reason in its Error.
bool KsyMoreToRead(const TKsyField& field);
void KsyReadMore(TKsyField& field, std::int64_t count, TKsyParseLimits limits = {});

// An instance of an object read, worked out now (once: it is kept in the object). The data's and
// the definition's errors are thrown.
TKsyValue KsyInstance(TKsyObject& obj, const TKsyAttr& attr, TKsyParseLimits limits = {});

}  // namespace dhe::ksy
