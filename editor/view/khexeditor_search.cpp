// Finding and replacing bytes given as text, as hexadecimal digits (with wildcards) or as a
// regular expression.
#include <algorithm>
#include <optional>
#include <vector>

#include "editor/document/kpattern.h"
#include "editor/document/ksearchrequest.h"
#include "editor/view/khexeditor.h"
#include "platform/system/kerrors.h"

namespace dhe {

namespace {

// Where a scan starts and the limit of its candidates; forward scans take candidates below
// Stop, backward ones at Stop and above.
struct ScanRange {
  std::int64_t pos;
  std::int64_t stop;
};

ScanRange ForwardLimit(const TKEditSearchData& r, std::int64_t pos, std::int64_t size, std::int64_t n) {
  const std::int64_t stop = r.Has(esoInRange) ? r.SelEnd : size;
  return {pos, std::min(stop, size - n + 1)};
}

ScanRange BackwardLimit(const TKEditSearchData& r, std::int64_t pos, std::int64_t size, std::int64_t n) {
  const std::int64_t stop = r.Has(esoInRange) ? r.SelStart : 0;
  return {std::min(pos, size - n + 1), stop};
}

void SetPatternError(TKEditSearchData& r, const EKPatternError& e) {
  r.ErrorReason = eerPattern;
  r.ErrorText = e.what();
  r.ErrorPosition = e.Position();
}

// The texts of a search request, as bytes, and the pattern to find (SearchPattern, the one
// Find all compiles too); a text that is no search sets eerPattern, a replacement that is no
// digits eerReplaceNotHex. A first search in a range takes the selection, from..to, as the
// range. Plain digits are converted to bytes once and kept so in the request; digits with
// wildcards and expressions are compiled again at each search.
std::optional<TKPattern> ReadSearchRequest(TKEditSearchData& r, bool replace, std::int64_t from, std::int64_t to,
                                           std::int64_t size, std::string& find, std::string& repl) {
  find = r.TextToFind;
  repl = r.TextToReplace;
  const bool first = r.Has(esoFirstSearch);
  if (r.Has(esoInRange)) {
    if (first) {
      r.SelStart = from;
      r.SelEnd = to;
    } else {
      r.SelStart = std::clamp<std::int64_t>(r.SelStart, 0, size);
      r.SelEnd = std::clamp<std::int64_t>(r.SelEnd, 0, size);
    }
  }
  if (first) r.Set(esoConverted, false);
  std::optional<TKPattern> pattern;
  try {
    pattern = SearchPattern(r);
  } catch (const EKPatternError& e) {
    SetPatternError(r, e);
    return std::nullopt;
  }
  if (r.Has(esoRegex) || !r.Has(esoHexDigits)) return pattern;
  std::string findBytes, replBytes;
  if (replace && !DigitsToBytes(repl, replBytes)) {
    r.ErrorReason = eerReplaceNotHex;
    return std::nullopt;
  }
  if (replace) repl = replBytes;
  if (find.find('?') != std::string::npos) return pattern;
  DigitsToBytes(find, findBytes);
  find = r.TextToFind = findBytes;
  if (replace) r.TextToReplace = replBytes;
  r.Set(esoHexDigits, false);
  r.Set(esoConverted, true);
  return pattern;
}

// One scan for the search commands: a match, none, or kScanCancelled when OnProgress said stop.
// Progress counts from origin, where the command's first scan began.
TKMatch Scan(const TKHexDocument& document, const TKPattern& pattern, bool backward, std::int64_t pos,
             std::int64_t stop, std::int64_t origin) {
  TKScanProgress progress;
  const std::int64_t total = std::max<std::int64_t>(backward ? origin - stop : stop - origin, 1);
  const std::int64_t before = backward ? origin - pos : pos - origin;
  if (const auto& told = document.OnProgress)
    progress = [&told, total, before](std::int64_t scanned) {
      return told(std::clamp<std::int64_t>(before + scanned, 0, total), total);
    };
  const TKPieceTable& bytes = document.Bytes();
  return backward ? pattern.FindBackward(bytes, pos, stop, progress) : pattern.FindForward(bytes, pos, stop, progress);
}

}  // namespace

bool TKCustomHexEditor::TellProgressEvery(std::int64_t& told, std::int64_t done, std::int64_t total) const {
  constexpr std::int64_t kEvery = std::int64_t(1) << 20;
  if (done - told < kEvery || !document_->OnProgress) return true;
  told = done;
  total = std::max<std::int64_t>(total, 1);
  return document_->OnProgress(std::clamp<std::int64_t>(done, 0, total), total);
}

bool TKCustomHexEditor::ExecuteSearch(TKEditCommand command, TKEditSearchData* record) {
  if (!record) return false;
  TKEditSearchData& r = *record;
  const bool replace = command == ecReplace;
  r.ErrorReason = eerNone;
  r.ErrorText.clear();
  r.ErrorPosition = -1;
  r.CutAt = -1;
  std::string find, repl;
  const std::optional<TKPattern> pattern = ReadSearchRequest(
      r, replace, SelectionStartOrdered().Index, SelectionEndOrdered().Index, Bytes().Size(), find, repl);
  const TKHexEditorSelection s = SelectionStartOrdered(), f = SelectionEndOrdered();
  const bool first = r.Has(esoFirstSearch);
  // The length of the shortest match: every match's of a fixed pattern, one byte of an expression.
  // Without a pattern the request is in error, and n is not looked at.
  const std::int64_t n = pattern ? std::max<std::int64_t>(pattern->FixedLength(), 1) : 0, size = Bytes().Size();
  const bool backward = r.Has(esoBackward);
  const bool fromEnds = r.Has(esoWholeData) && first;
  ScanRange range{};
  if (r.ErrorReason == eerNone) {
    if (!backward) {
      range = ForwardLimit(r, fromEnds ? 0 : f.Index, size, n);
      if (r.Has(esoInRange) && first) range.pos = r.SelStart;
      if (range.pos >= range.stop) r.ErrorReason = eerNoMatch;
    } else {
      std::int64_t pos = fromEnds ? size : s.Index - 1;
      if (r.Has(esoInRange) && first) pos = r.SelEnd;
      range = BackwardLimit(r, pos, size, n);
      if (range.pos < range.stop) r.ErrorReason = eerNoMatch;
    }
  }
  if (r.ErrorReason == eerNone) {
    const bool prompt = r.Has(esoPromptReplace) && OnReplaceText;
    const std::int64_t pos = std::clamp<std::int64_t>(range.pos, 0, std::max<std::int64_t>(size - 1, 0));
    bool found = false;
    try {
      // Replacing every match of a fixed length without a question builds the new bytes in one
      // pass; matches of an expression vary in length and are replaced one by one.
      found = replace && !backward && r.Has(esoReplaceAll) && !prompt && editArea_ != eaNone &&
                      pattern->FixedLength() > 0
                  ? ReplaceAllForward(r, *pattern, repl, pos)
                  : FindAndReplace(r, *pattern, find, repl, replace, pos, range.stop);
    } catch (const EKPatternError& e) {
      // An expression too costly to match here; what was replaced before stays, and undoes.
      SetPatternError(r, e);
      SelectionChanged(false, false);
    }
    if (found) {
      SelectionChanged(false, false);
      if (!CaretInView()) ExecuteCommand(ecScrollCenter);
    } else if (r.ErrorReason != eerCancelled && r.ErrorReason != eerPattern) {
      r.ErrorReason = eerNoMatch;
    }
  }
  r.Set(esoFirstSearch, false);
  return true;
}

bool TKCustomHexEditor::FindAndReplace(TKEditSearchData& r, const TKPattern& pattern, const std::string& find,
                                       std::string repl, bool replace, std::int64_t pos, std::int64_t stop) {
  const bool backward = r.Has(esoBackward);
  const bool prompt = r.Has(esoPromptReplace) && OnReplaceText;
  const std::int64_t n = std::max<std::int64_t>(pattern.FixedLength(), 1), origin = pos;
  TKEditReplaceAction action = eraYes;
  bool found = false;
  std::int64_t told = 0;
  for (;;) {
    const TKMatch m = Scan(*document_, pattern, backward, pos, stop, origin);
    if (m.Pos == kScanCancelled) {
      r.ErrorReason = eerCancelled;
      break;
    }
    if (!m.Found()) break;
    const std::int64_t q = m.Pos;
    found = true;
    if (m.Cut && r.CutAt < 0) r.CutAt = q;
    selStart_ = {q, 0};
    selEnd_ = {q + m.Length, 0};
    if (!replace) break;
    if (prompt) {
      SelectionChanged(false, false);
      if (!CaretInView()) ExecuteCommand(ecScrollCenter);
      OnReplaceText(*this, find, repl, action);
    } else {
      action = eraYes;
    }
    if (action == eraCancel) break;
    if (action == eraYes || action == eraAll) {
      const bool done = repl.empty() ? ExecuteCommand(ecClearSelectedBytes) : ExecuteCommand(ecInsertString, &repl);
      // A replacement the editor refused (no edit area) would be found again forever.
      if (!done) break;
      selEnd_ = {q + std::int64_t(repl.size()), 0};
      AddUndoCaretPos(true);
      if (action == eraAll) r.Set(esoReplaceAll, true);
    }
    if (!r.Has(esoReplaceAll)) break;
    if (!TellProgressEvery(told, backward ? origin - q : q - origin, backward ? origin - stop : stop - origin)) {
      r.ErrorReason = eerCancelled;
      break;
    }
    const bool replaced = action != eraNo;
    const ScanRange next = backward ? BackwardLimit(r, q - 1, Bytes().Size(), n)
                                    : ForwardLimit(r, replaced ? q + std::int64_t(repl.size()) : q + 1, Bytes().Size(), n);
    if (backward ? next.pos < next.stop : next.pos >= next.stop) break;
    pos = next.pos;
    stop = next.stop;
  }
  return found;
}

bool TKCustomHexEditor::ReplaceAllForward(TKEditSearchData& r, const TKPattern& pattern, const std::string& repl,
                                          std::int64_t pos) {
  // Every match lies in bytes not yet touched: after a replacement the scan goes on after it.
  // The matches are found in the present bytes, the new sequence of pieces is built once, and the undo
  // list gets the very records that replacing the matches one by one would leave.
  const std::int64_t n = pattern.FixedLength(), len = std::int64_t(repl.size()), size = Bytes().Size();
  std::vector<std::int64_t> matches;
  std::int64_t delta = 0;
  const std::int64_t origin = pos;
  std::int64_t told = 0;
  for (;;) {
    // The range end of the record stays put while the bytes before it shift.
    const std::int64_t stop = std::min(r.Has(esoInRange) ? r.SelEnd - delta : size, size - n + 1);
    if (pos >= stop) break;
    const std::int64_t q = Scan(*document_, pattern, false, pos, stop, origin).Pos;
    if (q == kScanCancelled) {
      r.ErrorReason = eerCancelled;
      return false;
    }
    if (q < 0) break;
    matches.push_back(q);
    delta += len - n;
    pos = q + n;
    // Matches close together end each scan before it tells progress: told here too.
    if (!TellProgressEvery(told, pos - origin, stop - origin)) {
      r.ErrorReason = eerCancelled;
      return false;
    }
  }
  if (matches.empty()) return false;

  // Each match leaves an erasure, an insertion when there is something to put in, and a caret
  // record; the history keeps at most its limit of them.
  const TKHexHistory& history = document_->History();
  const std::size_t perMatch = len > 0 ? 3 : 2;
  selections_.MakeRoom(std::min(matches.size() * perMatch, std::size_t(history.Limit())), history);
  if (document_->ReplaceMatches(matches, n, repl) < 0) {
    r.ErrorReason = eerCancelled;
    return false;
  }
  // Undo comes back to the selections replacing one by one would have left: the match, the caret
  // where it was, the replacement.
  const std::size_t total = matches.size() * perMatch;
  const std::size_t kept = std::min(total, std::size_t(history.Position()));
  for (std::size_t k = 0; k < kept; ++k) {
    const std::size_t record = total - kept + k, i = record / perMatch, j = record % perMatch;
    const std::int64_t p = matches[i] + std::int64_t(i) * (len - n);
    const std::int64_t end = j == 0 ? p + n : j + 1 == perMatch ? p + len : p;
    selections_.Made(history.Item(history.Position() - std::int32_t(kept - k)).Serial,
                     {{p, 0}, {end, 0}, editArea_});
  }
  // The selection the last replacement leaves, as replacing one by one would.
  const std::int64_t last = matches.back() + std::int64_t(matches.size() - 1) * (len - n);
  selStart_ = {last, 0};
  selEnd_ = {last + len, 0};
  return true;
}

}  // namespace dhe
