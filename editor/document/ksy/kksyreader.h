// The reader behind ParseKsy: the fields of a type read one by one, each with its size,
// terminator, processing, repetition, switch and checks, and the names its expressions see.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/ksy/kksyparse.h"

namespace dhe::ksy {

// A repeated field read in part: what reading its next items needs.
struct TKsyMore {
  TKsyObject* Obj;
  const TKsyAttr* Attr;
  std::shared_ptr<TKsyStream> Io;
  std::shared_ptr<std::vector<TKsyValue>> Items;
  std::int64_t Count = -1;  // of `repeat: expr`
  std::int64_t Start = 0;   // the field's first position
  std::int64_t Pos = 0;     // where the next item starts
  bool Ended = false;
};

class TKsyReader {
 public:
  explicit TKsyReader(TKsyParseLimits limits) : limits_(std::move(limits)) {}
  // The size of the root's stream, which KeepGoing is told progress against.
  void SetTotal(std::int64_t total) { total_ = total; }

  // An object of type read from io; its fields are kept in it as they are read, so that a failure
  // leaves them behind in `out` too.
  void ReadObject(const std::shared_ptr<TKsyObject>& out);
  std::shared_ptr<TKsyObject> NewObject(const TKsyTypeSpec& type, std::shared_ptr<TKsyStream> io, TKsyObject* parent,
                                        std::vector<TKsyValue> params);

  // A field's value as read now; where its bytes lie goes to span.
  // mayPause: the field ends its type's sequence, so it may be read in part (LazyItems).
  TKsyValue ReadAttr(TKsyObject& obj, const TKsyAttr& attr, const std::shared_ptr<TKsyStream>& io, TKsyField& field,
                     bool mayPause = false);
  // Up to most more items of a repeated field; more.Ended once the repeat is over.
  void ReadItems(TKsyMore& more, TKsyField& field, std::int64_t most);
  // An instance of obj, worked out once.
  TKsyValue Instance(TKsyObject& obj, const TKsyAttr& attr);

  TKsyValue Eval(const TKsyExprPtr& expr, TKsyObject& obj, const TKsyValue* item = nullptr, std::int64_t index = -1);

 private:
  // One value of a field; field, for one that does not repeat, shows it to its own checks.
  TKsyValue ReadOne(TKsyObject& obj, const TKsyAttr& attr, const std::shared_ptr<TKsyStream>& io, TKsySpan& span,
                    std::int64_t index, TKsyField* field = nullptr);
  TKsyValue ReadTyped(TKsyObject& obj, const TKsyAttr& attr, const TKsyTypeRef& type,
                      const std::shared_ptr<TKsyStream>& io, std::int64_t index);
  std::string ReadRawBytes(TKsyObject& obj, const TKsyAttr& attr, TKsyStream& io, std::int64_t index,
                           bool forUserType);
  std::string Process(TKsyObject& obj, const TKsyAttr& attr, std::string bytes, std::int64_t index);
  void Check(TKsyObject& obj, const TKsyAttr& attr, const TKsyValue& value, std::int64_t at, std::int64_t index);
  bool LittleEndian(const TKsyObject& obj, const TKsyTypeRef& type, const TKsyAttr& attr) const;
  std::string EncodingOf(const TKsyObject& obj, const TKsyAttr& attr) const;

  // Counts a step of the reading; every so many, asks whether to go on.
  void Tick(const TKsyStream& io);

  TKsyParseLimits limits_;
  int depth_ = 0;
  std::uint32_t ticks_ = 0;
  std::int64_t total_ = 0;
  // The field of the sequence being read now, which a user type read for it shows as it is read.
  TKsyField* shown_ = nullptr;
};

}  // namespace dhe::ksy
