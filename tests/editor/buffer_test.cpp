// The control over its document: its defaults, loading as the view sees it (selection, change
// events), and the insert/delete primitives.
#include <gtest/gtest.h>

#include <fstream>

#include "support/editorfixture.h"
#include "support/streams.h"
#include "support/tempfolder.h"

namespace dhe::test {
namespace {

TEST(Buffer, StartsEmptyWithDefaults) {
  TestEditor e;
  EXPECT_TRUE(e.Empty());
  EXPECT_EQ(e.DataSize(), 0);
  EXPECT_EQ(e.SelStart(), Sel(0));
  EXPECT_EQ(e.SelEnd(), Sel(0));
  EXPECT_EQ(e.EditArea(), eaDigits);
  EXPECT_EQ(e.Options(), EditOptionBit(eoGroupUndo));
  EXPECT_EQ(e.UndoLimit(), 1000);
  EXPECT_EQ(e.LineSize(), 16);
  EXPECT_EQ(e.AddressPrefix(), "0x");
  EXPECT_EQ(e.Font().Name, "Courier New");
  EXPECT_FALSE(e.Modified());
  EXPECT_FALSE(e.ReadOnly());
}

TEST(Buffer, EmptyFileLeavesFreshEditorEmptyAndKeepsExistingData) {
  const TempDirectory dir("dhe-buffer-");
  const std::string empty = dir.File("empty.bin", "");
  TestEditor fresh;
  int changes = 0;
  fresh.OnChange = [&](TKCustomHexEditor&) { ++changes; };
  fresh.LoadFromFile(empty);
  EXPECT_TRUE(fresh.Empty());
  EXPECT_EQ(fresh.SelEnd(), Sel(0));
  EXPECT_EQ(changes, 0);

  TestEditor loaded;
  Fill(loaded, {1, 2, 3});
  loaded.LoadFromFile(empty);
  EXPECT_EQ(Bytes(loaded), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(Buffer, LoadKeepsSelectionClampedClearsHistoryAndRaisesOneChange) {
  TestEditor e;
  Fill(e, Sequence(1000));
  e.SetSelStart(Sel(400, 1));
  e.SetSelEnd(Sel(500, 1));
  e.AddUndoCaretPos(true);
  e.AddUndoCaretPos(true);
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // records waiting for redo
  ASSERT_TRUE(e.CommandEnabled(ecRedo));
  int changes = 0;
  e.OnChange = [&](TKCustomHexEditor&) { ++changes; };

  PatternStream stream(100);
  e.LoadFromStream(stream);
  EXPECT_EQ(e.DataSize(), 100);
  EXPECT_EQ(e.SelEnd(), Sel(100, 0));
  EXPECT_EQ(e.SelStart(), Sel(100, 0));
  EXPECT_FALSE(e.CommandEnabled(ecUndo));
  EXPECT_FALSE(e.CommandEnabled(ecRedo));
  EXPECT_EQ(changes, 1);

  TestEditor fresh;
  int freshChanges = 0;
  fresh.OnChange = [&](TKCustomHexEditor&) { ++freshChanges; };
  PatternStream again(10);
  fresh.LoadFromStream(again);
  EXPECT_EQ(freshChanges, 1);
}

TEST(Buffer, ReadFailingPartWayKeepsThePreviousBytes) {
  TestEditor e;
  Fill(e, {9, 8, 7});
  e.SetSelEnd(Sel(2));
  int changes = 0;
  e.OnChange = [&](TKCustomHexEditor&) { ++changes; };
  PatternStream stream(std::int64_t(40) << 20, /*failOnRead=*/1);
  EXPECT_THROW(e.LoadFromStream(stream), EKFileError);
  EXPECT_EQ(Bytes(e), (std::vector<std::uint8_t>{9, 8, 7}));
  EXPECT_EQ(e.SelEnd(), Sel(2));
  EXPECT_EQ(changes, 0);
}

TEST(Buffer, DataSetterCopiesAndAcceptsItsOwnBytes) {
  TestEditor e;
  std::vector<std::uint8_t> src = Sequence(10);
  e.SetData({src.data(), 10});
  src[0] = 99;
  EXPECT_EQ(Bytes(e), Sequence(10));

  // A block inside the editor's own buffer is copied before the buffer goes.
  const TKDataBlock own = e.Data();
  e.SetData({own.Data + 2, 3});
  EXPECT_EQ(Bytes(e), (std::vector<std::uint8_t>{2, 3, 4}));

  // The same block again changes nothing.
  int changes = 0;
  e.OnChange = [&](TKCustomHexEditor&) { ++changes; };
  e.SetData(e.Data());
  EXPECT_EQ(changes, 0);

  // A pointer with no bytes still holds a block; no pointer empties the editor.
  std::uint8_t byte = 0;
  e.SetData({&byte, 0});
  EXPECT_FALSE(e.Empty());
  EXPECT_EQ(e.DataSize(), 0);
  e.SetData({nullptr, 5});
  EXPECT_TRUE(e.Empty());
  EXPECT_EQ(e.DataSize(), 0);

  // Clear with no block raises nothing.
  changes = 0;
  e.Clear();
  EXPECT_EQ(changes, 0);
}

TEST(Buffer, InsertAndDeletePrimitives) {
  TestEditor e;
  e.InsertString(-1, "world");  // into an empty editor: allocates
  e.InsertString(0, "hello ");
  e.InsertString(-1, "!");
  std::string s = "ab";
  e.InsertString(100, s);  // beyond the end: refused
  const auto text = [&] {
    const auto b = Bytes(e);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(text(), "hello world!");
  EXPECT_FALSE(e.Modified());  // no recording
  EXPECT_FALSE(e.CommandEnabled(ecUndo));

  // Bytes taken from the buffer itself survive its growth.
  const TKDataBlock own = e.Data();
  e.InsertData(0, {own.Data + 6, 5});
  EXPECT_EQ(text(), "worldhello world!");

  // Ranges that do not fit the data change nothing and record nothing.
  struct Case {
    std::int64_t at, count;
  };
  for (const Case c : {Case{-1, 1}, Case{0, 0}, Case{0, -3}, Case{16, 2}, Case{0, 18}, Case{5, INT64_MAX}}) {
    EXPECT_FALSE(e.DeleteRecorded(ckInsertBytes, c.at, c.count)) << c.at << "," << c.count;
    EXPECT_EQ(text(), "worldhello world!") << c.at << "," << c.count;
  }
  EXPECT_FALSE(e.InsertRecorded(ckDeleteBytes, 18, "x"));
  EXPECT_FALSE(e.OverwriteRecorded(ckDeleteByte, 17, "x"));
  EXPECT_FALSE(e.History().CanUndo());
  EXPECT_TRUE(e.DeleteRecorded(ckInsertBytes, 5, 6));
  EXPECT_EQ(text(), "worldworld!");
  EXPECT_TRUE(e.DeleteRecorded(ckInsertBytes, 0, 11));
  EXPECT_TRUE(e.Empty());
  EXPECT_EQ(e.DataSize(), 0);
}

}  // namespace
}  // namespace dhe::test
