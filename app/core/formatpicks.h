// The definition the user picked for each file, kept between runs in a small JSON file of the
// program's own (dorvane-hex-editor/format-picks.json under the user's data folder).
#pragma once

#include <map>
#include <string>

namespace app {

class TFormatPicks {
 public:
  // Reads the picks kept in file; a missing or unreadable file holds none.
  explicit TFormatPicks(std::string file);
  static std::string DefaultFile();

  // The definition picked for the file at path, or empty.
  std::string PickFor(const std::string& path) const;
  // Keeps the pick (written at once). Raises EKFileError when the file cannot be written.
  void Remember(const std::string& path, const std::string& definition);

 private:
  std::string file_;
  std::map<std::string, std::string> picks_;
};

}  // namespace app
