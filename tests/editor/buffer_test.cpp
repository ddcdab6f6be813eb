// Loading, saving and the insert/delete primitives of the editor's one-block buffer.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/system/kwin32text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/editorfixture.h"
#include "support/streams.h"
#include "support/tempfolder.h"

namespace dhe::test {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  std::string File(const std::string& name, const std::string& contents) const {
    const std::string p = Path() + "/" + name;
    std::ofstream(p, std::ios::binary) << contents;
    return p;
  }
  const std::string& Path() const { return folder_.Path(); }

 private:
  TempDirectory folder_{"dhe-buffer-"};
};

std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
  TempDir dir;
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

TEST(Buffer, LoadReadsFromTheStreamPositionInChunksOf32MiB) {
  constexpr std::int64_t MiB = 1 << 20;
  PatternStream stream(70 * MiB + 5);
  stream.Seek(5);
  TestEditor e;
  e.LoadFromStream(stream);
  EXPECT_EQ(stream.reads, (std::vector<std::int64_t>{32 * MiB, 32 * MiB, 6 * MiB}));
  ASSERT_EQ(e.DataSize(), 70 * MiB);
  const std::uint8_t* p = e.Data().Data;
  for (std::int64_t i : {std::int64_t(0), 32 * MiB - 1, 32 * MiB, 70 * MiB - 1}) EXPECT_EQ(p[i], PatternByte(i + 5));

  CountingSink sink;
  e.SaveToStream(sink);
  EXPECT_EQ(sink.writes, (std::vector<std::int64_t>{32 * MiB, 32 * MiB, 6 * MiB}));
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

TEST(Buffer, FileErrorsNameTheFileAndLeaveTheEditorAsItWas) {
  TempDir dir;
  struct Case {
    std::string name;
    std::string reason;
  };
  const std::string notRegular = "it is not a regular file (a pipe, a device or a socket)";
#ifdef _WIN32
  // The system's own words for each reason; a device is no file to edit.
  const std::string pipeOrDevice = "NUL";
  const std::string missingFolder = SystemErrorText(ERROR_PATH_NOT_FOUND);
  const Case cases[] = {
      {dir.Path() + "/missing.bin", SystemErrorText(ERROR_FILE_NOT_FOUND)},
      {dir.Path(), SystemErrorText(ERROR_DIRECTORY)},
      {pipeOrDevice, notRegular},
  };
#else
  // A pipe without a writer would block the open for ever; devices are no files to edit.
  const std::string pipeOrDevice = dir.Path() + "/pipe";
  ASSERT_EQ(::mkfifo(pipeOrDevice.c_str(), 0600), 0);
  const std::string missingFolder = "No such file or directory";
  const Case cases[] = {
      {dir.Path() + "/missing.bin", "No such file or directory"},
      {dir.Path(), "Is a directory"},
      {pipeOrDevice, notRegular},
      {"/dev/null", notRegular},
  };
#endif
  for (const Case& c : cases) {
    TestEditor e;
    Fill(e, {1, 2});
    try {
      e.LoadFromFile(c.name);
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const EKFileError& error) {
      EXPECT_EQ(std::string(error.what()), "Unable to open file \"" + c.name + "\": " + c.reason);
    }
    EXPECT_EQ(Bytes(e), (std::vector<std::uint8_t>{1, 2}));
  }
  // Nor are they written to: with no reader, writing to the pipe would block as well.
  TestEditor writer;
  Fill(writer, {1, 2});
  try {
    writer.SaveToFile(pipeOrDevice);
    ADD_FAILURE() << "no error for " << pipeOrDevice;
  } catch (const EKFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to create file \"" + pipeOrDevice + "\": " + notRegular);
  }

  TestEditor e;
  Fill(e, {1});
  try {
    e.SaveToFile(dir.Path() + "/no/such/folder/out.bin");
    ADD_FAILURE() << "no error for a missing folder";
  } catch (const EKFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Unable to create file \"" + dir.Path() + "/no/such/folder/out.bin\": " + missingFolder);
  }
}

TEST(Buffer, SaveWritesAllBytesAndLeavesModifiedAndHistoryAlone) {
  TempDir dir;
  const std::string name = dir.File("data.bin", std::string("\x00\xFFsome bytes\r\n", 14));
  TestEditor e;
  e.LoadFromFile(name);
  e.InsertRecorded(ckDeleteByte, 0, "X");
  ASSERT_TRUE(e.Modified());
  const std::string out = dir.Path() + "/out.bin";
  e.SaveToFile(out);
  EXPECT_EQ(ReadFile(out), "X" + ReadFile(name));
  EXPECT_TRUE(e.Modified());
  EXPECT_TRUE(e.CommandEnabled(ecUndo));

  TestEditor empty;
  CountingSink sink;
  empty.SaveToStream(sink);
  EXPECT_EQ(sink.total, 0);
  empty.SaveToFile(out);  // truncates
  EXPECT_EQ(ReadFile(out), "");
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
