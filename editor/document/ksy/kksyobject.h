// What a definition read: an object per instance of a user type, holding the fields of its
// sequence as they were read (with where their bytes lie), its parameters, and the instances
// worked out so far.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/ksy/kksyschema.h"
#include "editor/document/ksy/kksystream.h"
#include "editor/document/ksy/kksyvalue.h"

namespace dhe::ksy {

// Where a value's bytes lie, as shown: offset and size.
struct TKsySpan {
  std::int64_t Offset = 0;
  std::int64_t Size = 0;
};

// A field of a sequence once read whole: its value (an array for a repeated field) and its bytes.
struct TKsyMore;  // where a repeated field read in part goes on (see kksyreader.h)

struct TKsyField {
  bool Present = false;  // read whole (a field whose `if` was false, or that failed, is not)
  TKsyValue Value;
  TKsySpan Span;
  std::vector<TKsySpan> Items;  // a repeated field's items
  // A repeated field read in part has more items to read; one whose rest failed says why.
  std::shared_ptr<TKsyMore> More;
  std::string Error;
};

class TKsyObject : public std::enable_shared_from_this<TKsyObject> {
 public:
  TKsyObject(const TKsyTypeSpec& type, std::shared_ptr<TKsyStream> io, TKsyObject* parent, TKsyObject* root)
      : Type(type), Io(std::move(io)), Parent(parent), Root(root ? root : this), Fields(type.Seq.size()) {}

  const TKsyTypeSpec& Type;
  std::shared_ptr<TKsyStream> Io;
  TKsyObject* Parent;  // the object that read this one; null for the root
  TKsyObject* Root;
  std::vector<TKsyValue> Params;
  std::vector<TKsyField> Fields;  // by index in the type's sequence
  // Instances worked out so far, with where their bytes lie (a value instance lies nowhere).
  struct TInstance {
    TKsyField Field;
    bool InFile = false;  // read from a stream of the file's own bytes
  };
  std::map<std::string, TInstance, std::less<>> InstanceValues;
  std::vector<std::string> InstancesBeingWorkedOut;
  std::optional<bool> LittleEndian;  // the byte order of fields with none of their own
  std::int64_t Start = 0, End = 0;  // positions in Io
  bool Processed = false;           // read from bytes a processing made, shown from their start
};

}  // namespace dhe::ksy
