#include "editor/document/ksy/kksyschema.h"

#include "editor/document/ksy/kksyloader.h"

namespace dhe::ksy {

namespace {

std::vector<std::string_view> SplitPath(std::string_view name) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = name.find("::");
    parts.push_back(name.substr(0, at));
    if (at == std::string_view::npos) return parts;
    name.remove_prefix(at + 2);
  }
}

const TKsyTypeSpec* Nested(const TKsyTypeSpec* t, std::string_view name) {
  const auto it = t->Types.find(std::string(name));
  return it == t->Types.end() ? nullptr : it->second.get();
}

}  // namespace

const TKsyAttr* TKsyTypeSpec::Instance(std::string_view id) const {
  for (const TKsyAttr& a : Instances)
    if (a.Id == id) return &a;
  return nullptr;
}

const TKsyTypeSpec* TKsyTypeSpec::FindType(std::string_view name) const {
  const std::vector<std::string_view> parts = SplitPath(name);
  const TKsyTypeSpec* found = nullptr;
  // The first part from here outwards, then the file's own top type and the imported files' tops.
  for (const TKsyTypeSpec* t = this; t && !found; t = t->Parent) found = Nested(t, parts[0]);
  if (!found && File && File->Id == parts[0]) found = File->Top.get();
  if (!found && File)
    for (const TKsySpecFile* f : File->Imports)
      if (f->Id == parts[0] && f->Top) found = f->Top.get();
  for (std::size_t i = 1; found && i < parts.size(); ++i) found = Nested(found, parts[i]);
  return found;
}

const TKsyEnumSpec* TKsyTypeSpec::FindEnum(std::string_view name) const {
  const std::size_t last = name.rfind("::");
  if (last != std::string_view::npos) {
    const TKsyTypeSpec* owner = FindType(name.substr(0, last));
    if (!owner) return nullptr;
    const auto it = owner->Enums.find(std::string(name.substr(last + 2)));
    return it == owner->Enums.end() ? nullptr : it->second.get();
  }
  for (const TKsyTypeSpec* t = this; t; t = t->Parent) {
    const auto it = t->Enums.find(std::string(name));
    if (it != t->Enums.end()) return it->second.get();
  }
  return nullptr;
}

void ResolveReferences(const TKsyPendingRefs& pending) {
  for (const TKsyPendingRefs::TypeRef& r : pending.Types) {
    r.Ref->User = r.Owner->FindType(r.Ref->UserName);
    if (!r.Ref->User) throw TKsyError(r.Where.Text() + ": the type '" + r.Ref->UserName + "' is not defined");
  }
  for (const TKsyPendingRefs::EnumRef& r : pending.Enums) {
    r.Attr->Enum = r.Owner->FindEnum(r.Attr->EnumName);
    if (!r.Attr->Enum)
      throw TKsyError(r.Attr->Where.Text() + ": the enum '" + r.Attr->EnumName + "' is not defined");
  }
  for (TKsyAttr* a : pending.InEnums) {
    if (!a->Enum) throw TKsyError(a->Where.Text() + ": 'in-enum' needs the field's 'enum'");
    a->Valid.InEnum = a->Enum;
  }
}

}  // namespace dhe::ksy
