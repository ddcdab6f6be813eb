// Export as source code: the text of each language and the choice of language by extension.
#include <gtest/gtest.h>

#include "app/core/exportsource.h"

namespace app {
namespace {

using L = TSourceLanguage;

std::string Bytes(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += char(i);
  return bytes;
}

std::string Text(const std::string& bytes, L language) {
  return SourceText(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::int64_t(bytes.size()), language);
}

TEST(ExportSource, TextOfEachLanguage) {
  struct Case {
    std::string bytes;
    L language;
    std::string text;
  };
  const Case cases[] = {
      {"", L::Pascal, "Data: array[0..-1] of Byte = (\r\n  \r\n);\r\n"},
      {"", L::C, "unsigned char Data[0] = {\r\n  \r\n};\r\n"},
      {"", L::CSharp, "byte[] Data = {\r\n  \r\n};\r\n"},
      {"\x01\x0A\xFF", L::Pascal, "Data: array[0..2] of Byte = (\r\n  $01, $0A, $FF\r\n);\r\n"},
      {"\x01\x0A\xFF", L::C, "unsigned char Data[3] = {\r\n  0x01, 0x0A, 0xFF\r\n};\r\n"},
      {"\x01\x0A\xFF", L::CSharp, "byte[] Data = {\r\n  0x01, 0x0A, 0xFF\r\n};\r\n"},
      {Bytes(16), L::Pascal,
       "Data: array[0..15] of Byte = (\r\n"
       "  $00, $01, $02, $03, $04, $05, $06, $07, $08, $09, $0A, $0B, $0C, $0D, $0E, $0F\r\n"
       "  \r\n"
       ");\r\n"},
      {Bytes(16), L::C,
       "unsigned char Data[16] = {\r\n"
       "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F\r\n"
       "  \r\n"
       "};\r\n"},
      {Bytes(16), L::CSharp,
       "byte[] Data = {\r\n"
       "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F\r\n"
       "  \r\n"
       "};\r\n"},
      {Bytes(17), L::Pascal,
       "Data: array[0..16] of Byte = (\r\n"
       "  $00, $01, $02, $03, $04, $05, $06, $07, $08, $09, $0A, $0B, $0C, $0D, $0E, $0F, \r\n"
       "  $10\r\n"
       ");\r\n"},
      {Bytes(17), L::C,
       "unsigned char Data[17] = {\r\n"
       "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, \r\n"
       "  0x10\r\n"
       "};\r\n"},
      {Bytes(17), L::CSharp,
       "byte[] Data = {\r\n"
       "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, \r\n"
       "  0x10\r\n"
       "};\r\n"},
      {"\xAB\xCD", L::C, "unsigned char Data[2] = {\r\n  0xAB, 0xCD\r\n};\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.bytes, c.language), c.text) << c.bytes.size() << " bytes";
}

TEST(ExportSource, LinesOfLargerData) {
  // 40 bytes: two full lines of 16, one of 8; every item but the last is followed by ", ".
  const std::string text = Text(std::string(40, '\x5A'), L::C);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  std::string full = "  ";
  for (int i = 0; i < 16; ++i) full += "0x5A, ";
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "unsigned char Data[40] = {");
  EXPECT_EQ(lines[1], full);
  EXPECT_EQ(lines[2], full);
  EXPECT_EQ(lines[3], "  0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A");
  EXPECT_EQ(lines[4], "};");
}

TEST(ExportSource, LanguageByExtension) {
  const std::pair<const char*, L> cases[] = {
      {"out.c", L::C},         {"out.C", L::C},         {"out.cs", L::CSharp},      {"out.CS", L::CSharp},
      {"out.Cs", L::CSharp},   {"out.pas", L::Pascal},  {"out.cpp", L::Pascal},     {"out.h", L::Pascal},
      {"out.txt", L::Pascal},  {"out", L::Pascal},      {"out.", L::Pascal},        {"a.tar.c", L::C},
      {"out.c.txt", L::Pascal}, {"dir.c/out", L::Pascal}, {"/tmp/x.cs/y.c", L::C},  {".c", L::C},
      {"out.c ", L::Pascal},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(SourceLanguageOf(name), language) << name;
}

}  // namespace
}  // namespace app
