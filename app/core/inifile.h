// A read-only INI file: sections of "key=value" lines, the way structure templates are written.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace app {

class TIniFile {
 public:
  // Reads the whole file. A file that does not exist reads as an empty INI file; one that
  // exists but cannot be read raises EKFileError naming it.
  explicit TIniFile(const std::string& fileName);

  // Parses INI text:
  //  - each line is trimmed of blanks and control characters; empty lines are skipped;
  //  - a line starting with ';' is a comment;
  //  - "[name]" opens the section "name";
  //  - inside a section, "key=value" splits at the first '=', both sides trimmed;
  //  - lines before the first section, and lines without '=', are skipped.
  // A section that appears more than once gathers the keys of every appearance, in file order.
  static TIniFile FromText(const std::string& text);

  // The keys of a section in file order, duplicates included; none when the section is missing.
  // Section names are compared without regard to letter case.
  std::vector<std::string> ReadSection(const std::string& section) const;

  // The value of the first key of that name in the section (letter case ignored for both), or
  // the default when there is none.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;

 private:
  TIniFile() = default;
  void Parse(const std::string& text);

  struct Entry {
    std::string Section;
    std::string Key;
    std::string Value;
  };
  std::vector<Entry> entries_;
};

// Whether two texts are equal when ASCII letters are compared without case.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);

// The text with ASCII letters in lower case; other bytes unchanged.
std::string LowerCaseAscii(std::string text);

}  // namespace app
