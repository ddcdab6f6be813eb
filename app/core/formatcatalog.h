// The format definitions (.ksy) the structure panel offers: those shipped with the program, the
// user's formats folder and one more folder from the settings, each searched through its
// subfolders; and the one that best fits a file.
#pragma once

#include <string>
#include <vector>

#include "editor/document/ksy/kksyloader.h"

namespace app {

struct TFormatEntry {
  std::string Path;
  std::string Folder;  // the folder it was found under: absolute imports are looked for there
  dhe::ksy::TKsySummary Summary;
  std::string Shown() const;  // "PNG image (png.ksy)"
};

// The shipped definitions: "formats" beside the program, as a program unpacked into one folder
// has them, or share/dorvane-hex-editor/formats beside the bin/ folder of an installed one.
std::string ShippedFormatsFolder(const std::string& programFolder);
// dorvane-hex-editor/formats under the user's data folder (~/.local/share).
std::string UserFormatsFolder();

// Every definition under the folders (missing ones are skipped), each once, ordered by what
// they are shown as. A file that is not a definition is left out.
std::vector<TFormatEntry> ScanFormats(const std::vector<std::string>& folders);

// The index of the definition that best fits a file, or -1: a first field of fixed bytes that
// the file starts with counts most, then the file's MIME type (from its contents, when known),
// then its extension.
int BestFormat(const std::vector<TFormatEntry>& formats, const std::string& fileName, const std::string& firstBytes,
               const std::string& mime);

}  // namespace app
