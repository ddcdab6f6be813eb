#include "app/core/findrequest.h"

#include <cstdio>

#include "app/core/findall.h"
#include "editor/document/kpattern.h"

namespace app {

dhe::TKEditSearchData SearchData(const TFindRequest& request, TFindDirection direction) {
  dhe::TKEditSearchData data;
  data.Set(dhe::esoCaseSensitive, request.CaseSensitive);
  data.Set(dhe::esoHexDigits, request.HexDigits);
  data.Set(dhe::esoRegex, request.Regex);
  data.Set(dhe::esoBackward, direction == TFindDirection::Backward);
  data.TextToFind = request.Text;
  return data;
}

std::string CutText(std::int64_t at) {
  char offset[24];
  std::snprintf(offset, sizeof offset, "0x%08llX", static_cast<unsigned long long>(at));
  return "match longer than " + GroupThousands(dhe::kLongestMatch) + " bytes was cut at " + offset;
}

std::string SearchNotice(const dhe::TKEditSearchData& outcome, bool ran) {
  if (!ran) return "Not found";  // an empty document has nothing to search
  switch (outcome.ErrorReason) {
    case dhe::eerNone: return outcome.CutAt >= 0 ? "A " + CutText(outcome.CutAt) : std::string();
    case dhe::eerCancelled: return "Search cancelled";
    case dhe::eerPattern: return outcome.ErrorText;
    default: return "Not found";
  }
}

}  // namespace app
