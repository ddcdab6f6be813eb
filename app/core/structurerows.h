// A parse as the structure panel lists it: a row per field (an item per element of a repeated
// one, then the type's instances), with its name, type, place in the file and the value as text.
// No Qt: the panel's model asks these for the rows below a row when it is expanded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/document/ksy/kksyobject.h"

namespace app {

struct TStructureRow {
  std::string Name;   // the field's id, "[3]" for an item, the type's name for the root
  std::string Type;   // "u4be", "str", "chunk", "bytes", "b3"...
  std::string Value;  // the value as text; empty for an object or a list
  // Where its bytes lie in the file; Offset -1 when they are not the file's own (a computed value,
  // or bytes inside processed ones).
  std::int64_t Offset = -1, Size = 0;
  dhe::ksy::TKsyValue Data;                // the value: an object or an array has rows below it
  const dhe::ksy::TKsyAttr* Attr = nullptr;  // the field it is, or an item of (null for the root)
  const std::vector<dhe::ksy::TKsySpan>* Items = nullptr;  // where a repeated field's items lie
  dhe::ksy::TKsyField* Field = nullptr;  // a repeated field, which may have more items to read
  bool InFile = true;                      // its object reads the file's own bytes
  bool LittleEndian = false;               // the byte order of a number's bytes
  bool HasRows() const;
  // A whole number read from the file in bytes of its own: it may be typed over.
  bool Editable() const;
};

TStructureRow RootRow(const std::shared_ptr<dhe::ksy::TKsyObject>& root);
// The rows below a row: an object's fields and then its instances (worked out now: one that
// fails shows its reason as its value), or a list's items.
std::vector<TStructureRow> RowsBelow(const TStructureRow& row);
// A list's items one at a time, for lists too long to show whole: those read so far, and whether
// more can be read (ReadMoreItems reads up to count of them; an error ends the list there).
std::size_t ItemCount(const TStructureRow& list);
bool MoreItems(const TStructureRow& list);
void ReadMoreItems(const TStructureRow& list, std::int64_t count);
TStructureRow ItemRow(const TStructureRow& list, std::size_t i);

// The bytes a number typed into an editable row stands for, or the reason it cannot.
bool EncodeTypedNumber(const TStructureRow& row, const std::string& text, std::string& bytes, std::string& reason);

// A value as the panel shows it: enum members by name, strings quoted, bytes in hex.
std::string ValueText(const dhe::ksy::TKsyValue& value);
std::string TypeText(const dhe::ksy::TKsyAttr& attr);

}  // namespace app
