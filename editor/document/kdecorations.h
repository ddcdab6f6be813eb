// Decorations of a document's bytes: tints over ranges, and the text a pointer resting on a byte
// shows. Providers (the marks, a find-all's matches, the differences of a comparison, the fields
// of a parsed structure) register with the document; every view asks them for the bytes it
// paints. A new kind of decoration is a new provider: neither the view nor the window changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dhe {

// A range of bytes painted on a background of its own colour, blended into the area's.
struct TKTint {
  std::int64_t Start = 0;
  std::int64_t End = 0;   // one past the last byte
  std::uint32_t Rgb = 0;  // 0xRRGGBB
};

class TKDecorationProvider {
 public:
  virtual ~TKDecorationProvider() = default;
  // Adds the tints that overlap the bytes [from, to).
  virtual void TintsIn(std::int64_t from, std::int64_t to, std::vector<TKTint>& tints) const = 0;
  // What a pointer resting on the byte at index shows, or nothing.
  virtual std::string HintAt(std::int64_t index) const {
    (void)index;
    return {};
  }
};

// The layers providers take: a higher one paints over a lower one.
enum class TKDecorationLayer : std::uint8_t { Marks = 10, Differences = 20, Structure = 30, Matches = 40 };

// The providers of one document in their layers, lowest first; in one layer, in the order they came.
class TKDecorations {
 public:
  void Add(TKDecorationProvider& provider, TKDecorationLayer layer);
  void Remove(const TKDecorationProvider& provider);
  bool Empty() const { return providers_.empty(); }

  // Every provider's tints among the bytes [from, to), lowest layer first, so that a later tint
  // of a byte is the one to paint.
  void TintsIn(std::int64_t from, std::int64_t to, std::vector<TKTint>& tints) const;
  // Every provider's hint at the byte, one per line, the highest layer first.
  std::string HintAt(std::int64_t index) const;

 private:
  struct TEntry {
    TKDecorationProvider* Provider;
    TKDecorationLayer Layer;
  };
  std::vector<TEntry> providers_;
};

}  // namespace dhe
