#include "cli/parsecommand.h"

#include <filesystem>
#include <sstream>

#include "cli/exiterror.h"
#include "cli/exitstatus.h"
#include "cli/output.h"
#include "editor/document/khexdocument.h"
#include "editor/document/ksy/kksyjson.h"
#include "editor/document/ksy/kksyloader.h"
#include "editor/document/ksy/kksyparse.h"
#include "platform/system/kfilepath.h"

namespace cli {

const std::string_view kParseUsage =
    "Usage: dorvane-hex parse --ksy FORMAT.ksy [--import-path DIR]... FILE\n"
    "Reads FILE with a Kaitai Struct format definition and prints what it read as JSON: a node\n"
    "per field with its name, offset and size, and its value, its fields or its items.\n"
    "\n"
    "Options:\n"
    "  --ksy FORMAT.ksy     the format definition\n"
    "  --import-path DIR    a folder absolute imports (/common/...) are looked for in; may be\n"
    "                       given more than once. Without one, the folder above the definition's\n"
    "                       when it has a common/ folder, else the definition's own.\n"
    "  --help               show this help and exit\n"
    "\n"
    "Exit status: 0 when the whole file was read, 1 when the data stopped the reading (what was\n"
    "read is still printed, with an \"error\" member), 2 on trouble, 3 when the definition is not\n"
    "valid.\n";

namespace {

namespace fs = std::filesystem;

struct TParseArguments {
  std::string Ksy, File;
  std::vector<std::string> ImportPaths;
  bool Help = false;
};

TParseArguments ReadArguments(const std::vector<std::string>& args) {
  TParseArguments a;
  std::vector<std::string> operands;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&](const std::string& name) {
      if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0)
        return arg.substr(name.size() + 1);
      if (i + 1 >= args.size()) throw dhe::EKError("parse: " + name + " needs a value");
      return args[++i];
    };
    if (!options || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--help") {
      a.Help = true;
    } else if (arg == "--ksy" || arg.starts_with("--ksy=")) {
      a.Ksy = value("--ksy");
    } else if (arg == "--import-path" || arg.starts_with("--import-path=")) {
      a.ImportPaths.push_back(value("--import-path"));
    } else {
      throw dhe::EKError("parse: unknown option \"" + arg + "\" (see \"dorvane-hex parse --help\")");
    }
  }
  if (a.Help) return a;
  if (a.Ksy.empty()) throw dhe::EKError("parse needs a definition: --ksy FORMAT.ksy (see \"dorvane-hex parse --help\")");
  if (operands.size() != 1)
    throw dhe::EKError("parse takes one file, but " + std::to_string(operands.size()) +
                       (operands.size() == 1 ? " was" : " were") + " given (see \"dorvane-hex parse --help\")");
  a.File = operands[0];
  return a;
}

// As the gallery lays definitions out: the folder that holds common/ above the definition's.
std::vector<std::string> DefaultImportPaths(const std::string& ksy) {
  const fs::path folder = fs::absolute(dhe::Utf8Path(ksy)).parent_path();
  std::error_code ec;
  if (fs::is_directory(folder.parent_path() / "common", ec)) return {dhe::PathUtf8(folder.parent_path())};
  return {dhe::PathUtf8(folder)};
}

}  // namespace

int RunParseCommand(const std::vector<std::string>& args, std::ostream& out) {
  const TParseArguments a = ReadArguments(args);
  if (a.Help) {
    WriteNow(out, kParseUsage);
    return kExitSuccess;
  }
  dhe::ksy::TKsyLibrary library(a.ImportPaths.empty() ? DefaultImportPaths(a.Ksy) : a.ImportPaths);
  const dhe::ksy::TKsySpecFile* spec = nullptr;
  {
    std::error_code ec;
    if (!fs::is_regular_file(dhe::Utf8Path(a.Ksy), ec)) throw dhe::EKError("Cannot read \"" + a.Ksy + "\".");
  }
  try {
    spec = &library.Load(a.Ksy);
  } catch (const dhe::ksy::TKsyError& e) {
    throw TExitError(kExitBadDefinition, e.what());
  }
  dhe::TKHexDocument document;
  document.LoadFromFile(a.File);
  auto source = std::make_shared<dhe::ksy::TKsyTableSource>(document.Bytes());
  const dhe::ksy::TKsyParseResult result = dhe::ksy::ParseKsy(*spec, dhe::ksy::TKsyStream::Whole(source));
  std::ostringstream json;
  dhe::ksy::WriteKsyJson(json, result);
  WriteNow(out, json.str());
  return result.Error.empty() ? kExitSuccess : kExitDifferent;
}

}  // namespace cli
