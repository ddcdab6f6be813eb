// The document's file and streams: reading and writing in parts, the errors that name the file
// and leave the bytes as they were, and a save that leaves the history alone.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/system/kwin32text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"
#include "support/streams.h"
#include "support/tempfolder.h"

namespace dhe::test {
namespace {

std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Text(const TKHexDocument& d) { return d.ReadString(0, d.Size()); }

void Fill(TKHexDocument& d, std::string bytes) {
  d.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
}

// A recorded insertion, as typing one byte makes.
bool Insert(TKHexDocument& d, std::int64_t at, const std::string& bytes) {
  return d.ChangeBytes(TKHexDocument::TKByteOp::Insert, ckDeleteByte, at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       std::int64_t(bytes.size()));
}

TEST(DocumentFile, LoadReadsFromTheStreamPositionInChunksOf32MiB) {
  constexpr std::int64_t MiB = 1 << 20;
  PatternStream stream(70 * MiB + 5);
  stream.Seek(5);
  TKHexDocument d;
  d.LoadFromStream(stream);
  EXPECT_EQ(stream.reads, (std::vector<std::int64_t>{32 * MiB, 32 * MiB, 6 * MiB}));
  ASSERT_EQ(d.Size(), 70 * MiB);
  const std::uint8_t* p = d.Data().Data;
  for (std::int64_t i : {std::int64_t(0), 32 * MiB - 1, 32 * MiB, 70 * MiB - 1}) EXPECT_EQ(p[i], PatternByte(i + 5));

  CountingSink sink;
  d.SaveToStream(sink);
  EXPECT_EQ(sink.writes, (std::vector<std::int64_t>{32 * MiB, 32 * MiB, 6 * MiB}));
}

TEST(DocumentFile, FileErrorsNameTheFileAndLeaveTheDocumentAsItWas) {
  const TempDirectory dir("dhe-docfile-");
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
    TKHexDocument d;
    Fill(d, "\x01\x02");
    try {
      d.LoadFromFile(c.name);
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const EKFileError& error) {
      EXPECT_EQ(std::string(error.what()), "Unable to open file \"" + c.name + "\": " + c.reason);
    }
    EXPECT_EQ(Text(d), "\x01\x02");
  }
  // Nor are they written to: with no reader, writing to the pipe would block as well.
  TKHexDocument writer;
  Fill(writer, "\x01\x02");
  try {
    writer.SaveToFile(pipeOrDevice);
    ADD_FAILURE() << "no error for " << pipeOrDevice;
  } catch (const EKFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to create file \"" + pipeOrDevice + "\": " + notRegular);
  }

  TKHexDocument d;
  Fill(d, "\x01");
  try {
    d.SaveToFile(dir.Path() + "/no/such/folder/out.bin");
    ADD_FAILURE() << "no error for a missing folder";
  } catch (const EKFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Unable to create file \"" + dir.Path() + "/no/such/folder/out.bin\": " + missingFolder);
  }
}

TEST(DocumentFile, SaveWritesAllBytesAndLeavesModifiedAndHistoryAlone) {
  const TempDirectory dir("dhe-docfile-");
  const std::string name = dir.File("data.bin", std::string("\x00\xFFsome bytes\r\n", 14));
  TKHexDocument d;
  d.LoadFromFile(name);
  ASSERT_TRUE(Insert(d, 0, "X"));
  ASSERT_TRUE(d.Modified());
  const std::string out = dir.Path() + "/out.bin";
  d.SaveToFile(out);
  EXPECT_EQ(ReadFile(out), "X" + ReadFile(name));
  EXPECT_TRUE(d.Modified());
  EXPECT_TRUE(d.History().CanUndo());

  TKHexDocument empty;
  CountingSink sink;
  empty.SaveToStream(sink);
  EXPECT_EQ(sink.total, 0);
  empty.SaveToFile(out);  // truncates
  EXPECT_EQ(ReadFile(out), "");
}

}  // namespace
}  // namespace dhe::test
