// Patterns (text, hexadecimal digits with wildcards, regular expressions) searched over pieces
// cut at random, against plain matchers over one flat copy of the bytes; the byte finder's wide
// steps; find all, its list and its slices; and the messages of malformed patterns.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editor/document/kbytesearch.h"
#include "editor/document/kfindall.h"
#include "editor/document/kpattern.h"

namespace {

using dhe::TKMatch;
using dhe::TKPattern;
using dhe::TKPieceTable;

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// A table holding text in pieces of random lengths: mostly 1 to 6 bytes, so that most matches
// cross seams, now and then a long one, so that runs are matched in place too. Neighbouring
// pieces lie in different stores and never join.
TKPieceTable RandomLayout(const std::string& text, std::mt19937& rng) {
  TKPieceTable t;
  std::size_t at = 0;
  for (int i = 0; at < text.size(); ++i) {
    const std::size_t want = rng() % 8 == 0 ? 20 + rng() % 200 : 1 + rng() % 6;
    const std::size_t n = std::min(text.size() - at, want);
    const dhe::TKPieceList list =
        i % 2 ? t.Append(Bytes(text) + at, std::int64_t(n))
              : dhe::TKPieceList{{{dhe::TKOwnedStore::Copy(Bytes(text) + at, std::int64_t(n)), 0, std::int64_t(n)}},
                                 std::int64_t(n)};
    t.Reserve(list.Pieces.size() + 2);
    t.Insert(std::int64_t(at), list);
    at += n;
  }
  return t;
}

TKPieceTable OnePiece(const std::string& text) {
  TKPieceTable t;
  t.Assign(dhe::TKOwnedStore::Copy(Bytes(text), std::int64_t(text.size())));
  return t;
}

std::string RandomText(std::mt19937& rng, std::size_t n, const std::string& alphabet) {
  std::string s(n, ' ');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

// ---- Plain matchers over one flat string ----

// Whether the pattern matches at q, and how long: fixed bytes compared one by one, or PCRE2's
// interpreter anchored at q over the whole string.
class Reference {
 public:
  virtual ~Reference() = default;
  virtual std::int64_t LengthAt(const std::string& s, std::int64_t q) const = 0;  // -1: none

  TKMatch Forward(const std::string& s, std::int64_t from, std::int64_t stop) const {
    for (std::int64_t q = std::max<std::int64_t>(from, 0); q < std::min<std::int64_t>(stop, std::int64_t(s.size())); ++q)
      if (const std::int64_t n = LengthAt(s, q); n > 0) return {q, n};
    return {};
  }
  TKMatch Backward(const std::string& s, std::int64_t from, std::int64_t stop) const {
    for (std::int64_t q = std::min<std::int64_t>(from, std::int64_t(s.size()) - 1); q >= std::max<std::int64_t>(stop, 0); --q)
      if (const std::int64_t n = LengthAt(s, q); n > 0) return {q, n};
    return {};
  }
  std::vector<TKMatch> All(const std::string& s, std::int64_t from, std::int64_t stop) const {
    std::vector<TKMatch> all;
    for (TKMatch m = Forward(s, from, stop); m.Found(); m = Forward(s, m.Pos + m.Length, stop)) all.push_back(m);
    return all;
  }
};

class FixedReference : public Reference {
 public:
  FixedReference(std::string values, std::string masks) : values_(std::move(values)), masks_(std::move(masks)) {}
  std::int64_t LengthAt(const std::string& s, std::int64_t q) const override {
    const std::size_t n = values_.size();
    if (std::size_t(q) + n > s.size()) return -1;
    for (std::size_t i = 0; i < n; ++i)
      if ((std::uint8_t(s[std::size_t(q) + i]) & std::uint8_t(masks_[i])) != std::uint8_t(values_[i])) return -1;
    return std::int64_t(n);
  }

 private:
  std::string values_, masks_;
};

// Text folded a to z to A to Z: both sides folded, then compared exactly.
class FoldedReference : public Reference {
 public:
  explicit FoldedReference(const std::string& text) : exact_(Fold(text), std::string(text.size(), '\xFF')) {}
  std::int64_t LengthAt(const std::string& s, std::int64_t q) const override { return exact_.LengthAt(Fold(s), q); }
  static std::string Fold(std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
  }

 private:
  FixedReference exact_;
};

class RegexReference : public Reference {
 public:
  RegexReference(const std::string& expression, bool caseSensitive) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                          caseSensitive ? 0 : PCRE2_CASELESS, &error, &offset, nullptr);
    data_ = code_ ? pcre2_match_data_create_from_pattern(code_, nullptr) : nullptr;
  }
  ~RegexReference() override {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
  }
  RegexReference(const RegexReference&) = delete;
  RegexReference& operator=(const RegexReference&) = delete;
  std::int64_t LengthAt(const std::string& s, std::int64_t q) const override {
    const int rc = pcre2_match(code_, Bytes(s), s.size(), PCRE2_SIZE(q), PCRE2_ANCHORED | PCRE2_NOTEMPTY, data_, nullptr);
    if (rc < 0) return -1;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    return std::int64_t(ov[1] - ov[0]);
  }

 private:
  pcre2_code* code_ = nullptr;
  pcre2_match_data* data_ = nullptr;
};

struct Collect : dhe::TKMatchSink {
  void Take(const TKMatch* m, std::size_t n) override { all.insert(all.end(), m, m + n); }
  std::vector<TKMatch> all;
};

// ---- Every kind against its plain matcher ----

struct Case {
  const char* name;
  std::function<TKPattern()> make;
  std::function<std::unique_ptr<Reference>()> reference;
  std::string alphabet;
};

std::vector<Case> Cases() {
  const auto text = [](std::string t, bool exact) {
    return [t, exact] { return TKPattern::Text(t, exact); };
  };
  const auto hex = [](std::string t) { return [t] { return TKPattern::Hex(t); }; };
  const auto fixed = [](std::string values, std::string masks) {
    return [values, masks]() -> std::unique_ptr<Reference> { return std::make_unique<FixedReference>(values, masks); };
  };
  const auto regex = [](std::string e, bool exact = true) { return [e, exact] { return TKPattern::Regex(e, exact); }; };
  const auto pcre = [](std::string e, bool exact = true) {
    return [e, exact]() -> std::unique_ptr<Reference> { return std::make_unique<RegexReference>(e, exact); };
  };
  const std::string ab = "abAB", bytes = std::string("ab\n\0\xFF", 5), words = "ab b\nA";
  const std::string full(6, '\xFF');
  return {
      {"text exact", text("aBa", true), fixed("aBa", "\xFF\xFF\xFF"), ab},
      {"text folded", text("aBa", false),
       []() -> std::unique_ptr<Reference> { return std::make_unique<FoldedReference>("aBa"); }, ab},
      {"text with zero bytes", text(std::string("\0\xFF\0", 3), true),
       fixed(std::string("\0\xFF\0", 3), "\xFF\xFF\xFF"), bytes},
      {"plain hex", hex("61 62 0a"), fixed("ab\n", "\xFF\xFF\xFF"), bytes},
      {"whole-byte wildcards", hex("61 ?? ?? 62"), fixed(std::string("a\0\0b", 4), std::string("\xFF\0\0\xFF", 4)), bytes},
      {"high half known", hex("6? 62"), fixed("`b", "\xF0\xFF"), ab},
      {"low half known", hex("?1 ?2"), fixed("\x01\x02", "\x0F\x0F"), ab},
      {"nothing known", hex("?? ??"), fixed(std::string("\0\0", 2), std::string("\0\0", 2)), ab},
      {"a header with a gap", hex("4D 5A ?? ?? 50 45"),
       fixed(std::string("MZ\0\0PE", 6), std::string("\xFF\xFF\0\0\xFF\xFF", 6)), "MZPEab"},
      {"literal", regex("aba"), pcre("aba"), ab},
      {"literal folded", regex("aBa", false), pcre("aBa", false), ab},
      {"class run", regex("a[b\\n]+a"), pcre("a[b\\n]+a"), bytes},
      {"alternation", regex("ab|ba|\\xFF\\x00"), pcre("ab|ba|\\xFF\\x00"), bytes},
      {"zero bytes", regex("\\x00+"), pcre("\\x00+"), bytes},
      {"any byte but a line feed", regex("a.{2}b"), pcre("a.{2}b"), bytes},
      {"any byte", regex("(?s)a.{3,9}b"), pcre("(?s)a.{3,9}b"), bytes},
      {"lazy", regex("a.*?b"), pcre("a.*?b"), bytes},
      {"greedy to the last", regex("a[^\\n]*b"), pcre("a[^\\n]*b"), bytes},
      {"may match nothing", regex("a*"), pcre("a*"), bytes},
      {"may match nothing, then more", regex("b?a?"), pcre("b?a?"), bytes},
      {"start of the data", regex("^a+"), pcre("^a+"), bytes},
      {"\\A", regex("\\Aab"), pcre("\\Aab"), ab},
      {"end of the data", regex("b$"), pcre("b$"), bytes},
      {"\\z and \\Z", regex("a\\z|b\\Z"), pcre("a\\z|b\\Z"), bytes},
      {"line starts", regex("(?m)^b+"), pcre("(?m)^b+"), bytes},
      {"line ends", regex("(?m)a$"), pcre("(?m)a$"), bytes},
      {"lookbehind", regex("(?<=b\\n)a+"), pcre("(?<=b\\n)a+"), bytes},
      {"negative lookbehind", regex("(?<!a)b"), pcre("(?<!a)b"), bytes},
      {"lookbehind in lookbehind", regex("(?<=a(?<=ba)b)a"), pcre("(?<=a(?<=ba)b)a"), "ab"},
      {"lookahead", regex("ab(?=\\n)"), pcre("ab(?=\\n)"), bytes},
      {"word boundaries", regex("\\bab\\b"), pcre("\\bab\\b"), words},
      {"word boundaries folded", regex("\\bAB?\\B", false), pcre("\\bAB?\\B", false), words},
      {"high bytes", regex("[\\x80-\\xFF]{2}"), pcre("[\\x80-\\xFF]{2}"), bytes},
  };
}

TEST(ByteFinder, FindsAcrossTheWideStepsAndTheirEdges) {
  // Matches at every offset around 16-byte blocks, both ways, exact and folded.
  for (std::int64_t size : {1, 15, 16, 17, 33, 64, 100}) {
    for (std::int64_t at = 0; at + 3 <= size; ++at) {
      std::vector<std::uint8_t> data(std::size_t(size), 'x');
      data[std::size_t(at)] = 'q';
      data[std::size_t(at + 1)] = 'r';
      data[std::size_t(at + 2)] = 's';
      const dhe::TKByteFinder exact("qrs", true), folded("QRS", false);
      EXPECT_EQ(exact.Forward(data.data(), size, 0, size), at);
      EXPECT_EQ(folded.Forward(data.data(), size, 0, size), at);
      EXPECT_EQ(exact.Backward(data.data(), size, size, 0), at);
      EXPECT_EQ(folded.Backward(data.data(), size, size, 0), at);
      EXPECT_EQ(exact.Forward(data.data(), size, at + 1, size), -1);
      EXPECT_EQ(exact.Forward(data.data(), size, 0, at), -1);  // candidates below the stop only
      EXPECT_EQ(exact.Backward(data.data(), size, at - 1, 0), -1);
      EXPECT_EQ(exact.Backward(data.data(), size, size, at + 1), -1);
    }
  }
}

TEST(Pattern, AgreesWithAPlainMatcherOverRandomPieces) {
  std::mt19937 rng(11);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const TKPattern pattern = c.make();
    const std::unique_ptr<Reference> ref = c.reference();
    for (int round = 0; round < 12; ++round) {
      const std::string text = RandomText(rng, 100 + rng() % 400, c.alphabet);
      const TKPieceTable t = round == 0 ? OnePiece(text) : RandomLayout(text, rng);
      const std::int64_t size = std::int64_t(text.size());
      for (int probe = 0; probe < 8; ++probe) {
        std::int64_t a = rng() % (size + 1), b = rng() % (size + 1);
        if (probe == 0) a = 0, b = size;
        const std::int64_t lo = std::min(a, b), hi = std::max(a, b);
        ASSERT_EQ(pattern.FindForward(t, lo, hi), ref->Forward(text, lo, hi)) << "round " << round << " " << lo << ".." << hi;
        ASSERT_EQ(pattern.FindBackward(t, hi, lo), ref->Backward(text, hi, lo)) << "round " << round << " " << hi << ".." << lo;
        Collect all;
        const std::int64_t next = pattern.FindAll(t, lo, hi, all);
        const std::vector<TKMatch> expected = ref->All(text, lo, hi);
        ASSERT_EQ(all.all, expected) << "round " << round << " " << lo << ".." << hi;
        EXPECT_EQ(next, expected.empty() ? hi : std::max(hi, expected.back().Pos + expected.back().Length));
      }
    }
  }
}

TEST(Pattern, FixedLengths) {
  EXPECT_EQ(TKPattern::Text("abc", false).FixedLength(), 3);
  EXPECT_EQ(TKPattern::Hex("4D 5A ?? ?? 50 45").FixedLength(), 6);
  EXPECT_EQ(TKPattern::Hex("ABC").FixedLength(), 2);  // AB C0
  EXPECT_EQ(TKPattern::Regex("abc", true).FixedLength(), -1);
}

// Hex digits group as DigitsToBytes groups them, a "?" standing for any half.
TEST(Pattern, HexDigitsGroupIntoBytes) {
  struct Row {
    std::string digits, data;
    std::int64_t at;
  };
  const Row rows[] = {
      {"A", "x\x0A", 1},             // one digit is the byte's value
      {"?", "\xF1\x01", 1},          // so a lone ? is 0 to F
      {"ABC", "\xAB\xCF\xAB\xC0", 2},  // an odd last digit is a high half over 0
      {"AB ?", "\xAB\x01\xAB\xF0", 2},
      {"4\t1 4 2", "xAB", 1},         // blanks and tabs anywhere
      {"4?", "0A", 1},
      {"?a", "AJz", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.digits);
    EXPECT_EQ(TKPattern::Hex(r.digits).FindForward(OnePiece(r.data), 0, std::int64_t(r.data.size())).Pos, r.at);
  }
}

// Patterns whose results a plain matcher built on the same library would share if it were wrong.
TEST(Pattern, RegexSemanticsOverPieces) {
  struct Row {
    std::string expression, data;
    std::vector<TKMatch> all;
  };
  const Row rows[] = {
      {"^ab", "abab", {{0, 2}}},
      {"ab$", "abab\nab", {{5, 2}}},
      {"ab$", "abab\n", {{2, 2}}},          // before a last line feed
      {"(?m)^ab", "ab\nab", {{0, 2}, {3, 2}}},
      {"x*", "axxbx", {{1, 2}, {4, 1}}},  // no empty matches
      {"\\x00\\xFF", std::string("a\0\xFF\0\xFF", 5), {{1, 2}, {3, 2}}},
      {"(?<=a)b", "abbab", {{1, 1}, {4, 1}}},
      {"[[:digit:]]+", "a12b3", {{1, 2}, {4, 1}}},
      {"(?i)Ab", "ab AB aB", {{0, 2}, {3, 2}, {6, 2}}},
  };
  std::mt19937 rng(3);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.expression);
    const TKPattern p = TKPattern::Regex(r.expression, true);
    for (int layout = 0; layout < 20; ++layout) {
      const TKPieceTable t = RandomLayout(r.data, rng);
      Collect all;
      p.FindAll(t, 0, t.Size(), all);
      ASSERT_EQ(all.all, r.all);
    }
  }
}

TEST(Pattern, MalformedPatternsSayWhatAndWhere) {
  struct Row {
    const char* name;
    std::function<TKPattern()> make;
    std::string message;
    std::int64_t position;
  };
  const Row rows[] = {
      {"a letter past F", [] { return TKPattern::Hex("4D 5G"); }, "Not a hexadecimal digit at position 4: \"G\"", 4},
      {"a sign", [] { return TKPattern::Hex("4D-5A"); }, "Not a hexadecimal digit at position 2: \"-\"", 2},
      {"a character of two bytes", [] { return TKPattern::Hex("4\xC3\xA9"); },
       "Not a hexadecimal digit at position 1: \"\xC3\xA9\"", 1},
      {"no digits", [] { return TKPattern::Hex(" \t "); }, "Nothing to find", 0},
      {"no text", [] { return TKPattern::Text("", true); }, "Nothing to find", 0},
      {"no expression", [] { return TKPattern::Regex("", true); }, "Nothing to find", 0},
      {"open parenthesis", [] { return TKPattern::Regex("ab(c", true); },
       "Regular expression error at position 4: missing closing parenthesis", 4},
      {"quantifier out of order", [] { return TKPattern::Regex("a{3,2}", true); },
       "Regular expression error at position 5: numbers out of order in {} quantifier", 5},
      {"range out of order", [] { return TKPattern::Regex("[z-a]", true); },
       "Regular expression error at position 3: range out of order in character class", 3},
      {"nothing to repeat", [] { return TKPattern::Regex("*a", false); },
       "Regular expression error at position 0: quantifier does not follow a repeatable item", 0},
      {"UTF refused", [] { return TKPattern::Regex("(*UTF)a", true); },
       "Regular expression error at position 6: using UTF is disabled by the application", 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      r.make();
      ADD_FAILURE() << "no error";
    } catch (const dhe::EKPatternError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
      EXPECT_EQ(e.Position(), r.position);
    }
  }
}

// A table of the text in pieces of the given size, each its own store, so that a long match
// crosses many seams.
TKPieceTable InPiecesOf(const std::string& text, std::size_t size) {
  TKPieceTable t;
  for (std::size_t at = 0; at < text.size(); at += size) {
    const std::size_t n = std::min(size, text.size() - at);
    const dhe::TKPieceList list = t.Append(Bytes(text) + at, std::int64_t(n));
    t.Reserve(list.Pieces.size() + 2);
    t.Insert(std::int64_t(at), list);
  }
  return t;
}

// A long match is found whole and from its first byte, wherever the scan's windows and slices
// and the pieces' seams fall: in place, across hundreds of seams, and across a window's end.
TEST(Pattern, LongRegexMatchesAreFoundWholeFromTheirStart) {
  const std::int64_t MiB = std::int64_t(1) << 20;
  struct Row {
    const char* what;
    std::int64_t start, length;
    std::size_t pieces;  // 0: one piece
  };
  const Row rows[] = {
      {"300 kB across 1 KiB pieces", 5001, 300002, 1024},
      {"over 4 MiB from 2000 bytes before it", 4 * MiB - 2000, MiB + 5000, 0},
      {"over 8 MiB from 2000 bytes before it", 8 * MiB - 2000, MiB + 5000, 0},
      {"over 16 MiB from 2000 bytes before it", 16 * MiB - 2000, MiB + 5000, 0},
      {"over 16 MiB in 64 KiB pieces", 16 * MiB - 2000, MiB + 5000, 64 << 10},
      {"3 MiB from 1 byte before 8 MiB, in 1 MiB pieces", 8 * MiB - 1, 3 * MiB, 1 << 20},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string text(std::size_t(r.start + r.length + 3000), 'z');
    std::fill_n(text.begin() + r.start, r.length, '\0');
    const TKPieceTable t = r.pieces ? InPiecesOf(text, r.pieces) : OnePiece(text);
    const TKPattern p = TKPattern::Regex("\\x00+", true);
    EXPECT_EQ(p.FindForward(t, 0, t.Size()), (TKMatch{r.start, r.length}));
    for (std::int64_t slice : {t.Size(), std::int64_t(8) * MiB, MiB + 7}) {
      dhe::TKMatchList list;
      for (std::int64_t at = 0; at < t.Size();) at = dhe::FindAllSlice(t, p, at, std::min(t.Size(), at + slice), list);
      ASSERT_EQ(list.Count(), 1) << "slices of " << slice;
      EXPECT_EQ(list.At(0), (TKMatch{r.start, r.length})) << "slices of " << slice;
    }
    // The longest match starting last ends the data's run of zeros too.
    EXPECT_EQ(TKPattern::Regex("z\\x00+", true).FindBackward(t, t.Size() - 1, 0), (TKMatch{r.start - 1, r.length + 1}));
  }
}

// A match still open after kLongestMatch bytes is cut there and flagged, and the scan goes on
// after the cut, not a byte after the start: a run of zeros four times that long costs about
// one pass and comes out as four cut matches. An open match that never completes yields nothing
// for its bytes, and the scan finds what follows them.
TEST(Pattern, MatchesLongerThanTheLongestAreCutOnceEach) {
  const std::int64_t n = dhe::kLongestMatch;
  const std::string zeros(std::size_t(4 * n), '\0');
  for (std::size_t pieces : {std::size_t(0), std::size_t(3) << 20}) {
    SCOPED_TRACE(pieces);
    const TKPieceTable t = pieces ? InPiecesOf(zeros, pieces) : OnePiece(zeros);
    dhe::TKMatchList list;
    TKPattern::Regex("\\x00+", true).FindAll(t, 0, t.Size(), list);
    ASSERT_EQ(list.Count(), 4);
    for (std::int64_t i = 0; i < 4; ++i) EXPECT_EQ(list.At(i), (TKMatch{i * n, n}));
    EXPECT_EQ(list.FirstCut(), 0);
    const TKMatch first = TKPattern::Regex("\\x00+", true).FindForward(t, 5, t.Size());
    EXPECT_EQ(first, (TKMatch{5, n, true}));
  }
  std::string text = "a" + std::string(std::size_t(n + 10), 'y') + "b";
  const TKPieceTable u = InPiecesOf(text, std::size_t(5) << 20);
  EXPECT_FALSE(TKPattern::Regex("ay+b", true).FindForward(u, 0, u.Size()).Found());
  EXPECT_EQ(TKPattern::Regex("ay+b|yb", true).FindForward(u, 0, u.Size()), (TKMatch{u.Size() - 2, 2}));
  // A short match inside the bytes a long open one holds is found, not passed over with them.
  text.replace(100, 2, "QZ");
  const TKPieceTable w = OnePiece(text);
  EXPECT_EQ(TKPattern::Regex("a.*X|QZ", true).FindForward(w, 0, w.Size()), (TKMatch{100, 2}));
}

// An expression that costs PCRE2 its match limit is an error that names it, not a hang.
TEST(Pattern, AnExpressionPastTheMatchLimitIsAnError) {
  const TKPieceTable t = OnePiece(std::string(200000, 'a'));
  dhe::TKMatchList list;
  try {
    TKPattern::Regex("(a+)+(b|c)", true).FindAll(t, 0, t.Size(), list);
    ADD_FAILURE() << "no error";
  } catch (const dhe::EKPatternError& e) {
    EXPECT_EQ(std::string(e.what()), "Regular expression error: match limit exceeded");
  }
}

// ---- Find all ----

TEST(FindAll, SlicesOfAnySizeFindWhatOneScanFinds) {
  std::mt19937 rng(17);
  const std::string bytes = std::string("ab\n\0\xFF", 5);
  for (const char* expression : {"a[^\\n]*b", "b|a\\n", "(?<=\\n)a+|\\x00"}) {
    SCOPED_TRACE(expression);
    const TKPattern p = TKPattern::Regex(expression, true);
    const std::string text = RandomText(rng, 3000, bytes);
    const TKPieceTable t = RandomLayout(text, rng);
    dhe::TKMatchList whole, sliced;
    p.FindAll(t, 0, t.Size(), whole);
    for (std::int64_t at = 0; at < t.Size();) at = dhe::FindAllSlice(t, p, at, std::min(t.Size(), at + 1 + std::int64_t(rng() % 64)), sliced);
    ASSERT_EQ(sliced.Count(), whole.Count());
    for (std::int64_t i = 0; i < whole.Kept(); ++i) ASSERT_EQ(sliced.At(i), whole.At(i));
  }
}

TEST(FindAll, TheListCountsPastItsCapAndKeepsTheFirst) {
  const TKPieceTable t = OnePiece("aaaaaaaaaaaaaaaaaaaa");
  dhe::TKMatchList list;
  list.SetCap(5);
  EXPECT_EQ(dhe::FindAllSlice(t, TKPattern::Text("a", true), 0, t.Size(), list), t.Size());
  EXPECT_EQ(list.Count(), 20);
  EXPECT_EQ(list.Kept(), 5);
  EXPECT_TRUE(list.Capped());
  for (std::int64_t i = 0; i < 5; ++i) EXPECT_EQ(list.At(i), (TKMatch{i, 1}));
  list.Clear();
  list.SetCap(dhe::TKMatchList::kDefaultCap);
  dhe::FindAllSlice(t, TKPattern::Text("aaa", true), 0, t.Size(), list);
  EXPECT_EQ(list.Count(), 6);
  EXPECT_FALSE(list.Capped());
}

// Blocks fill and lengths that begin to differ after many equal ones are kept right.
TEST(FindAll, TheListKeepsLengthsOnceTheyDiffer) {
  dhe::TKMatchList list;
  const std::int64_t n = 70000;
  for (std::int64_t i = 0; i < n; ++i) list.Add({i * 10, 3});
  list.Add({n * 10, 5});
  list.Add({n * 10 + 6, std::int64_t(5) << 30});  // longer than 32 bits hold
  list.Add({n * 20, 1});
  ASSERT_EQ(list.Kept(), n + 3);
  EXPECT_EQ(list.At(0), (TKMatch{0, 3}));
  EXPECT_EQ(list.At(n - 1), (TKMatch{(n - 1) * 10, 3}));
  EXPECT_EQ(list.At(n), (TKMatch{n * 10, 5}));
  EXPECT_EQ(list.At(n + 1), (TKMatch{n * 10 + 6, std::int64_t(5) << 30}));
  EXPECT_EQ(list.At(n + 2), (TKMatch{n * 20, 1}));
}

// An edit takes out the matches it touched and moves those after it; the count follows.
TEST(FindAll, TheListFollowsEdits) {
  struct Row {
    const char* name;
    dhe::TKByteChange change;
    std::vector<TKMatch> left;
  };
  const std::vector<TKMatch> start = {{2, 3}, {10, 4}, {20, 2}, {40, 1}};
  const std::vector<Row> rows = {
      {"inserted before all", {0, 0, 5}, {{7, 3}, {15, 4}, {25, 2}, {45, 1}}},
      {"inserted at a match's start", {10, 0, 1}, {{2, 3}, {11, 4}, {21, 2}, {41, 1}}},
      {"inserted at a match's end", {14, 0, 1}, {{2, 3}, {10, 4}, {21, 2}, {41, 1}}},
      {"inserted inside a match", {11, 0, 1}, {{2, 3}, {21, 2}, {41, 1}}},
      {"written over one byte of a match", {12, 1, 1}, {{2, 3}, {20, 2}, {40, 1}}},
      {"erased between matches", {5, 3, 0}, {{2, 3}, {7, 4}, {17, 2}, {37, 1}}},
      {"erased over two matches", {4, 8, 0}, {{12, 2}, {32, 1}}},
      {"after every match", {41, 0, 9}, {{2, 3}, {10, 4}, {20, 2}, {40, 1}}},
      {"every byte replaced", {0, 50, 50}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dhe::TKMatchList list;
    list.SetCap(std::int64_t(start.size()));
    for (TKMatch m : start) list.Add(m);
    list.Add({60, 1});  // past the cap: counted, not kept, and left to the count
    EXPECT_EQ(list.Follow(row.change), std::int64_t(start.size() - row.left.size()));
    EXPECT_EQ(list.Kept(), std::int64_t(row.left.size()));
    EXPECT_EQ(list.Count(), list.Kept() + 1);
    for (std::size_t i = 0; i < row.left.size(); ++i) EXPECT_EQ(list.At(std::int64_t(i)), row.left[i]) << i;
  }
}

// Over many blocks: whole blocks after an edit move by their shift, the block it falls in match
// by match, and lengths of their own (one past 32 bits) stay with their matches.
TEST(FindAll, TheListFollowsEditsAcrossBlocks) {
  dhe::TKMatchList list;
  const std::int64_t n = 20000;
  for (std::int64_t i = 0; i < n; ++i) list.Add({i * 10, i == n - 1 ? std::int64_t(5) << 30 : 2 + i % 2});
  // Erase 25 bytes from 50,001: the matches at 50,000 to 50,020 go, the rest move back.
  EXPECT_EQ(list.Follow({50001, 25, 0}), 3);
  EXPECT_EQ(list.Kept(), n - 3);
  EXPECT_EQ(list.At(4999), (TKMatch{49990, 3}));
  EXPECT_EQ(list.At(5000), (TKMatch{50030 - 25, 3}));
  EXPECT_EQ(list.At(n - 4), (TKMatch{(n - 1) * 10 - 25, std::int64_t(5) << 30}));
  // Then put 7 bytes in at the start: every match moves; lookups by position still find them.
  EXPECT_EQ(list.Follow({0, 0, 7}), 0);
  EXPECT_EQ(list.At(0), (TKMatch{7, 2}));
  EXPECT_EQ(list.Overlapping(50005 + 7, 50006 + 7), (std::pair<std::int64_t, std::int64_t>{5000, 5001}));
  // Matches added after the edits go on from there.
  list.Add({(n + 5) * 10, 2});
  EXPECT_EQ(list.At(n - 3), (TKMatch{(n + 5) * 10, 2}));
}

TEST(FindAll, OverlappingPicksTheMatchesInView) {
  dhe::TKMatchList list;
  for (TKMatch m : {TKMatch{2, 3}, TKMatch{5, 1}, TKMatch{10, 4}, TKMatch{20, 2}}) list.Add(m);
  struct Row {
    std::int64_t from, to, first, last;
  };
  const Row rows[] = {
      {0, 2, 0, 0},    // before the first
      {0, 3, 0, 1},    // its first byte
      {4, 5, 0, 1},    // its last byte
      {5, 10, 1, 2},   // touching the third is not overlapping it
      {6, 10, 2, 2},   // a gap
      {13, 21, 2, 4},
      {22, 99, 4, 4},  // after the last
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.from) + ".." + std::to_string(r.to));
    EXPECT_EQ(list.Overlapping(r.from, r.to), std::make_pair(r.first, r.last));
  }
}

// Stopping through progress keeps the matches found before, for each kind.
TEST(FindAll, CancelledScansKeepWhatTheyFound) {
  // Fixed patterns tell progress every 16 MiB, regular expressions every 4 MiB.
  const std::pair<TKPattern, std::int64_t> kinds[] = {{TKPattern::Text("mz", false), std::int64_t(16) << 20},
                                                      {TKPattern::Hex("4D ?A"), std::int64_t(16) << 20},
                                                      {TKPattern::Regex("M[Z]", true), std::int64_t(4) << 20}};
  for (const auto& [p, window] : kinds) {
    std::string text(std::size_t(40) << 20, 'z');
    for (std::int64_t q : {std::int64_t(100), window - 1, window + 5, 2 * window + 7}) text.replace(std::size_t(q), 2, "MZ");
    const TKPieceTable t = OnePiece(text);
    dhe::TKMatchList list;
    int told = 0;
    EXPECT_EQ(dhe::FindAllSlice(t, p, 0, t.Size(), list, [&told](std::int64_t) { return ++told < 2; }),
              dhe::kScanCancelled);
    // The first two windows were scanned; the match across their border is among them.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(1), (TKMatch{window - 1, 2}));
    EXPECT_EQ(p.FindForward(t, window + 6, t.Size(), [](std::int64_t) { return false; }).Pos, dhe::kScanCancelled);
    EXPECT_EQ(p.FindBackward(t, 2 * window + 6, 0, [](std::int64_t) { return false; }).Pos, dhe::kScanCancelled);
  }
}

// Copies share the compiled expression and search at the same time.
TEST(FindAll, CopiesSearchAtTheSameTime) {
  std::mt19937 rng(23);
  const std::string text = RandomText(rng, 200000, "ab\n");
  const TKPieceTable t = RandomLayout(text, rng);
  const TKPattern p = TKPattern::Regex("(?<=\\n)a+b", true);
  dhe::TKMatchList alone;
  p.FindAll(t, 0, t.Size(), alone);
  ASSERT_GT(alone.Count(), 100);
  std::vector<dhe::TKMatchList> lists(4);
  std::vector<std::thread> threads;
  for (dhe::TKMatchList& list : lists) threads.emplace_back([&t, &list, copy = p] { copy.FindAll(t, 0, t.Size(), list); });
  for (std::thread& th : threads) th.join();
  for (const dhe::TKMatchList& list : lists) {
    ASSERT_EQ(list.Count(), alone.Count());
    EXPECT_EQ(list.At(list.Kept() - 1), alone.At(alone.Kept() - 1));
  }
}

}  // namespace
