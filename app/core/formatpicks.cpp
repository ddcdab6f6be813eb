#include "app/core/formatpicks.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/core/wholefile.h"
#include "platform/system/kfilepath.h"
#include "platform/system/kuserfolders.h"

namespace app {

TFormatPicks::TFormatPicks(std::string file) : file_(std::move(file)) {
  std::ifstream in(dhe::Utf8Path(file_), std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) return;  // unreadable: starts afresh
  for (const auto& [path, definition] : json.items())
    if (definition.is_string()) picks_[path] = definition.get<std::string>();
}

std::string TFormatPicks::DefaultFile() {
  return dhe::PathUtf8(dhe::Utf8Path(dhe::UserDataFolder()) / "dorvane-hex-editor" / "format-picks.json");
}

std::string TFormatPicks::PickFor(const std::string& path) const {
  const auto it = picks_.find(dhe::AbsoluteFileName(path));
  return it == picks_.end() ? std::string() : it->second;
}

void TFormatPicks::Remember(const std::string& path, const std::string& definition) {
  picks_[dhe::AbsoluteFileName(path)] = definition;
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [p, d] : picks_) json[p] = d;
  std::error_code ignored;
  std::filesystem::create_directories(dhe::Utf8Path(file_).parent_path(), ignored);
  ReplaceOwnFile(file_, json.dump(1) + "\n");
}

}  // namespace app
