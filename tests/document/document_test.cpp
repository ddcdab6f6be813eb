// A document on its own, with no view: what its listeners are told, undo and redo a step at a
// time, and its file (load, save, adopt).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/document/khexdocument.h"
#include "support/tempfolder.h"

namespace dhe::test {
namespace {

using Op = TKHexDocument::TKByteOp;

struct Notice {
  TKByteChange change;
  bool replaced;
  friend bool operator==(const Notice&, const Notice&) = default;
};

void PrintTo(const Notice& n, std::ostream* os) {
  *os << "{" << n.change.Offset << " -" << n.change.Removed << " +" << n.change.Inserted << (n.replaced ? " replaced" : "")
      << "}";
}

class Recorder : public TKHexDocumentListener {
 public:
  void DocumentChanged(const TKByteChange& change, bool replaced) override { notices.push_back({change, replaced}); }
  std::vector<Notice> notices;
};

std::string Text(const TKHexDocument& d) { return d.ReadString(0, d.Size()); }

void Fill(TKHexDocument& d, const std::string& text) {
  d.SetData({reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data())), std::int64_t(text.size())});
}

bool Change(TKHexDocument& d, Op op, std::int64_t at, const std::string& bytes, std::int64_t count = -1) {
  const TKHexEditorChangeKind kind = op == Op::Erase ? ckInsertBytes : op == Op::Insert ? ckDeleteBytes : ckDeleteByte;
  return d.ChangeBytes(op, kind, at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       count < 0 ? std::int64_t(bytes.size()) : count);
}

TEST(Document, TellsItsListenersWhichBytesChanged) {
  TKHexDocument d;
  Recorder r;
  d.AddListener(r);
  Fill(d, "0123456789");
  EXPECT_EQ(r.notices, (std::vector<Notice>{{{0, 0, 10}, true}}));

  struct Case {
    const char* what;
    Op op;
    std::int64_t at;
    std::string bytes;
    std::int64_t count;
    TKByteChange told;
    const char* after;
  };
  const Case cases[] = {
      {"insert", Op::Insert, 3, "ab", -1, {3, 0, 2}, "012ab3456789"},
      {"erase", Op::Erase, 0, "", 4, {0, 4, 0}, "b3456789"},
      {"overwrite", Op::Overwrite, 6, "XYZ", -1, {6, 2, 2}, "b34567XY"},  // as far as the data reaches
      {"append", Op::Insert, 8, "!", -1, {8, 0, 1}, "b34567XY!"},
  };
  Recorder other;
  d.AddListener(other);
  for (const Case& c : cases) {
    r.notices.clear();
    ASSERT_TRUE(Change(d, c.op, c.at, c.bytes, c.count)) << c.what;
    EXPECT_EQ(Text(d), c.after) << c.what;
    EXPECT_EQ(r.notices, (std::vector<Notice>{{c.told, false}})) << c.what;
    EXPECT_EQ(other.notices.back(), (Notice{c.told, false})) << c.what;
  }
  // What does not fit the bytes changes nothing and tells nothing.
  r.notices.clear();
  EXPECT_FALSE(Change(d, Op::Erase, 5, "", 10));
  EXPECT_FALSE(Change(d, Op::Insert, 10, "x"));
  EXPECT_FALSE(Change(d, Op::Overwrite, 9, "x"));
  EXPECT_TRUE(r.notices.empty());

  // Each undo and redo is one notice, for the span its records covered.
  for (const Case* c = std::end(cases); c-- != std::begin(cases);) {
    r.notices.clear();
    d.Undo(false);
    ASSERT_EQ(r.notices.size(), 1u) << c->what;
    EXPECT_EQ(r.notices[0].change, (TKByteChange{c->told.Offset, c->told.Inserted, c->told.Removed})) << c->what;
  }
  EXPECT_EQ(Text(d), "0123456789");
  for (const Case& c : cases) {
    r.notices.clear();
    d.Redo(false);
    EXPECT_EQ(r.notices, (std::vector<Notice>{{c.told, false}})) << c.what;
    EXPECT_EQ(Text(d), c.after) << c.what;
  }

  // A listener that left hears nothing more.
  d.RemoveListener(other);
  const std::size_t heard = other.notices.size();
  d.Clear();
  EXPECT_EQ(other.notices.size(), heard);
  EXPECT_EQ(r.notices.back(), (Notice{{0, 9, 0}, true}));
  EXPECT_TRUE(d.Empty());
}

// Every listener follows a change before any is told it is done: what a listener tells others
// then may look at any listener.
TEST(Document, EveryListenerFollowsAChangeBeforeAnyIsToldItIsDone) {
  class Journal : public TKHexDocumentListener {
   public:
    Journal(std::vector<std::string>& lines, std::string name) : lines_(lines), name_(std::move(name)) {}
    void DocumentChanged(const TKByteChange&, bool replaced) override {
      lines_.push_back(name_ + (replaced ? " replaced" : " changed"));
    }
    void DocumentChangeDone() override { lines_.push_back(name_ + " done"); }

   private:
    std::vector<std::string>& lines_;
    std::string name_;
  };
  TKHexDocument d;
  std::vector<std::string> lines;
  Journal a(lines, "a"), b(lines, "b");
  d.AddListener(a);
  d.AddListener(b);
  Fill(d, "abc");
  ASSERT_TRUE(Change(d, Op::Insert, 1, "x"));
  d.Undo(false);
  const std::vector<std::string> round{"a changed", "b changed", "a done", "b done"};
  std::vector<std::string> expected{"a replaced", "b replaced", "a done", "b done"};
  expected.insert(expected.end(), round.begin(), round.end());
  expected.insert(expected.end(), round.begin(), round.end());
  EXPECT_EQ(lines, expected);
}

TEST(Document, AStepOfSeveralRecordsIsToldAsTheSpanItCovered) {
  TKHexDocument d;
  Fill(d, "abcdefghij");
  Recorder r;
  d.AddListener(r);
  {
    TKChangeGroup group(d.History(), ckInsertBytes);
    ASSERT_TRUE(Change(d, Op::Erase, 2, "", 2));     // ab efghij
    ASSERT_TRUE(Change(d, Op::Insert, 6, "1234"));   // abefgh1234ij
    ASSERT_TRUE(Change(d, Op::Overwrite, 1, "Z"));   // aZefgh1234ij
  }
  ASSERT_EQ(Text(d), "aZefgh1234ij");
  ASSERT_EQ(d.History().Position(), 3);
  r.notices.clear();
  d.Undo(true);
  EXPECT_EQ(Text(d), "abcdefghij");
  EXPECT_EQ(d.History().Position(), 0);  // the three records were one step
  // Bytes 1 to 7 of the old ones became bytes 1 to 9 again: everything outside stayed.
  EXPECT_EQ(r.notices, (std::vector<Notice>{{{1, 9, 7}, false}}));
  r.notices.clear();
  d.Redo(true);
  EXPECT_EQ(Text(d), "aZefgh1234ij");
  EXPECT_EQ(d.History().Position(), 3);
  EXPECT_EQ(r.notices, (std::vector<Notice>{{{1, 7, 9}, false}}));

  // Replacing matches in one pass is one notice as well, from the first match to the last.
  r.notices.clear();
  Fill(d, "xx--xx--xx");
  r.notices.clear();
  EXPECT_EQ(d.ReplaceMatches({0, 4, 8}, 2, "yyy"), 6);
  EXPECT_EQ(Text(d), "yyy--yyy--yyy");
  EXPECT_EQ(r.notices, (std::vector<Notice>{{{0, 10, 13}, false}}));
}

TEST(Document, SavePointAndModifiedInBothDirections) {
  TKHexDocument d;
  Fill(d, "abc");
  ASSERT_TRUE(Change(d, Op::Insert, 0, "1"));
  ASSERT_TRUE(Change(d, Op::Insert, 0, "2"));
  EXPECT_TRUE(d.Modified());
  d.SetModified(false, true);
  EXPECT_FALSE(d.Modified());
  EXPECT_FALSE(d.DiffersFromSavePoint());
  d.Undo(false);
  EXPECT_FALSE(d.Modified());               // below the save point
  EXPECT_TRUE(d.DiffersFromSavePoint());    // yet not the saved bytes
  d.Redo(false);
  EXPECT_FALSE(d.DiffersFromSavePoint());
  // Without keeping the history, the save point is all there is.
  d.SetModified(true, false);
  d.SetModified(false, false);
  EXPECT_FALSE(d.History().CanUndo());
  EXPECT_EQ(Text(d), "21abc");
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(Document, LoadsSavesAndTakesTheSavedFileAsItsBase) {
  TempDirectory dir;
  for (const std::size_t size : {std::size_t(100), std::size_t(3) << 20}) {  // read, and mapped
    std::string original(size, '\0');
    for (std::size_t i = 0; i < size; ++i) original[i] = char('a' + i % 26);
    const std::string name = dir.Path() + "/doc.bin", saved = dir.Path() + "/saved.bin";
    WriteFile(name, original);
    TKHexDocument d;
    Recorder r;
    d.AddListener(r);
    d.LoadFromFile(name);
    EXPECT_EQ(r.notices, (std::vector<Notice>{{{0, 0, std::int64_t(size)}, true}}));
    ASSERT_TRUE(Change(d, Op::Insert, 10, "NEW"));
    ASSERT_TRUE(Change(d, Op::Erase, 0, "", 2));
    std::string expected = original;
    expected.insert(10, "NEW");
    expected.erase(0, 2);

    d.SaveToFile(saved);
    EXPECT_EQ(ReadFile(saved), expected) << size;
    // The saved file becomes the base where it is large enough to map: one piece, the history kept.
    const bool adopted = d.AdoptSavedFile(saved);
    EXPECT_EQ(adopted, size >= (std::size_t(1) << 20));
    if (adopted) {
      EXPECT_EQ(d.Bytes().PieceCount(), 1u);
    }
    EXPECT_EQ(Text(d), expected);
    d.Undo(false);
    d.Undo(false);
    EXPECT_EQ(Text(d), original) << size;
    // Letting the files go keeps every byte, those of the records too.
    d.DetachFromFile();
    d.Redo(false);
    d.Redo(false);
    EXPECT_EQ(Text(d), expected) << size;
  }
}

}  // namespace
}  // namespace dhe::test
