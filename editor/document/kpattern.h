// What a search looks for, compiled once: text (exact or with a to z folded), hexadecimal digits
// with whole-byte and half-byte wildcards, or a regular expression over bytes (PCRE2, 8-bit, not
// UTF). Every kind searches the pieces of the data in place, without joining them: each run is
// scanned where it lies, and the few bytes around the seams between runs on their own, so a
// match that crosses a seam is found too. This is the one scanner over pieces.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/document/kbytesearch.h"
#include "editor/document/kpiecetable.h"
#include "platform/system/kerrors.h"

namespace dhe {

// A pattern that cannot be compiled: the text names the fault and where it is, and Position()
// is that place, 0-based, in the text the user typed (-1 when no one place is at fault).
class EKPatternError : public EKError {
 public:
  EKPatternError(const std::string& message, std::int64_t position) : EKError(message), position_(position) {}
  std::int64_t Position() const { return position_; }

 private:
  std::int64_t position_;
};

// Told how many bytes a scan has passed now and then; returning false stops the scan.
using TKScanProgress = std::function<bool(std::int64_t scanned)>;

// What a scan stopped by its progress returns.
constexpr std::int64_t kScanCancelled = -2;

// The longest match a regular expression finds whole; one still open at this many bytes is cut
// there (TKMatch::Cut), and the search goes on after it.
constexpr std::int64_t kLongestMatch = std::int64_t(16) << 20;

struct TKMatch {
  std::int64_t Pos = -1;
  std::int64_t Length = 0;
  // A regular expression's match that was still going on at kLongestMatch bytes.
  bool Cut = false;
  bool Found() const { return Pos >= 0; }
  friend bool operator==(const TKMatch&, const TKMatch&) = default;
};

// Bytes with some bits that may be anything: a byte b stands at i when (b & Mask[i]) == Value[i].
// The same contract as TKByteFinder; candidates are found by two of the best-known bytes at a
// time, then compared whole.
class TKMaskFinder {
 public:
  // values and masks are as long as each other; the values have no bits outside their masks.
  TKMaskFinder(std::string values, std::string masks);

  std::int64_t Forward(const std::uint8_t* data, std::int64_t size, std::int64_t from, std::int64_t stop) const;
  std::int64_t Backward(const std::uint8_t* data, std::int64_t size, std::int64_t from, std::int64_t stop) const;
  bool MatchAt(const std::uint8_t* data, std::int64_t q) const;
  std::int64_t Length() const { return std::int64_t(values_.size()); }

 private:
  std::string values_, masks_;
  std::int64_t a_ = 0, b_ = 0;  // the two bytes candidates are picked by
  bool anything_ = false;       // no bit known: every place matches
};

// Takes the matches a find-all scan finds, in order, a batch at a time: the scan's loop keeps
// them in a buffer of its own and calls out once per batch, not once per match.
class TKMatchSink {
 public:
  virtual void Take(const TKMatch* matches, std::size_t count) = 0;

 protected:
  ~TKMatchSink() = default;
};

// Collects matches and hands them to a sink a batch at a time; Flush hands over the rest.
class TKMatchBatch {
 public:
  explicit TKMatchBatch(TKMatchSink& sink) : sink_(sink) {}
  void Add(TKMatch m) {
    buffer_[size_++] = m;
    if (size_ == kSize) Flush();
  }
  void Flush() {
    if (size_) sink_.Take(buffer_, size_);
    size_ = 0;
  }

 private:
  static constexpr std::size_t kSize = 256;
  TKMatchSink& sink_;
  TKMatch buffer_[kSize];
  std::size_t size_ = 0;
};

struct TKRegexProgram;

// An immutable compiled pattern; copies share the compiled code and may search at the same time
// from different threads (each search has match data of its own).
class TKPattern {
 public:
  enum class TKKind { Text, Hex, Regex };

  // The bytes as given, exact or with a to z folded to A to Z. Throws EKPatternError when empty.
  static TKPattern Text(const std::string& bytes, bool caseSensitive);
  // Hexadecimal digits in either case, blanks and tabs between them dropped, two to a byte; "?"
  // is a digit that may be anything ("??" a whole byte, "4?" and "?D" half of one). Odd counts
  // follow DigitsToBytes: one digit alone is the byte's value, an odd last digit of three or
  // more is the high half of a last byte. Without a "?" this is the exact search of those bytes.
  // Throws EKPatternError at the first character that is none of these, or when there is no digit.
  static TKPattern Hex(const std::string& digits);
  // A Perl-compatible regular expression over bytes: \x00 to \xFF name bytes, "." is any byte
  // but a line feed, classes and case folding know ASCII only. A match is at least one byte
  // long: an expression that could match nothing somewhere is tried for something longer there.
  // Compiled to machine code where PCRE2 can. Throws EKPatternError with PCRE2's message.
  static TKPattern Regex(const std::string& expression, bool caseSensitive);

  TKKind Kind() const { return kind_; }
  // The length of every match, or -1 when matches vary in length (a regular expression).
  std::int64_t FixedLength() const;

  // The first match starting in [from, stop), reading past stop for its tail as far as it needs;
  // not found: Pos -1; stopped by progress: Pos kScanCancelled.
  TKMatch FindForward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                      const TKScanProgress& progress = {}) const;
  // The match starting last in [stop, from]; for a regular expression, the match PCRE2 prefers
  // at that start.
  TKMatch FindBackward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                       const TKScanProgress& progress = {}) const;
  // Every match starting in [from, stop), not overlapping (after a match the scan goes on at its
  // end), handed to sink in order. Returns where a scan of the following bytes should start
  // (stop, or the end of a last match reaching past it), or kScanCancelled when progress said
  // stop; the matches found before that have been handed over.
  std::int64_t FindAll(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop, TKMatchSink& sink,
                       const TKScanProgress& progress = {}) const;

 private:
  TKPattern() = default;
  // Scans go a window of this many bytes at a time, and tell progress after each.
  static constexpr std::int64_t kWindow = std::int64_t(16) << 20;

  TKMatch RegexForward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                       const TKScanProgress& progress) const;
  TKMatch RegexBackward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                        const TKScanProgress& progress) const;
  std::int64_t RegexFindAll(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop, TKMatchSink& sink,
                            const TKScanProgress& progress) const;

  TKKind kind_ = TKKind::Text;
  // One of these, by kind: exact or folded bytes, bytes with wildcards, an expression.
  std::shared_ptr<const TKByteFinder> bytes_;
  std::shared_ptr<const TKMaskFinder> mask_;
  std::shared_ptr<const TKRegexProgram> regex_;
};

}  // namespace dhe
