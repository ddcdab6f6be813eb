// Structure templates: loading the field list, decoding each type and display format, and the
// bounds of the decode window.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/structtemplate.h"
#include "platform/system/kerrors.h"
#include "tempfolder.h"

namespace app {
namespace {

using K = TTemplateFieldKind;

// Takes template text through both halves of its use: loading turns the lines of the FSFormat
// section into fields of name, kind, length and format, and decoding reads those fields one after
// another from a window over the data. A position passed by reference links the fields, so how far
// one moves it decides where the next begins. Each value is first made as text, and a display
// format then parses that text back into an integer, which is why a bad format raises the same
// error as a bad str length. Load and Window keep the tests down to a template, some bytes and the
// expected text.
std::vector<TTemplateField> Load(const std::string& text) {
  std::vector<TTemplateField> fields;
  LoadTemplateText(text, fields);
  return fields;
}

TTemplateWindow Window(const std::string& bytes) {
  // The size is passed separately because the test data contains zero bytes that must not end it.
  return MakeTemplateWindow(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::int64_t(bytes.size()));
}

// The message of the integer error, or "" when the action raised none.
std::string IntegerError(const std::function<void()>& action) {
  // Only EKError is turned into text; another exception type escapes and fails the test that
  // called this.
  try {
    action();
  } catch (const dhe::EKError& e) {
    return e.what();
  }
  return "";
}

TEST(TemplateType, NamesInAnyCaseAndUnknownNames) {
  // An unknown name is no error: it falls back to Int8. That includes "uint16 ", since a trailing
  // blank is not trimmed here.
  const std::pair<const char*, K> cases[] = {
      {"str", K::Str},         {"nulstr", K::NulStr},   {"int8", K::Int8},       {"int16", K::Int16},
      {"int32", K::Int32},     {"int64", K::Int64},     {"uint8", K::UInt8},     {"uint16", K::UInt16},
      {"uint32", K::UInt32},   {"uint64", K::UInt64},   {"muint8", K::MUInt8},   {"muint16", K::MUInt16},
      {"muint32", K::MUInt32}, {"muint64", K::MUInt64}, {"UInt16", K::UInt16},   {"NULSTR", K::NulStr},
      {"float", K::Int8},      {"", K::Int8},           {"uint16 ", K::Int8},    {"mint16", K::Int8},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(ParseTemplateType(name), kind) << '"' << name << '"';
}

TEST(TemplateLoad, FieldsInFileOrder) {
  const auto fields = Load(
      "; a BMP-like start\n"
      "[Other]\nIgnored=uint32\n"
      "[fsformat]\n"
      "Signature=STR(4)\n"
      "Version = uint16\n"
      "Created=uint32|UnixDate\n"
      "Flags=uint8|hex\n"
      "Name=nulstr\n"
      "Spaced=uint16 |hex\n"
      "Open=str(10\n"
      "Odd=float|dostime\n"
      "Bars=str|a|b\n");
  // The section name matches in any case and other sections are ignored. The first bar separates
  // type from format, so "str|a|b" has the format "a|b". Formats are stored in lower case, and the
  // length is 1 where none is given. "str(10" loses its last character as if that were the
  // bracket, which leaves length 1.
  const std::vector<TTemplateField> expected = {
      {"Signature", K::Str, 4, ""},   {"Version", K::UInt16, 1, ""},  {"Created", K::UInt32, 1, "unixdate"},
      {"Flags", K::UInt8, 1, "hex"},  {"Name", K::NulStr, 1, ""},     {"Spaced", K::Int8, 1, "hex"},
      {"Open", K::Str, 1, ""},        {"Odd", K::Int8, 1, "dostime"}, {"Bars", K::Str, 1, "a|b"},
  };
  EXPECT_EQ(fields, expected);
}

TEST(TemplateLoad, BlankBeforeTheBarStaysInTheTypeName) {
  // The value is trimmed at its ends only: "uint16 " is no type name, " hex" no format.
  const auto fields = Load("[FSFormat]\nA=uint16 |hex\nB=uint16| hex\n");
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].Kind, K::Int8);
  EXPECT_EQ(fields[0].Format, "hex");
  EXPECT_EQ(fields[1].Kind, K::UInt16);
  EXPECT_EQ(fields[1].Format, " hex");
}

TEST(TemplateLoad, DuplicateNameTakesTheFirstTypeTwice) {
  const auto fields = Load("[FSFormat]\nSize=uint32\nTag=str(2)\nSIZE=uint8\n");
  // Names are listed as written, but each one's type is looked up by name without regard to case,
  // and the lookup finds the first match. SIZE therefore gets uint32 and not its own uint8.
  const std::vector<TTemplateField> expected = {
      {"Size", K::UInt32, 1, ""}, {"Tag", K::Str, 2, ""}, {"SIZE", K::UInt32, 1, ""}};
  EXPECT_EQ(fields, expected);
}

TEST(TemplateLoad, NoSectionNoKeysNoFile) {
  EXPECT_TRUE(Load("").empty());
  EXPECT_TRUE(Load("[Other]\nA=uint8\n").empty());
  EXPECT_TRUE(Load("[FSFormat]\n; only a comment\n").empty());
  apptest::TempFolder folder;
  // Starts with a field in place, so that an untouched list can be told from an emptied one.
  std::vector<TTemplateField> fields = {{"Old", K::Int8, 1, ""}};
  LoadTemplate(folder.Path("missing.ini"), fields);
  EXPECT_TRUE(fields.empty()) << "a missing file replaces the fields with none";
}

TEST(TemplateLoad, StrLengths) {
  struct Case {
    const char* type;
    std::int32_t length;
  };
  // The last character is dropped without a check, so "str(4]" is 4 and "str(10" is 1. A dollar
  // sign marks hexadecimal: $10 is 16. Zero and negative lengths are accepted here and read
  // nothing when decoded.
  const Case cases[] = {
      {"str(4)", 4}, {"str(10", 1}, {"str($10)", 16}, {"str( 7)", 7}, {"str(-3)", -3}, {"str(0)", 0}, {"str(4]", 4},
  };
  for (const Case& c : cases) {
    const auto fields = Load(std::string("[FSFormat]\nF=") + c.type + "\n");
    ASSERT_EQ(fields.size(), 1u) << c.type;
    EXPECT_EQ(fields[0].Kind, K::Str) << c.type;
    EXPECT_EQ(fields[0].Length, c.length) << c.type;
  }
}

TEST(TemplateLoad, BadStrLengthReportsTheIntegerAndKeepsTheFieldsBefore) {
  // In "str(5" the only digit is dropped as the last character, leaving an empty number. A blank
  // after the number is an error, although one before it is accepted. The message shows "ab" for
  // AB because the value is put in lower case before the number is read.
  const std::pair<const char*, const char*> cases[] = {
      {"str()", "\"\" is an invalid integer"},
      {"str(", "\"\" is an invalid integer"},
      {"str(5", "\"\" is an invalid integer"},
      {"str(x)", "\"x\" is an invalid integer"},
      {"str(4 )", "\"4 \" is an invalid integer"},
      {"STR(AB)|hex", "\"ab\" is an invalid integer"},
  };
  for (const auto& [type, message] : cases) {
    // Three old fields are more than the load reaches before it fails, so a leftover would be
    // noticed.
    std::vector<TTemplateField> fields = {{"Old1", K::Int8, 1, ""}, {"Old2", K::Int8, 1, ""}, {"Old3", K::Int8, 1, ""}};
    EXPECT_EQ(IntegerError([&] { LoadTemplateText(std::string("[FSFormat]\nA=uint16\nB=") + type + "\nC=uint8\n", fields); }),
              message)
        << type;
    // Loading empties the list and then adds field by field: A is in place when B fails, and C is
    // not reached.
    EXPECT_EQ(fields, (std::vector<TTemplateField>{{"A", K::UInt16, 1, ""}})) << type;
  }
}

TEST(TemplateLoad, UnreadableFileLeavesTheFieldsAsTheyWere) {
  apptest::TempFolder folder;
  const std::vector<TTemplateField> before = {{"Old", K::UInt16, 1, "hex"}};
  std::vector<TTemplateField> fields = before;
  // A folder cannot be read as a file. Unlike a missing file, which gives an empty list, this
  // raises an error before the fields are touched.
  EXPECT_THROW(LoadTemplate(folder.Path(), fields), dhe::EKFileError);
  EXPECT_EQ(fields, before);
}

struct DecodeCase {
  const char* type;
  std::string bytes;
  std::string text;
  // Bytes the position moves on from 0, which can differ from the length of the text: a number
  // takes its width, a nulstr excludes its zero byte.
  std::int32_t consumed;
};

TEST(TemplateDecode, EveryTypeAndFormat) {
  const std::string ff8(8, '\xFF');
  // The 8 and 16-bit kinds show as unsigned even when named int, so FF is 255, while the 32 and
  // 64-bit kinds show as signed even when named uint. The kinds with a leading m read the high
  // byte first: 12 34 is 4660 as muint16 and 13330 as uint16. Hex keeps the low 32 bits, so a
  // uint64 of 0x100000001 shows as 00000001. With str(4)|hex the characters "1234" are parsed as
  // the number 1234, which is 4D2.
  const DecodeCase cases[] = {
      {"int8", "\xFF", "255", 1},
      {"uint8", "\xFF", "255", 1},
      {"muint8", "\xFF", "255", 1},
      {"int16", "\xFF\xFF", "65535", 2},
      {"int16", "\x12\x34", "13330", 2},
      {"uint16", "\x12\x34", "13330", 2},
      {"muint16", "\x12\x34", "4660", 2},
      {"int32", "\xFF\xFF\xFF\xFF", "-1", 4},
      {"uint32", "\xFF\xFF\xFF\xFF", "-1", 4},
      {"muint32", "\xFF\xFF\xFF\xFF", "-1", 4},
      {"int32", std::string("\x01\x00\x00\x80", 4), "-2147483647", 4},
      {"muint32", std::string("\x01\x00\x00\x80", 4), "16777344", 4},
      {"uint32", std::string("\x00\x00\x00\x80", 4), "-2147483648", 4},
      {"int64", ff8, "-1", 8},
      {"uint64", ff8, "-1", 8},
      {"muint64", ff8, "-1", 8},
      {"int64", std::string("\x01\0\0\0\0\0\0\0", 8), "1", 8},
      {"muint64", std::string("\x01\0\0\0\0\0\0\0", 8), "72057594037927936", 8},
      {"uint64", std::string("\0\0\0\0\0\0\0\x80", 8), "-9223372036854775808", 8},
      {"str(4)", "ABCDE", "ABCD", 4},
      {"str", "AB", "A", 1},
      {"str(3)", std::string("A\0B", 3), std::string("A\0B", 3), 3},
      {"nulstr", std::string("AB\0C", 4), "AB", 2},
      {"float", "\xFF\x01", "255", 1},
      {"STR(2)", "xyz", "xy", 2},
      {"UInt16|HEX", "\x34\x12", "00001234", 2},
      {"uint16 |hex", "\x34\x12", "00000034", 1},  // one byte, as int8, but "hex" applies
      {"uint16 | hex", "\x34\x12", "52", 1},       // " hex" is no format
      {"uint16| hex", "\x34\x12", "4660", 2},
      {"str(10", "123456789AB", "1", 1},
      {"int8|hex", "\xFF", "000000FF", 1},
      {"int32|hex", "\xFF\xFF\xFF\xFF", "FFFFFFFF", 4},
      {"uint16|dosdate", "\x67\x52", "2021-03-07", 2},
      {"uint16|dostime", "\xA3\x6D", "13:45:06", 2},
      {"uint32|unixdate", std::string("\x00\xF1\x53\x65", 4), "2023-11-14 22:13:20", 4},
      {"uint32|unixdate", std::string(4, '\0'), "1970-01-01 00:00:00", 4},
      {"str(4)|hex", "1234", "000004D2", 4},
      {"uint64|hex", std::string("\x01\0\0\0\x01\0\0\0", 8), "00000001", 8},
      {"uint8|nosuchformat", "\x07", "7", 1},
  };
  for (const DecodeCase& c : cases) {
    const auto fields = Load(std::string("[FSFormat]\nF=") + c.type + "\n");
    ASSERT_EQ(fields.size(), 1u) << c.type;
    const TTemplateWindow window = Window(c.bytes);
    std::int32_t position = 0;
    EXPECT_EQ(DecodeTemplateField(window, position, fields[0]), c.text) << c.type;
    EXPECT_EQ(position, c.consumed) << c.type;
  }
}

TEST(TemplateFormat, DisplayFormats) {
  struct Case {
    const char* text;
    const char* format;
    const char* shown;
  };
  // Dates and times are cut out of the integer's bits. For 21095 the year is 41 after 1980, the
  // month 3 and the day 7. For 65535 all bits are set, giving 31:63:62, as seconds are stored in
  // twos. Unix dates take negative numbers, which count back from 1970, and the 2000 case covers a
  // leap day in a century year.
  const Case cases[] = {
      {"255", "hex", "000000FF"},
      {"-1", "hex", "FFFFFFFF"},
      {"0", "HEX", "00000000"},
      {"$10", "hex", "00000010"},
      {"4294967296", "hex", "00000000"},  // only the low 32 bits count
      {"28067", "dostime", "13:45:06"},
      {"65535", "dostime", "31:63:62"},   // no value is checked for sense
      {"0", "dostime", "00:00:00"},
      {"21095", "dosdate", "2021-03-07"},
      {"0", "dosdate", "1980-00-00"},
      {"1700000000", "unixdate", "2023-11-14 22:13:20"},
      {"0", "UnixDate", "1970-01-01 00:00:00"},
      {"-1", "unixdate", "1969-12-31 23:59:59"},
      {"2147483647", "unixdate", "2038-01-19 03:14:07"},
      {"-2147483648", "unixdate", "1901-12-13 20:45:52"},
      {"951782400", "unixdate", "2000-02-29 00:00:00"},
      {"ABCD", "other", "ABCD"},
      {"12", "", "12"},
      {"12", " hex", "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTemplateValue(c.text, c.format), c.shown) << c.text << " | " << c.format;
}

TEST(TemplateFormat, ANonIntegerTextInANumberFormatIsTheIntegerError) {
  // These four formats need a number; an unknown format returns the text untouched, as "ABCD" with
  // "other" does above.
  for (const char* format : {"hex", "dostime", "dosdate", "unixdate"})
    EXPECT_EQ(IntegerError([&] { FormatTemplateValue("ABCD", format); }), "\"ABCD\" is an invalid integer") << format;
  EXPECT_EQ(IntegerError([&] { FormatTemplateValue("", "hex"); }), "\"\" is an invalid integer");
}

TEST(TemplateDecode, NulStrPositions) {
  const auto fields = Load("[FSFormat]\nA=nulstr\nB=nulstr\nC=uint8\nD=nulstr\n");
  // The first nulstr stops on its zero byte, so the second starts there and is empty; the
  // byte after it is read by C, and D finds the next zero.
  std::vector<std::string> values = DecodeTemplate(fields, Window(std::string("AB\0CD\0", 6)));
  EXPECT_EQ(values, (std::vector<std::string>{"AB", "", "0", "CD"}));

  // Starting on a zero byte: empty, and the position does not move.
  std::int32_t position = 2;
  EXPECT_EQ(DecodeTemplateField(Window(std::string("AB\0", 3)), position, fields[0]), "");
  EXPECT_EQ(position, 2);

  // No zero byte up to the end of the window: empty, and the position does not move.
  const TTemplateWindow full = Window(std::string(1200, 'A'));
  position = 5;
  EXPECT_EQ(DecodeTemplateField(full, position, fields[0]), "");
  EXPECT_EQ(position, 5);
}

TEST(TemplateDecode, ShortAndEmptyData) {
  const auto fields = Load("[FSFormat]\nA=uint16\nB=muint32\nC=nulstr\nD=int64\nE=str(3)\n");
  // A null pointer is accepted with size 0. Numbers read as 0, and str(3) gives three zero
  // characters, not an empty text, because a str copies its length without stopping at zeros.
  EXPECT_EQ(DecodeTemplate(fields, MakeTemplateWindow(nullptr, 0)),
            (std::vector<std::string>{"0", "0", "", "0", std::string(3, '\0')}));
  // One byte of data: the rest of the window reads as zero.
  EXPECT_EQ(DecodeTemplate(fields, Window("\x01")), (std::vector<std::string>{"1", "0", "", "0", std::string(3, '\0')}));
}

TEST(TemplateDecode, TheWindowHoldsTheFirstThousandBytes) {
  std::string data(1500, '\x11');
  // Differing bytes on both sides of the limit show which one was read.
  data[999] = '\x22';
  data[1000] = '\x33';
  const TTemplateWindow window = Window(data);
  EXPECT_EQ(window[999], 0x22);
  // Skip moves the position to 999, so Last takes 0x22 as its low byte and has its high byte
  // outside. The result is 34; with the byte at 1000 it would be 0x3322, or 13090.
  const auto skip = Load("[FSFormat]\nSkip=str(999)\nLast=uint16\nAfter=uint8\n");
  // The byte after the window is not read: it counts as zero.
  EXPECT_EQ(DecodeTemplate(skip, window)[1], "34");
  // The position stopped at 1000, so After starts outside the window and reads zero.
  EXPECT_EQ(DecodeTemplate(skip, window)[2], "0");
}

TEST(TemplateDecode, FieldsRunningPastTheWindowStopAtItsEnd) {
  std::string data(1000, '\0');
  data[998] = '\x01';
  data[999] = '\x02';
  const TTemplateWindow window = Window(data);
  struct Case {
    const char* type;
    std::int32_t start;
    std::string text;
    std::int32_t end;
  };
  // Missing bytes of a number count as zero: 01 02 is 0x00000201, or 513, as int32, and
  // 0x01020000, or 16908288, as muint32. A str is cut short instead of being padded, so even a
  // length of 2000000000 yields one character. A zero or negative length reads nothing and does
  // not move the position back.
  const Case cases[] = {
      {"int32", 998, "513", 1000},
      {"muint32", 998, "16908288", 1000},
      {"str(5)", 998, "\x01\x02", 1000},
      {"str(2000000000)", 999, "\x02", 1000},
      {"uint16", 1000, "0", 1000},
      {"str(3)", 1000, "", 1000},
      {"nulstr", 1000, "", 1000},
      {"str(-3)", 10, "", 10},
      {"str(0)", 10, "", 10},
  };
  for (const Case& c : cases) {
    const auto fields = Load(std::string("[FSFormat]\nF=") + c.type + "\n");
    std::int32_t position = c.start;
    EXPECT_EQ(DecodeTemplateField(window, position, fields[0]), c.text) << c.type;
    // The position comes to rest at 1000 at most, a valid start for the next field, which then
    // reads as zero or empty.
    EXPECT_EQ(position, c.end) << c.type;
  }
}

TEST(TemplateDecode, AFormatErrorStopsTheDecoding) {
  const auto fields = Load("[FSFormat]\nA=uint8\nB=str(4)|hex\nC=uint8\n");
  // The literal is split after \x05 because the digits following it would otherwise be read as
  // part of the escape.
  EXPECT_EQ(DecodeTemplate(fields, Window("\x05" "1234\x07")), (std::vector<std::string>{"5", "000004D2", "7"}));
  // The error leaves through DecodeTemplate, so the caller gets no values at all, not even that of
  // A, which was decoded before it.
  EXPECT_EQ(IntegerError([&] { DecodeTemplate(fields, Window("\x05" "ABCD\x07")); }), "\"ABCD\" is an invalid integer");
}

}  // namespace
}  // namespace app
