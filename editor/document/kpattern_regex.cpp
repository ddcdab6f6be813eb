// Regular expressions over the pieces of the data, without joining them. Each run is matched in
// place, with the bytes before it in its store as the context a lookbehind or ^ may look at, and
// PCRE2's hard partial matching tells where a match might go on past the run's end: from there
// the match is taken on in place as far as its piece reaches, and across seams in bytes gathered
// into a buffer, growing, until the match completes or fails. The whole
// document is one subject: ^ holds only at its first byte, $ and \z only at its last (a hard
// partial match takes the end of every other subject for a place where more bytes follow).
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/document/kpattern.h"

namespace dhe {

struct TKRegexProgram {
  struct Free {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
  };
  std::unique_ptr<pcre2_code, Free> Code;
  // The bytes before a start that matching may look at: twice the longest lookbehind, so that
  // one lookbehind inside another sees them too, and at least one for \b, \B and a ^ after a
  // line feed.
  std::int64_t Context = 1;
};

namespace {

// The first gathering around a seam or a partial match, before it doubles.
constexpr std::int64_t kFirstGathered = 1024;

std::string ErrorMessage(int code) {
  PCRE2_UCHAR text[256];
  const int n = pcre2_get_error_message(code, text, sizeof text);
  return n > 0 ? std::string(reinterpret_cast<const char*>(text), std::size_t(n)) : "unknown error";
}

// One search's matching state over the pieces: its own match data, and the buffer bytes are
// gathered into where a match crosses a seam between pieces.
class TKRegexScan {
 public:
  // between is asked between two rounds of a match that keeps growing, with no new place
  // reached; false stops the search.
  TKRegexScan(const TKRegexProgram& program, const TKPieceTable& bytes, std::function<bool()> between = {})
      : program_(program), bytes_(bytes), size_(bytes.Size()), between_(std::move(between)),
        data_(pcre2_match_data_create_from_pattern(program.Code.get(), nullptr)) {
    if (!data_) throw EKOutOfMemory();
  }

  // The first match starting in [pos, stop), or none; Pos kScanCancelled when between said stop.
  TKMatch Next(std::int64_t pos, std::int64_t stop) {
    stop = std::min(stop, size_);
    pos = std::max<std::int64_t>(pos, 0);
    const std::int64_t context = program_.Context;
    while (pos < stop) {
      TKMatch found;
      std::int64_t openAt = -1;
      std::int64_t scanned = stop;
      bytes_.ForEachRun(pos, stop, [&](const TKPiece& piece, std::int64_t offset, std::int64_t length, std::int64_t at) {
        const std::int64_t before = std::min(offset, context), subjectStart = at - before, subjectEnd = at + length;
        // The run's piece holds too few bytes before it: the seam is matched in gathered bytes.
        if (before < context && subjectStart > 0) {
          openAt = at;
          return false;
        }
        const int rc = Match(piece.Bytes() + offset - before, before + length, before, subjectStart > 0,
                             subjectEnd < size_, PCRE2_PARTIAL_HARD);
        if (rc == PCRE2_ERROR_NOMATCH) return true;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_.get());
        if (rc == PCRE2_ERROR_PARTIAL)
          openAt = std::max(subjectStart + std::int64_t(pcre2_get_startchar(data_.get())), at);
        else
          found = {subjectStart + std::int64_t(ov[0]), std::int64_t(ov[1] - ov[0])};
        return false;
      });
      if (found.Found()) return found;
      if (openAt < 0) return {};
      scanned = Extend(openAt, stop, found);
      if (found.Pos == kScanCancelled) return found;
      if (found.Found()) return found.Pos < stop ? found : TKMatch{};
      pos = scanned;
    }
    return {};
  }

 private:
  int Match(const std::uint8_t* subject, std::int64_t length, std::int64_t start, bool notFirst, bool more,
            std::uint32_t partial) {
    const std::uint32_t options = PCRE2_NOTEMPTY | (notFirst ? PCRE2_NOTBOL : 0u) | (more ? partial : 0u);
    int rc = pcre2_match(program_.Code.get(), subject, PCRE2_SIZE(length), PCRE2_SIZE(start), options, data_.get(),
                         nullptr);
    // The machine code's stack is small; the interpreter keeps its own on the heap.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
      rc = pcre2_match(program_.Code.get(), subject, PCRE2_SIZE(length), PCRE2_SIZE(start), options | PCRE2_NO_JIT,
                       data_.get(), nullptr);
    if (rc < 0 && rc != PCRE2_ERROR_NOMATCH && rc != PCRE2_ERROR_PARTIAL)
      throw EKPatternError("Regular expression error: " + ErrorMessage(rc), -1);
    return rc;
  }

  // The bytes [lo, hi) in one block: in place where one piece holds them, else gathered.
  const std::uint8_t* Block(std::int64_t lo, std::int64_t hi) {
    const std::uint8_t* inPlace = nullptr;
    bytes_.ForEachRun(lo, hi, [&](const TKPiece& piece, std::int64_t offset, std::int64_t length, std::int64_t) {
      if (length == hi - lo) inPlace = piece.Bytes() + offset;
      return false;
    });
    if (inPlace) return inPlace;
    gathered_.resize(std::size_t(hi - lo));
    bytes_.Read(lo, hi, gathered_.data());
    return gathered_.data();
  }

  // Where the piece holding pos ends.
  std::int64_t PieceEnd(std::int64_t pos) const {
    std::int64_t end = size_;
    bytes_.ForEachRun(pos, size_, [&](const TKPiece&, std::int64_t, std::int64_t length, std::int64_t at) {
      end = at + length;
      return false;
    });
    return end;
  }

  // Matches from q on while a match might go on past the bytes matched: in place as far as q's
  // piece reaches, then in gathered bytes, twice as many each round, up to kLongestMatch past the
  // place a match opens. Sets found to a match, or returns where scanning in place goes on: no
  // match starts in [q, that place). The round that reaches kLongestMatch takes what matches
  // within those bytes (soft partial matching): a match that runs to their end is flagged Cut;
  // a match still open from q with nothing in it matching means no match starts there. Either
  // way the scan goes on after them, never a byte after the start (that would cost the long
  // match again for every one of its bytes).
  std::int64_t Extend(std::int64_t q, std::int64_t stop, TKMatch& found) {
    const std::int64_t context = program_.Context;
    std::int64_t want = std::max(kFirstGathered, 2 * context);
    for (bool first = true;; first = false) {
      if (!first && between_ && !between_()) {
        found = {kScanCancelled, 0};
        return stop;
      }
      const std::int64_t lo = std::max<std::int64_t>(q - context, 0);
      const std::int64_t reach = std::min(PieceEnd(lo), q + kLongestMatch);
      const std::int64_t hi = std::min(size_, std::max(reach, q + want));
      const bool more = hi < size_, longest = more && hi - q >= kLongestMatch;
      const std::uint8_t* subject = Block(lo, hi);
      const int rc = Match(subject, hi - lo, q - lo, lo > 0, more, longest ? PCRE2_PARTIAL_SOFT : PCRE2_PARTIAL_HARD);
      if (rc == PCRE2_ERROR_NOMATCH) return hi;
      const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_.get());
      if (rc != PCRE2_ERROR_PARTIAL) {
        found = {lo + std::int64_t(ov[0]), std::int64_t(ov[1] - ov[0]), longest && lo + std::int64_t(ov[1]) == hi};
        return found.Pos + found.Length;
      }
      const std::int64_t open = std::max(lo + std::int64_t(pcre2_get_startchar(data_.get())), q);
      if (open >= stop) return open;
      if (longest && open == q) return hi;
      want = std::min(std::max(2 * (hi - open), kFirstGathered), kLongestMatch);
      q = open;
    }
  }

  const TKRegexProgram& program_;
  const TKPieceTable& bytes_;
  const std::int64_t size_;
  std::function<bool()> between_;
  struct FreeData {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
  };
  std::unique_ptr<pcre2_match_data, FreeData> data_;
  std::vector<std::uint8_t> gathered_;
};

}  // namespace

TKPattern TKPattern::Regex(const std::string& expression, bool caseSensitive) {
  if (expression.empty()) throw EKPatternError("Nothing to find", 0);
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Bytes are bytes: no UTF, and a (*UTF) in the expression is refused.
  const std::uint32_t options = PCRE2_NEVER_UTF | (caseSensitive ? 0u : PCRE2_CASELESS);
  auto program = std::make_shared<TKRegexProgram>();
  program->Code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(), options,
                                    &error, &offset, nullptr));
  if (!program->Code)
    throw EKPatternError("Regular expression error at position " + std::to_string(offset) + ": " + ErrorMessage(error),
                         std::int64_t(offset));
  // Machine code for whole and for partial matches, where PCRE2 has it; the interpreter otherwise.
  pcre2_jit_compile(program->Code.get(), PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD | PCRE2_JIT_PARTIAL_SOFT);
  std::uint32_t lookbehind = 0;
  pcre2_pattern_info(program->Code.get(), PCRE2_INFO_MAXLOOKBEHIND, &lookbehind);
  program->Context = std::max<std::int64_t>(1, 2 * std::int64_t(lookbehind));
  TKPattern p;
  p.kind_ = TKKind::Regex;
  p.regex_ = std::move(program);
  return p;
}

// A regular expression tells progress a window of this many bytes at a time: at the speed of the
// slowest expressions the event loop still comes round often.
constexpr std::int64_t kRegexWindow = std::int64_t(4) << 20;

TKMatch TKPattern::RegexForward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                                const TKScanProgress& progress) const {
  from = std::max<std::int64_t>(from, 0);
  stop = std::min(stop, bytes.Size());
  std::int64_t done = 0;
  TKRegexScan scan(*regex_, bytes, [&] { return !progress || progress(done); });
  for (std::int64_t at = from; at < stop; at += kRegexWindow) {
    const std::int64_t windowStop = std::min(stop, at + kRegexWindow);
    const TKMatch m = scan.Next(at, windowStop);
    if (m.Found() || m.Pos == kScanCancelled) return m;
    done = windowStop - from;
    if (progress && !progress(done)) return {kScanCancelled, 0};
  }
  return {};
}

TKMatch TKPattern::RegexBackward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                                 const TKScanProgress& progress) const {
  from = std::min(from, bytes.Size() - 1);
  stop = std::max<std::int64_t>(stop, 0);
  std::int64_t done = 0;
  TKRegexScan scan(*regex_, bytes, [&] { return !progress || progress(done); });
  // Windows from the back, small first (a match is often near) and doubling; in each, every
  // place a match starts is found going forward, and the last one is it.
  std::int64_t width = 4096;
  for (std::int64_t hi = from + 1; hi > stop; width = std::min(2 * width, kRegexWindow)) {
    const std::int64_t lo = std::max(stop, hi - width);
    TKMatch last;
    for (std::int64_t p = lo;;) {
      const TKMatch m = scan.Next(p, hi);
      if (m.Pos == kScanCancelled) return m;
      if (!m.Found()) break;
      last = m;
      p = m.Pos + 1;
    }
    if (last.Found()) return last;
    done = from + 1 - lo;
    if (progress && !progress(done)) return {kScanCancelled, 0};
    hi = lo;
  }
  return {};
}

std::int64_t TKPattern::RegexFindAll(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                                     TKMatchSink& sink, const TKScanProgress& progress) const {
  TKMatchBatch batch(sink);
  from = std::max<std::int64_t>(from, 0);
  const std::int64_t end = std::min(stop, bytes.Size());
  std::int64_t resume = std::max(from, stop);
  std::int64_t done = 0;
  TKRegexScan scan(*regex_, bytes, [&] { return !progress || progress(done); });
  std::int64_t windowEnd = std::min(end, from + kRegexWindow);
  for (std::int64_t pos = from; pos < end;) {
    const TKMatch m = scan.Next(pos, windowEnd);
    if (m.Pos == kScanCancelled) {
      batch.Flush();
      return kScanCancelled;
    }
    if (m.Found()) {
      batch.Add(m);
      pos = m.Pos + m.Length;
      resume = std::max(resume, pos);
    } else {
      pos = windowEnd;
    }
    if (pos >= windowEnd) {
      done = std::min(pos, end) - from;
      if (progress && !progress(done)) {
        batch.Flush();
        return kScanCancelled;
      }
      windowEnd = std::min(end, pos + kRegexWindow);
    }
  }
  batch.Flush();
  return resume;
}

}  // namespace dhe
