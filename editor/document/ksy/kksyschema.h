// A format definition as the interpreter reads it: types with their sequences of fields, their
// instances, enums and parameters, each field with how it is read. Loaded from the YAML of a .ksy
// file (see kksyloader.h); expressions are parsed once here. Every part knows the file and line it
// came from, for messages.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/ksy/kksyexpr.h"

namespace dhe::ksy {

struct TKsyTypeSpec;
struct TKsySpecFile;

// Where a part of a definition stands: "png.ksy:12".
struct TKsyWhere {
  std::string File;
  int Line = 0;
  std::string Text() const { return File + ":" + std::to_string(Line); }
};

using TKsyExprPtr = std::shared_ptr<const TKsyExpr>;

struct TKsyEnumSpec {
  std::string Name;
  const TKsyTypeSpec* Owner = nullptr;
  std::map<std::int64_t, std::string> Names;  // value -> member id
  std::map<std::string, std::int64_t> Values;  // member id -> value
};

enum class TKsyEndian : std::uint8_t { Unset, Le, Be, Switch };

// A primitive the stream reads, or a user type, or bytes/strings.
enum class TKsyPrimitive : std::uint8_t {
  None,    // a user type (or a switch)
  Int,     // u1..u8, s1..s8
  Float,   // f4, f8
  Bits,    // b1..b64
  Bytes,   // no type: a byte array
  Str,     // str
  StrZ,    // strz
};

// A field's type as written: `u4le`, `b3`, `str`, `my_type(1, _parent.x)`, `other::nested`.
struct TKsyTypeRef {
  TKsyPrimitive Kind = TKsyPrimitive::Bytes;
  int Width = 0;             // bytes of an integer or float, bits of a bit field
  bool Signed = false;
  TKsyEndian Endian = TKsyEndian::Unset;  // explicit suffix, or Unset for the type's default
  std::string UserName;      // a user type's name as written (with `::`)
  std::vector<TKsyExprPtr> Args;
  const TKsyTypeSpec* User = nullptr;  // resolved after loading
};

// `type: {switch-on: x, cases: {...}}`.
struct TKsySwitch {
  TKsyExprPtr On;
  struct Case {
    TKsyExprPtr Key;  // null for `_`
    TKsyTypeRef Type;
  };
  std::vector<Case> Cases;
};

enum class TKsyRepeat : std::uint8_t { None, Eos, Expr, Until };

struct TKsyValid {
  TKsyExprPtr Eq, Min, Max, Expr;
  std::vector<TKsyExprPtr> AnyOf;
  const TKsyEnumSpec* InEnum = nullptr;
  bool Present() const { return Eq || Min || Max || Expr || !AnyOf.empty() || InEnum; }
};

enum class TKsyProcessKind : std::uint8_t { None, Zlib, Xor, RotateLeft, RotateRight, Unknown };

struct TKsyProcess {
  TKsyProcessKind Kind = TKsyProcessKind::None;
  std::string Name;  // as written, for the message of an unknown one
  std::vector<TKsyExprPtr> Args;
};

// A field of a sequence, or an instance.
struct TKsyAttr {
  std::string Id;  // empty for a field with no id
  TKsyWhere Where;
  TKsyTypeRef Type;
  std::optional<TKsySwitch> Switch;
  TKsyExprPtr Size;
  bool SizeEos = false;
  std::optional<int> Terminator;
  bool Consume = true, Include = false, EosError = true;
  std::optional<int> PadRight;
  std::optional<std::string> Contents;
  std::string Encoding;  // empty: the type's default
  std::string EnumName;  // as written
  const TKsyEnumSpec* Enum = nullptr;
  TKsyRepeat Repeat = TKsyRepeat::None;
  TKsyExprPtr RepeatExpr, RepeatUntil;
  TKsyExprPtr If;
  TKsyValid Valid;
  TKsyProcess Process;
  // Instances only.
  TKsyExprPtr Pos, Io, Value;
  bool IsInstance = false;
};

struct TKsyParam {
  std::string Id;
  std::string Type;  // as written; informs casts of the value only
};

struct TKsyTypeSpec {
  std::string Name;  // the id in `types`, or the file's meta/id for its top type
  TKsyWhere Where;
  const TKsyTypeSpec* Parent = nullptr;  // the type it is nested in
  const TKsySpecFile* File = nullptr;
  // Defaults for fields, from this type's meta or the nearest enclosing one's.
  TKsyEndian Endian = TKsyEndian::Unset;
  TKsyExprPtr EndianSwitchOn;
  std::vector<std::pair<TKsyExprPtr, TKsyEndian>> EndianCases;  // null key: `_`
  bool OwnEndian = false;  // set here rather than inherited
  bool BitLe = false;
  std::string Encoding;
  std::vector<TKsyParam> Params;
  std::vector<TKsyAttr> Seq;
  std::map<std::string, std::size_t, std::less<>> SeqIndex;  // field id -> index in Seq
  std::vector<TKsyAttr> Instances;
  std::map<std::string, std::unique_ptr<TKsyTypeSpec>> Types;
  std::map<std::string, std::unique_ptr<TKsyEnumSpec>> Enums;

  const TKsyAttr* Instance(std::string_view id) const;
  // A nested type or enum by a name as written (`a::b`), looked up here and outwards, then among
  // the imported files' top types.
  const TKsyTypeSpec* FindType(std::string_view name) const;
  const TKsyEnumSpec* FindEnum(std::string_view name) const;
};

// One loaded .ksy file and the files it imports.
struct TKsySpecFile {
  std::string Path;
  std::string Id;  // meta/id
  std::unique_ptr<TKsyTypeSpec> Top;
  std::vector<const TKsySpecFile*> Imports;
  std::vector<std::string> FileExtensions;  // meta/file-extension
  std::vector<std::string> Mimes;           // meta/xref/mime
};

}  // namespace dhe::ksy
