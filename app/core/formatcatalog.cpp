#include "app/core/formatcatalog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/system/kfilepath.h"
#include "platform/system/kuserfolders.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string TFormatEntry::Shown() const {
  const std::string file = dhe::PathUtf8(dhe::Utf8Path(Path).filename());
  return (Summary.Title.empty() ? Summary.Id : Summary.Title) + " (" + file + ")";
}

std::string ShippedFormatsFolder(const std::string& programFolder) {
  const fs::path program = dhe::Utf8Path(programFolder);
  const fs::path beside = program / "formats";
  const fs::path shared = (program / ".." / "share" / "dorvane-hex-editor" / "formats").lexically_normal();
  std::error_code error;
  return dhe::PathUtf8(!fs::is_directory(beside, error) && fs::is_directory(shared, error) ? shared : beside);
}

std::string UserFormatsFolder() {
  return dhe::PathUtf8(dhe::Utf8Path(dhe::UserDataFolder()) / "dorvane-hex-editor" / "formats");
}

std::vector<TFormatEntry> ScanFormats(const std::vector<std::string>& folders) {
  std::vector<TFormatEntry> found;
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    std::error_code error;
    const fs::path root = dhe::Utf8Path(folder);
    if (folder.empty() || !fs::is_directory(root, error)) continue;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      if (!it->is_regular_file(error) || it->path().extension() != ".ksy") continue;
      const std::string path = dhe::PathUtf8(fs::absolute(it->path(), error).lexically_normal());
      if (!seen.insert(path).second) continue;
      try {
        found.push_back({path, dhe::PathUtf8(root), dhe::ksy::SummarizeKsy(path)});
      } catch (const dhe::ksy::TKsyError&) {
        // Not a definition: not offered.
      }
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const TFormatEntry& a, const TFormatEntry& b) { return Lower(a.Shown()) < Lower(b.Shown()); });
  return found;
}

int BestFormat(const std::vector<TFormatEntry>& formats, const std::string& fileName, const std::string& firstBytes,
               const std::string& mime) {
  const std::string extension = Lower(dhe::PathUtf8(dhe::Utf8Path(fileName).extension()));
  int best = -1, bestScore = 0;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const dhe::ksy::TKsySummary& s = formats[i].Summary;
    int score = 0;
    if (!s.Magic.empty() && firstBytes.compare(0, s.Magic.size(), s.Magic) == 0) score += 4 + int(s.Magic.size());
    if (!mime.empty() && std::find(s.Mimes.begin(), s.Mimes.end(), mime) != s.Mimes.end()) score += 3;
    if (extension.size() > 1)
      for (const std::string& e : s.Extensions)
        if (Lower(e) == extension.substr(1)) score += 2;
    if (score > bestScore) {
      best = int(i);
      bestScore = score;
    }
  }
  return best;
}

}  // namespace app
