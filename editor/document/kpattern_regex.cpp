// Regular expressions over the pieces of the data, without joining them. Each run is matched in
// place, with the bytes before it in its store as the context a lookbehind or ^ may look at, and
// PCRE2's hard partial matching tells where a match might go on past the run's end: from there
// the bytes are gathered into a buffer, growing, until the match completes or fails. The whole
// document is one subject: ^ holds only at its first byte, $ and \z only at its last (a hard
// partial match takes the end of every other subject for a place where more bytes follow).
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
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

// A match that is still open at this many bytes past the place it started is not found: the
// gathered buffer stops growing, and the scan goes on from the byte after that start (so such a
// pattern may then find a shorter match inside the long one). Nothing fails; the memory stays
// bounded whatever the expression and the data.
constexpr std::int64_t kLongestGathered = std::int64_t(1) << 20;
// The first gathering around a seam or a partial match, before it doubles.
constexpr std::int64_t kFirstGathered = 1024;

std::string ErrorMessage(int code) {
  PCRE2_UCHAR text[256];
  const int n = pcre2_get_error_message(code, text, sizeof text);
  return n > 0 ? std::string(reinterpret_cast<const char*>(text), std::size_t(n)) : "unknown error";
}

// One search's matching state over the pieces: its own match data, and the buffer bytes are
// gathered into.
class TKRegexScan {
 public:
  TKRegexScan(const TKRegexProgram& program, const TKPieceTable& bytes)
      : program_(program), bytes_(bytes), size_(bytes.Size()),
        data_(pcre2_match_data_create_from_pattern(program.Code.get(), nullptr)) {
    if (!data_) throw EKOutOfMemory();
  }

  // The first match starting in [pos, stop), or none.
  TKMatch Next(std::int64_t pos, std::int64_t stop) {
    stop = std::min(stop, size_);
    pos = std::max<std::int64_t>(pos, 0);
    const std::int64_t context = program_.Context;
    while (pos < stop) {
      TKMatch found;
      std::int64_t gatherAt = -1;
      bytes_.ForEachRun(pos, stop, [&](const TKPiece& piece, std::int64_t offset, std::int64_t length, std::int64_t at) {
        const std::int64_t before = std::min(offset, context), subjectStart = at - before, subjectEnd = at + length;
        // The run's store holds too few bytes before it: the seam is matched in a buffer.
        if (before < context && subjectStart > 0) {
          gatherAt = at;
          return false;
        }
        const bool more = subjectEnd < size_;
        const int rc = Match(piece.Bytes() + offset - before, before + length, before, subjectStart > 0, more);
        if (rc == PCRE2_ERROR_NOMATCH) return true;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_.get());
        const std::int64_t s = subjectStart + std::int64_t(ov[0]), e = subjectStart + std::int64_t(ov[1]);
        if (rc == PCRE2_ERROR_PARTIAL)
          gatherAt = std::max(subjectStart + std::int64_t(pcre2_get_startchar(data_.get())), at);
        else
          found = {s, e - s};
        return false;
      });
      if (found.Found()) return found;
      if (gatherAt < 0 || gatherAt >= stop) return {};
      const std::int64_t resume = Gather(gatherAt, stop, found);
      if (found.Found()) return found.Pos < stop ? found : TKMatch{};
      pos = resume;
    }
    return {};
  }

 private:
  int Match(const std::uint8_t* subject, std::int64_t length, std::int64_t start, bool notFirst, bool more) {
    const std::uint32_t options =
        PCRE2_NOTEMPTY | (notFirst ? PCRE2_NOTBOL : 0u) | (more ? PCRE2_PARTIAL_HARD : 0u);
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

  // Matches from q on in gathered bytes, more each time while a match might go on past them.
  // Sets found to a match, or returns where scanning in place goes on: no match starts in
  // [q, that place).
  std::int64_t Gather(std::int64_t q, std::int64_t stop, TKMatch& found) {
    std::int64_t want = std::max(kFirstGathered, 2 * program_.Context);
    for (;;) {
      const std::int64_t lo = std::max<std::int64_t>(q - program_.Context, 0), hi = std::min(size_, q + want);
      gathered_.resize(std::size_t(hi - lo));
      bytes_.Read(lo, hi, gathered_.data());
      const bool more = hi < size_;
      const int rc = Match(gathered_.data(), hi - lo, q - lo, lo > 0, more);
      if (rc == PCRE2_ERROR_NOMATCH) return hi;
      const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_.get());
      const std::int64_t s = lo + std::int64_t(ov[0]), e = lo + std::int64_t(ov[1]);
      if (rc != PCRE2_ERROR_PARTIAL) {
        found = {s, e - s};
        return e;
      }
      const std::int64_t open = std::max(lo + std::int64_t(pcre2_get_startchar(data_.get())), q);
      if (open >= stop) return stop;
      if (hi - open >= kLongestGathered) return open + 1;
      want = std::min(std::max(2 * (hi - open), kFirstGathered), kLongestGathered);
      q = open;
    }
  }

  const TKRegexProgram& program_;
  const TKPieceTable& bytes_;
  const std::int64_t size_;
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
  pcre2_jit_compile(program->Code.get(), PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD);
  std::uint32_t lookbehind = 0;
  pcre2_pattern_info(program->Code.get(), PCRE2_INFO_MAXLOOKBEHIND, &lookbehind);
  program->Context = std::max<std::int64_t>(1, 2 * std::int64_t(lookbehind));
  TKPattern p;
  p.kind_ = TKKind::Regex;
  p.regex_ = std::move(program);
  return p;
}

TKMatch TKPattern::RegexForward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                                const TKScanProgress& progress) const {
  TKRegexScan scan(*regex_, bytes);
  from = std::max<std::int64_t>(from, 0);
  stop = std::min(stop, bytes.Size());
  for (std::int64_t at = from; at < stop; at += kWindow) {
    const std::int64_t windowStop = std::min(stop, at + kWindow);
    const TKMatch m = scan.Next(at, windowStop);
    if (m.Found()) return m;
    if (progress && !progress(windowStop - from)) return {kScanCancelled, 0};
  }
  return {};
}

TKMatch TKPattern::RegexBackward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                                 const TKScanProgress& progress) const {
  TKRegexScan scan(*regex_, bytes);
  from = std::min(from, bytes.Size() - 1);
  stop = std::max<std::int64_t>(stop, 0);
  // Windows from the back, small first (a match is often near) and doubling; in each, every
  // place a match starts is found going forward, and the last one is it.
  std::int64_t width = 4096;
  for (std::int64_t hi = from + 1; hi > stop; width = std::min(2 * width, kWindow)) {
    const std::int64_t lo = std::max(stop, hi - width);
    TKMatch last;
    for (std::int64_t p = lo;;) {
      const TKMatch m = scan.Next(p, hi);
      if (!m.Found()) break;
      last = m;
      p = m.Pos + 1;
    }
    if (last.Found()) return last;
    if (progress && !progress(from + 1 - lo)) return {kScanCancelled, 0};
    hi = lo;
  }
  return {};
}

std::int64_t TKPattern::RegexFindAll(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                                     TKMatchSink& sink, const TKScanProgress& progress) const {
  TKRegexScan scan(*regex_, bytes);
  TKMatchBatch batch(sink);
  from = std::max<std::int64_t>(from, 0);
  const std::int64_t end = std::min(stop, bytes.Size());
  std::int64_t resume = std::max(from, stop);
  std::int64_t windowEnd = std::min(end, from + kWindow);
  for (std::int64_t pos = from; pos < end;) {
    const TKMatch m = scan.Next(pos, windowEnd);
    if (m.Found()) {
      batch.Add(m);
      pos = m.Pos + m.Length;
      resume = std::max(resume, pos);
    } else {
      pos = windowEnd;
    }
    if (pos >= windowEnd) {
      if (progress && !progress(std::min(pos, end) - from)) {
        batch.Flush();
        return kScanCancelled;
      }
      windowEnd = std::min(end, pos + kWindow);
    }
  }
  batch.Flush();
  return resume;
}

}  // namespace dhe
