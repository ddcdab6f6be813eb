#include "editor/document/ksearchrequest.h"

namespace dhe {

TKPattern SearchPattern(const TKEditSearchData& request) {
  const std::string& text = request.TextToFind;
  if (request.Has(esoRegex)) return TKPattern::Regex(text, request.Has(esoCaseSensitive));
  if (request.Has(esoHexDigits)) return TKPattern::Hex(text);
  return TKPattern::Text(text, request.Has(esoCaseSensitive) || request.Has(esoConverted));
}

}  // namespace dhe
