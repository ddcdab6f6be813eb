// The example templates shipped with the program, applied to hand-made file headers.
#include <gtest/gtest.h>

#include "app/core/structtemplate.h"

namespace app {
namespace {

// Runs a shipped template over header bytes built in the test and returns one "name=value" line
// per field, in template order. Each test spells out a small valid header, so a wrong type, order
// or format in the template shows up as a differing line. LoadTemplate fills the fields and
// DecodeTemplate returns their values in the same order, which lets one index serve both.
std::vector<std::string> Apply(const char* templateName, const std::string& bytes) {
  std::vector<TTemplateField> fields;
  LoadTemplate(std::string(DHE_TEMPLATES_DIR) + "/" + templateName, fields);
  std::vector<std::string> lines;
  const std::vector<std::string> values = DecodeTemplate(
      fields, MakeTemplateWindow(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())));
  for (std::size_t i = 0; i < fields.size(); ++i) lines.push_back(fields[i].Name + "=" + values[i]);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(ShippedTemplates, Bitmap) {
  // A 2 x 2 top-down 24-bit bitmap: 54 bytes of headers, two rows of 6 pixel bytes padded to 8.
  const std::string header(
      "BM" "\x46\0\0\0" "\0\0" "\0\0" "\x36\0\0\0"
      "\x28\0\0\0" "\x02\0\0\0" "\xFE\xFF\xFF\xFF" "\x01\0" "\x18\0" "\0\0\0\0" "\x10\0\0\0"
      "\x13\x0B\0\0" "\x13\x0B\0\0" "\0\0\0\0" "\0\0\0\0",
      54);
  // The 16 filler bytes are the two padded rows of 8: 54 + 16 = 70, the FileSize stored as 0x46.
  EXPECT_EQ(Apply("bmp.ini", header + std::string(16, '\x7F')),
            (Lines{"Signature=BM", "FileSize=70", "Reserved1=0", "Reserved2=0", "DataOffset=54", "HeaderSize=40",
                   "Width=2", "Height=-2", "Planes=1", "BitCount=24", "Compression=0", "ImageSize=16",
                   "XPelsPerM=2835", "YPelsPerM=2835", "ColorsUsed=0", "ColorsImp=0"}));
}

TEST(ShippedTemplates, ZipLocalHeader) {
  // The length is given because the literal contains zero bytes. Numbers are little-endian, so
  // "PK\x03\x04" reads as 04034B50, and the time bytes A3 6D give 0x6DA3: hour 13, minute 45 and 3
  // two-second units, 13:45:06.
  const std::string header(
      "PK\x03\x04" "\x14\0" "\x08\0" "\x08\0" "\xA3\x6D" "\x67\x52" "\x26\x39\xF4\xCB" "\x0B\0\0\0" "\x09\0\0\0"
      "\x05\0" "\0\0" "a.txt",
      35);
  EXPECT_EQ(Apply("zip.ini", header),
            (Lines{"Signature=04034B50", "Version=20", "Flags=00000008", "Method=8", "ModTime=13:45:06",
                   "ModDate=2021-03-07", "CRC32=CBF43926", "CompSize=11", "Size=9", "NameLength=5", "ExtraLength=0"}));
}

TEST(ShippedTemplates, Wave) {
  const std::string header(
      "RIFF" "\x28\0\0\0" "WAVE" "fmt " "\x10\0\0\0" "\x01\0" "\x02\0" "\x44\xAC\0\0" "\x10\xB1\x02\0" "\x04\0" "\x10\0"
      "data" "\x04\0\0\0" "\0\0\0\0",
      48);
  // The sizes agree with the data: RiffSize is 48 - 8 = 40, and ByteRate is 44100 * 4 = 176400.
  EXPECT_EQ(Apply("wav.ini", header),
            (Lines{"RiffID=RIFF", "RiffSize=40", "WaveID=WAVE", "FmtID=fmt ", "FmtSize=16", "AudioFormat=1",
                   "Channels=2", "SampleRate=44100", "ByteRate=176400", "BlockAlign=4", "BitsPerSample=16",
                   "ChunkID=data", "ChunkSize=4"}));
}

}  // namespace
}  // namespace app
