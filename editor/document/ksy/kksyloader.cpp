#include "editor/document/ksy/kksyloader.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

#include "editor/document/ksy/kksytyperef.h"
#include "platform/system/kfilepath.h"

namespace dhe::ksy {

namespace {

namespace fs = std::filesystem;

// What reads one file: its name for messages and the parts that refer to others, resolved once
// every file is loaded.
struct TReader {
  std::string file;
  TKsySpecFile& spec;
  TKsyPendingRefs& pending;

  TKsyWhere Where(const YAML::Node& n) const { return {file, n.Mark().line + 1}; }
  [[noreturn]] void Fail(const YAML::Node& n, const std::string& what) const {
    throw TKsyError(Where(n).Text() + ": " + what);
  }
  std::string Scalar(const YAML::Node& n, const char* key) const {
    if (!n.IsScalar()) Fail(n, std::string("'") + key + "' must be a single value");
    return n.Scalar();
  }
  TKsyExprPtr Expr(const YAML::Node& n, const char* key) const {
    const std::string text = Scalar(n, key);
    try {
      return ParseKsyExpression(text);
    } catch (const TKsyError& e) {
      Fail(n, std::string("'") + key + "': " + e.what());
    }
  }
  bool Bool(const YAML::Node& n, const char* key) const {
    const std::string s = Scalar(n, key);
    if (s == "true") return true;
    if (s == "false") return false;
    Fail(n, std::string("'") + key + "' must be true or false, not '" + s + "'");
  }
  int Byte(const YAML::Node& n, const char* key) const {
    const std::optional<std::int64_t> v = IntegerLiteral(Scalar(n, key));
    if (!v || *v < 0 || *v > 255) Fail(n, std::string("'") + key + "' must be a byte value");
    return int(*v);
  }

  void ReadMeta(const YAML::Node& meta, TKsyTypeSpec& type, bool top);
  void ReadType(const YAML::Node& node, TKsyTypeSpec& type, bool top);
  void ReadAttr(const YAML::Node& node, TKsyAttr& attr, TKsyTypeSpec& owner, bool instance);
  void ReadTypeOf(const YAML::Node& node, TKsyAttr& attr, const TKsyTypeSpec& owner);
  void ReadEnum(const YAML::Node& node, TKsyEnumSpec& e);
  std::string Contents(const YAML::Node& node) const;
};

bool Ignored(const std::string& key) {
  return key.empty() || key[0] == '-' || key == "doc" || key == "doc-ref";
}

void TReader::ReadMeta(const YAML::Node& meta, TKsyTypeSpec& type, bool top) {
  if (!meta.IsMap()) Fail(meta, "'meta' must be a map");
  for (const auto& kv : meta) {
    const std::string key = kv.first.Scalar();
    const YAML::Node& v = kv.second;
    if (key == "id") {
      if (top) spec.Id = type.Name = Scalar(v, "id");
    } else if (key == "endian") {
      type.OwnEndian = true;
      if (v.IsScalar()) {
        const std::string e = v.Scalar();
        if (e != "le" && e != "be") Fail(v, "'endian' must be le, be or a switch, not '" + e + "'");
        type.Endian = e == "le" ? TKsyEndian::Le : TKsyEndian::Be;
      } else if (v.IsMap() && v["switch-on"] && v["cases"] && v["cases"].IsMap()) {
        type.Endian = TKsyEndian::Switch;
        type.EndianSwitchOn = Expr(v["switch-on"], "switch-on");
        for (const auto& c : v["cases"]) {
          const std::string e = Scalar(c.second, "endian");
          if (e != "le" && e != "be") Fail(c.second, "an endian case must be le or be, not '" + e + "'");
          const std::string k = c.first.Scalar();
          type.EndianCases.emplace_back(k == "_" ? nullptr : Expr(c.first, "cases"),
                                        e == "le" ? TKsyEndian::Le : TKsyEndian::Be);
        }
      } else {
        Fail(v, "'endian' must be le, be or a switch with switch-on and cases");
      }
    } else if (key == "bit-endian") {
      const std::string e = Scalar(v, "bit-endian");
      if (e != "le" && e != "be") Fail(v, "'bit-endian' must be le or be, not '" + e + "'");
      type.BitLe = e == "le";
    } else if (key == "encoding") {
      type.Encoding = Scalar(v, "encoding");
    } else if (key == "imports") {
      // Read by the library before the types.
    } else if (key == "file-extension" && top) {
      if (v.IsScalar()) spec.FileExtensions.push_back(v.Scalar());
      if (v.IsSequence())
        for (const auto& e : v) spec.FileExtensions.push_back(Scalar(e, "file-extension"));
    } else if (key == "xref" && top && v.IsMap() && v["mime"]) {
      const YAML::Node mime = v["mime"];
      if (mime.IsScalar()) spec.Mimes.push_back(mime.Scalar());
      if (mime.IsSequence())
        for (const auto& m : mime) spec.Mimes.push_back(Scalar(m, "mime"));
    }
  }
}

std::string TReader::Contents(const YAML::Node& node) const {
  // A string's bytes in UTF-8, or a list of byte values and strings.
  std::string bytes;
  const auto one = [&](const YAML::Node& n) {
    if (!n.IsScalar()) Fail(n, "'contents' holds byte values and strings only");
    const std::optional<std::int64_t> v = n.Tag() == "!" ? std::nullopt : IntegerLiteral(n.Scalar());
    if (v) {
      if (*v < 0 || *v > 255) Fail(n, "a byte of 'contents' must be 0 to 255");
      bytes += char(*v);
    } else {
      bytes += n.Scalar();
    }
  };
  if (node.IsSequence()) {
    for (const auto& n : node) one(n);
  } else if (node.IsScalar()) {
    bytes = node.Scalar();
  } else {
    Fail(node, "'contents' must be a string or a list");
  }
  return bytes;
}

void TReader::ReadTypeOf(const YAML::Node& node, TKsyAttr& attr, const TKsyTypeSpec& owner) {
  const YAML::Node type = node["type"];
  if (!type) return;
  if (type.IsScalar()) {
    attr.Type = ParseTypeRef(type.Scalar(), Where(type));
    if (attr.Type.Kind == TKsyPrimitive::None) pending.Types.push_back({&attr.Type, &owner, Where(type)});
    return;
  }
  if (!type.IsMap() || !type["switch-on"] || !type["cases"]) Fail(type, "'type' must be a name or a switch-on with cases");
  TKsySwitch sw;
  sw.On = Expr(type["switch-on"], "switch-on");
  const YAML::Node cases = type["cases"];
  if (!cases.IsMap()) Fail(cases, "'cases' must be a map");
  sw.Cases.reserve(cases.size());  // the type refs stay where they are
  for (const auto& c : cases) {
    TKsySwitch::Case one;
    one.Key = c.first.Scalar() == "_" ? nullptr : Expr(c.first, "cases");
    one.Type = ParseTypeRef(Scalar(c.second, "cases"), Where(c.second));
    sw.Cases.push_back(std::move(one));
  }
  attr.Switch = std::move(sw);
  for (TKsySwitch::Case& c : attr.Switch->Cases)
    if (c.Type.Kind == TKsyPrimitive::None) pending.Types.push_back({&c.Type, &owner, Where(type)});
}

void TReader::ReadAttr(const YAML::Node& node, TKsyAttr& attr, TKsyTypeSpec& owner, bool instance) {
  if (!node.IsMap()) Fail(node, instance ? "an instance must be a map" : "a field of 'seq' must be a map");
  attr.Where = Where(node);
  attr.IsInstance = instance;
  ReadTypeOf(node, attr, owner);
  for (const auto& kv : node) {
    const std::string key = kv.first.Scalar();
    const YAML::Node& v = kv.second;
    if (Ignored(key) || key == "type") continue;
    if (key == "id") {
      if (!instance) attr.Id = Scalar(v, "id");
    } else if (key == "size") {
      attr.Size = Expr(v, "size");
    } else if (key == "size-eos") {
      attr.SizeEos = Bool(v, "size-eos");
    } else if (key == "terminator") {
      attr.Terminator = Byte(v, "terminator");
    } else if (key == "consume") {
      attr.Consume = Bool(v, "consume");
    } else if (key == "include") {
      attr.Include = Bool(v, "include");
    } else if (key == "eos-error") {
      attr.EosError = Bool(v, "eos-error");
    } else if (key == "pad-right") {
      attr.PadRight = Byte(v, "pad-right");
    } else if (key == "contents") {
      attr.Contents = Contents(v);
    } else if (key == "encoding") {
      attr.Encoding = Scalar(v, "encoding");
    } else if (key == "enum") {
      attr.EnumName = Scalar(v, "enum");
      pending.Enums.push_back({&attr, &owner});
    } else if (key == "repeat") {
      const std::string r = Scalar(v, "repeat");
      if (r == "eos") attr.Repeat = TKsyRepeat::Eos;
      else if (r == "expr") attr.Repeat = TKsyRepeat::Expr;
      else if (r == "until") attr.Repeat = TKsyRepeat::Until;
      else Fail(v, "'repeat' must be eos, expr or until, not '" + r + "'");
    } else if (key == "repeat-expr") {
      attr.RepeatExpr = Expr(v, "repeat-expr");
    } else if (key == "repeat-until") {
      attr.RepeatUntil = Expr(v, "repeat-until");
    } else if (key == "if") {
      attr.If = Expr(v, "if");
    } else if (key == "process") {
      attr.Process = ParseProcess(Scalar(v, "process"), Where(v));
    } else if (key == "valid") {
      if (v.IsScalar()) {
        attr.Valid.Eq = Expr(v, "valid");
      } else if (v.IsMap()) {
        for (const auto& p : v) {
          const std::string k = p.first.Scalar();
          if (k == "eq") attr.Valid.Eq = Expr(p.second, "eq");
          else if (k == "min") attr.Valid.Min = Expr(p.second, "min");
          else if (k == "max") attr.Valid.Max = Expr(p.second, "max");
          else if (k == "expr") attr.Valid.Expr = Expr(p.second, "expr");
          else if (k == "any-of") {
            if (!p.second.IsSequence()) Fail(p.second, "'any-of' must be a list");
            for (const auto& e : p.second) attr.Valid.AnyOf.push_back(Expr(e, "any-of"));
          } else if (k == "in-enum") {
            if (Bool(p.second, "in-enum")) pending.InEnums.push_back(&attr);
          } else if (!Ignored(k)) {
            Fail(p.first, "'valid' knows no '" + k + "'");
          }
        }
      } else {
        Fail(v, "'valid' must be a value or a map");
      }
    } else if (instance && key == "pos") {
      attr.Pos = Expr(v, "pos");
    } else if (instance && key == "io") {
      attr.Io = Expr(v, "io");
    } else if (instance && key == "value") {
      attr.Value = Expr(v, "value");
    } else {
      Fail(kv.first, "unknown key '" + key + "'");
    }
  }
  if (attr.Repeat == TKsyRepeat::Expr && !attr.RepeatExpr) Fail(node, "'repeat: expr' needs 'repeat-expr'");
  if (attr.Repeat == TKsyRepeat::Until && !attr.RepeatUntil) Fail(node, "'repeat: until' needs 'repeat-until'");
  if (attr.Size && attr.SizeEos) Fail(node, "'size' and 'size-eos' cannot both be given");
  if (attr.Type.Kind == TKsyPrimitive::StrZ && !attr.Terminator) attr.Terminator = 0;
}

void TReader::ReadEnum(const YAML::Node& node, TKsyEnumSpec& e) {
  if (!node.IsMap()) Fail(node, "an enum must be a map of values to names");
  for (const auto& kv : node) {
    const std::optional<std::int64_t> v = IntegerLiteral(kv.first.Scalar());
    if (!v) Fail(kv.first, "an enum's key must be an integer, not '" + kv.first.Scalar() + "'");
    std::string id;
    if (kv.second.IsScalar()) {
      id = kv.second.Scalar();
    } else if (kv.second.IsMap() && kv.second["id"]) {
      id = Scalar(kv.second["id"], "id");
    } else {
      Fail(kv.second, "an enum member must be a name or a map with an id");
    }
    e.Names.emplace(*v, id);
    e.Values.emplace(id, *v);
  }
}

void TReader::ReadType(const YAML::Node& node, TKsyTypeSpec& type, bool top) {
  if (!node.IsMap()) Fail(node, "a type must be a map");
  type.Where = Where(node);
  type.File = &spec;
  if (type.Parent) {
    // Defaults come down from the enclosing type unless this one's meta says otherwise.
    type.Endian = type.Parent->Endian;
    type.BitLe = type.Parent->BitLe;
    type.Encoding = type.Parent->Encoding;
  }
  if (const YAML::Node meta = node["meta"]) ReadMeta(meta, type, top);
  std::set<std::string> seen;
  for (const auto& kv : node) {
    const std::string key = kv.first.Scalar();
    const YAML::Node& v = kv.second;
    if (Ignored(key) || key == "meta") continue;
    // The fields and types read are referred to from elsewhere: a second one must not replace them.
    if (!seen.insert(key).second) Fail(kv.first, "'" + key + "' is given twice");
    if (key == "seq") {
      if (!v.IsSequence()) Fail(v, "'seq' must be a list");
      type.Seq.resize(v.size());
      std::size_t i = 0;
      for (const auto& a : v) ReadAttr(a, type.Seq[i++], type, false);
      for (std::size_t k = 0; k < type.Seq.size(); ++k)
        if (!type.Seq[k].Id.empty()) type.SeqIndex.emplace(type.Seq[k].Id, k);
    } else if (key == "instances") {
      if (!v.IsMap()) Fail(v, "'instances' must be a map");
      type.Instances.resize(v.size());
      std::size_t i = 0;
      for (const auto& a : v) {
        TKsyAttr& attr = type.Instances[i++];
        ReadAttr(a.second, attr, type, true);
        attr.Id = a.first.Scalar();
      }
    } else if (key == "types") {
      if (!v.IsMap()) Fail(v, "'types' must be a map");
      for (const auto& t : v) {
        if (type.Types.contains(t.first.Scalar())) Fail(t.first, "the type '" + t.first.Scalar() + "' is given twice");
        auto nested = std::make_unique<TKsyTypeSpec>();
        nested->Name = t.first.Scalar();
        nested->Parent = &type;
        TKsyTypeSpec& ref = *nested;
        type.Types.emplace(ref.Name, std::move(nested));
        ReadType(t.second, ref, false);
      }
    } else if (key == "enums") {
      if (!v.IsMap()) Fail(v, "'enums' must be a map");
      for (const auto& e : v) {
        auto spec = std::make_unique<TKsyEnumSpec>();
        spec->Name = e.first.Scalar();
        spec->Owner = &type;
        ReadEnum(e.second, *spec);
        type.Enums.emplace(spec->Name, std::move(spec));
      }
    } else if (key == "to-string") {
      // How a value of the type reads as text: checked, not used for reading.
      Expr(v, "to-string");
    } else if (key == "params") {
      if (!v.IsSequence()) Fail(v, "'params' must be a list");
      for (const auto& p : v) {
        if (!p.IsMap() || !p["id"]) Fail(p, "a parameter needs an id");
        type.Params.push_back({Scalar(p["id"], "id"), p["type"] ? Scalar(p["type"], "type") : std::string()});
      }
    } else {
      Fail(kv.first, "unknown key '" + key + "'");
    }
  }
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in) throw TKsyError("Cannot read \"" + path + "\".");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TKsySummary SummarizeKsy(const std::string& path) {
  const std::string shown = PathUtf8(Utf8Path(path).filename());
  YAML::Node root;
  try {
    root = YAML::Load(ReadWhole(path));
  } catch (const YAML::Exception& e) {
    throw TKsyError(shown + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg);
  }
  if (!root.IsMap() || !root["meta"] || !root["meta"].IsMap()) throw TKsyError(shown + ": not a format definition");
  TKsySpecFile spec;
  TKsyPendingRefs pending;
  TReader reader{shown, spec, pending};
  TKsyTypeSpec top;
  reader.ReadMeta(root["meta"], top, true);
  if (spec.Id.empty()) throw TKsyError(shown + ": 'meta' has no 'id'");
  TKsySummary summary{spec.Id, {}, spec.FileExtensions, spec.Mimes, {}};
  if (const YAML::Node title = root["meta"]["title"]; title && title.IsScalar()) summary.Title = title.Scalar();
  if (const YAML::Node seq = root["seq"]; seq && seq.IsSequence() && seq.size() > 0 && seq[0].IsMap() && seq[0]["contents"])
    summary.Magic = reader.Contents(seq[0]["contents"]);
  return summary;
}

TKsyLibrary::TKsyLibrary(std::vector<std::string> importRoots) : importRoots_(std::move(importRoots)) {}
TKsyLibrary::~TKsyLibrary() = default;

const TKsySpecFile& TKsyLibrary::Load(const std::string& path) {
  std::vector<std::string> loading;
  const std::string full = PathUtf8(fs::absolute(Utf8Path(path)).lexically_normal());
  if (const auto it = files_.find(full); it != files_.end()) return *it->second;
  return LoadFrom(ReadWhole(full), full, PathUtf8(Utf8Path(full).parent_path()), loading);
}

const TKsySpecFile& TKsyLibrary::LoadText(const std::string& text, const std::string& name, const std::string& folder) {
  std::vector<std::string> loading;
  return LoadFrom(text, name, folder, loading);
}

std::string TKsyLibrary::FindImport(const std::string& name, const std::string& folder, const TKsyWhere& where) const {
  std::vector<fs::path> tried;
  const bool absolute = !name.empty() && name[0] == '/';
  if (absolute) {
    for (const std::string& root : importRoots_) tried.push_back(Utf8Path(root) / Utf8Path(name.substr(1) + ".ksy"));
  } else {
    tried.push_back(Utf8Path(folder) / Utf8Path(name + ".ksy"));
  }
  for (const fs::path& p : tried) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return PathUtf8(fs::absolute(p).lexically_normal());
  }
  throw TKsyError(where.Text() + ": the import '" + name + "' is not found" +
                  (absolute && importRoots_.empty() ? " (no folder of definitions is given)" : ""));
}

const TKsySpecFile& TKsyLibrary::LoadFrom(const std::string& text, const std::string& path, const std::string& folder,
                                          std::vector<std::string>& loading) {
  const std::string shown = PathUtf8(Utf8Path(path).filename());
  YAML::Node root;
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    throw TKsyError(shown + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg);
  }
  if (!root.IsMap()) throw TKsyError(shown + ": a definition must be a map with 'meta' and 'seq'");
  auto spec = std::make_unique<TKsySpecFile>();
  spec->Path = path;
  TKsySpecFile& file = *spec;
  files_.emplace(path, std::move(spec));
  loading.push_back(path);
  try {
    TReader reader{shown, file, pending_};
    // Imports first: the types of this file may name theirs.
    if (const YAML::Node meta = root["meta"]; meta && meta.IsMap() && meta["imports"]) {
      const YAML::Node imports = meta["imports"];
      if (!imports.IsSequence()) reader.Fail(imports, "'imports' must be a list");
      for (const auto& i : imports) {
        const std::string found = FindImport(reader.Scalar(i, "imports"), folder, reader.Where(i));
        if (const auto it = files_.find(found); it != files_.end()) {
          file.Imports.push_back(it->second.get());  // loaded, or being loaded: a cycle is fine
          continue;
        }
        file.Imports.push_back(&LoadFrom(ReadWhole(found), found, PathUtf8(Utf8Path(found).parent_path()), loading));
      }
    }
    file.Top = std::make_unique<TKsyTypeSpec>();
    reader.ReadType(root, *file.Top, true);
    if (file.Id.empty()) throw TKsyError(shown + ": 'meta' has no 'id'");
    // Names are looked up once every file of this load is read, so that imports may refer back.
    if (loading.size() == 1) {
      TKsyPendingRefs pending = std::move(pending_);
      pending_ = {};
      ResolveReferences(pending);
    }
  } catch (...) {
    // Nothing of a failed load is kept: the files it read may refer to this one.
    for (const std::string& p : loading) files_.erase(p);
    loading.clear();
    pending_ = {};
    throw;
  }
  loading.pop_back();
  return file;
}

}  // namespace dhe::ksy
