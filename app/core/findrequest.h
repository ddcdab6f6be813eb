// What the user asked the Find dialog for, kept so that it can be asked again.
#pragma once

#include <cstdint>
#include <string>

#include "editor/document/ksearchrequest.h"

namespace app {

struct TFindRequest {
  std::string Text;  // as typed: characters, or hexadecimal digits with HexDigits
  bool HexDigits = false;
  bool CaseSensitive = false;
  bool Regex = false;  // Text is a regular expression over the bytes
};

enum class TFindDirection { Forward, Backward };

// A fresh search record for the request: it starts at the selection, forward from its end or
// backward from its start.
dhe::TKEditSearchData SearchData(const TFindRequest& request, TFindDirection direction);

// "match longer than 16,777,216 bytes was cut at 0x00001000", for a sentence to begin.
std::string CutText(std::int64_t at);

// The short notice for a search that selected nothing, or whose match was cut; empty after
// any other match.
std::string SearchNotice(const dhe::TKEditSearchData& outcome, bool ran);

}  // namespace app
