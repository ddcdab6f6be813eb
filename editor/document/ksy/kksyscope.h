// The names an expression sees inside an object being read: its fields, parameters and
// instances, `_io`, `_parent`, `_root`, `_index` and `_`, members of other objects and streams,
// enum members and the fixed sizes of types.
#pragma once

#include <cstdint>

#include "editor/document/ksy/kksyreader.h"

namespace dhe::ksy {

class TKsyObjectScope : public TKsyScope {
 public:
  TKsyObjectScope(TKsyReader& reader, TKsyObject& obj, const TKsyValue* item, std::int64_t index)
      : reader_(reader), obj_(obj), item_(item), index_(index) {}

  TKsyValue Name(std::string_view name) override;
  TKsyValue Member(const TKsyValue& owner, std::string_view name) override;
  TKsyValue EnumMember(const std::vector<std::string>& enumPath, std::string_view member) override;
  std::int64_t SizeOf(std::string_view type, bool bits) override;
  TKsyValue Cast(const TKsyValue& value, std::string_view type) override;
  std::optional<std::int64_t> FieldSize(const TKsyValue* owner, std::string_view field) override;

 private:
  // A name of obj that every object has: fields, parameters, instances, `_io`...
  TKsyValue NameIn(TKsyObject& obj, std::string_view name);

  TKsyReader& reader_;
  TKsyObject& obj_;
  const TKsyValue* item_;
  std::int64_t index_;
};

// -1, 0 or 1 as a is less than, equal to or greater than b: numbers, strings, byte arrays,
// booleans and enum members; values of kinds that do not compare are an error.
int CompareValues(const TKsyValue& a, const TKsyValue& b);

// The bits a type takes when every field of it has a fixed size; an error names what has none.
std::int64_t FixedBits(const TKsyTypeSpec& type, int depth = 0);
// The bits one field takes when its definition fixes them, or nothing.
std::optional<std::int64_t> FixedAttrBits(const TKsyAttr& attr, int depth = 0);

}  // namespace dhe::ksy
