// Loads format definitions (.ksy, YAML) with the files they import, into TKsySpecFile trees.
// A definition that is not valid is a TKsyError naming its file, line and what is wrong.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/ksy/kksyschema.h"

namespace dhe::ksy {

// The names a load found in fields, looked up once every file it reads is in.
struct TKsyPendingRefs {
  struct TypeRef {
    TKsyTypeRef* Ref;
    const TKsyTypeSpec* Owner;
    TKsyWhere Where;
  };
  struct EnumRef {
    TKsyAttr* Attr;
    const TKsyTypeSpec* Owner;
  };
  std::vector<TypeRef> Types;
  std::vector<EnumRef> Enums;
  std::vector<TKsyAttr*> InEnums;
};
// Resolves the user types and enums of fields; a name that is nowhere is an error at its line.
void ResolveReferences(const TKsyPendingRefs& pending);

// What a definition says of the files it reads, for choosing one for a file: read without its
// types, so that one whose imports are missing is still offered.
struct TKsySummary {
  std::string Id, Title;
  std::vector<std::string> Extensions, Mimes;
  std::string Magic;  // the bytes of the root's first field when it is `contents`
};
// Raises TKsyError when the file is not a definition.
TKsySummary SummarizeKsy(const std::string& path);

class TKsyLibrary {
 public:
  // Absolute imports (`/common/dos_datetime`) are looked for under each of importRoots in turn;
  // relative ones next to the file that imports them.
  explicit TKsyLibrary(std::vector<std::string> importRoots = {});
  TKsyLibrary(const TKsyLibrary&) = delete;
  TKsyLibrary& operator=(const TKsyLibrary&) = delete;
  ~TKsyLibrary();

  // The file at path with everything it imports, loaded once.
  const TKsySpecFile& Load(const std::string& path);
  // The same from YAML text, named `name` in messages; imports are looked for from `folder`.
  const TKsySpecFile& LoadText(const std::string& text, const std::string& name, const std::string& folder);

 private:
  const TKsySpecFile& LoadFrom(const std::string& text, const std::string& path, const std::string& folder,
                               std::vector<std::string>& loading);
  std::string FindImport(const std::string& name, const std::string& folder, const TKsyWhere& where) const;

  std::vector<std::string> importRoots_;
  std::map<std::string, std::unique_ptr<TKsySpecFile>> files_;  // by path
  TKsyPendingRefs pending_;
};

}  // namespace dhe::ksy
