// Finding every match of a pattern in a document, a slice at a time so that the window stays
// live and the count can be watched while it runs; and the texts the list of matches shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kfindall.h"
#include "editor/document/khexdocument.h"
#include "editor/document/kpattern.h"

namespace app {

// The pattern the Find dialog's request stands for, compiled as a single search compiles it
// (dhe::SearchPattern). Throws EKPatternError, naming what is wrong and where, for a text that
// is no search.
dhe::TKPattern PatternOf(const std::string& text, bool hexDigits, bool regex, bool caseSensitive);

// The background of a listed match in every view of its document.
inline constexpr std::uint32_t kMatchTint = 0xFFA000;

// One find-all over a document, whose matches every view of it tints. It listens to the
// document: a change of the bytes stops a search still running and makes the list stale (a
// match the change made is not in it); the matches the change touched leave the list, those
// after it move with it.
class TFindAllRun final : private dhe::TKHexDocumentListener, private dhe::TKDecorationProvider {
 public:
  enum class TState { Running, Done, Cancelled, Stale, Failed };

  TFindAllRun(std::shared_ptr<dhe::TKHexDocument> document, dhe::TKPattern pattern);
  ~TFindAllRun() override;
  TFindAllRun(const TFindAllRun&) = delete;
  TFindAllRun& operator=(const TFindAllRun&) = delete;

  // Scans about sliceBytes more; false once there is nothing more to do. An error of the
  // pattern's (a regular expression's match limit) ends the run as Failed and goes on to the
  // caller, once.
  bool Step(std::int64_t sliceBytes);
  // Scans slices for about budget, each sized by how fast the last ones went, so that a caller
  // between events comes back in time whatever the pattern costs; false once there is nothing
  // more to do.
  bool RunFor(std::chrono::milliseconds budget);
  void Cancel();

  TState State() const { return state_; }
  bool Running() const { return state_ == TState::Running; }
  // Why a Failed run stopped.
  const std::string& Reason() const { return reason_; }
  const dhe::TKMatchList& Matches() const { return matches_; }
  dhe::TKMatchList& Matches() { return matches_; }
  const dhe::TKHexDocument& Document() const { return *document_; }
  const std::shared_ptr<dhe::TKHexDocument>& SharedDocument() const { return document_; }
  // How far the scan has come, of how many bytes.
  std::int64_t Scanned() const { return next_; }
  std::int64_t Total() const { return total_; }

 private:
  void DocumentChanged(const dhe::TKByteChange& change, bool replaced) override;
  void TintsIn(std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints) const override;

  std::shared_ptr<dhe::TKHexDocument> document_;
  dhe::TKPattern pattern_;
  dhe::TKMatchList matches_;
  std::int64_t next_ = 0;
  std::int64_t total_ = 0;
  TState state_ = TState::Running;
  std::string reason_;
  std::int64_t slice_ = std::int64_t(1) << 20;
};

// 1234567 -> "1,234,567".
std::string GroupThousands(std::int64_t value);

// The line over the list: "Searching... 1,234 matches", "3 matches", "No matches", "more than
// 1,000,000 matches; the first 1,000,000 shown" (with the true count), and what happened.
std::string FindAllSummary(const TFindAllRun& run);

// A match with a few bytes either side, as hexadecimal digits and as text, the match itself
// between brackets: "41 42 [4D 5A] 43", "AB[MZ]C". At most shown bytes of the match appear; a
// match cut short ends in "..." with nothing after it.
struct TMatchContext {
  std::string Hex;
  std::string Text;
};
TMatchContext MatchContext(const dhe::TKHexDocument& document, dhe::TKMatch match, std::int64_t around = 4,
                           std::int64_t shown = 16);

}  // namespace app
