// The value inspector's rows for chosen bytes in both byte orders, reads past the end, and typed
// values turned into bytes or refused.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/core/timetext.h"
#include "app/core/valueinspector.h"

namespace app {
namespace {

// Short byte strings go through InspectValues and the text of chosen rows is compared, then
// EncodeInspectorValue is tried the other way, from typed text to bytes. Rows collects one
// inspection into a map by row name, so a test can look up just the rows it cares about. The map
// keeps the text alone, which is why the past-the-end test walks the values itself to see PastEnd.
// Byte strings holding a zero are built with an explicit length, because a plain literal would end
// at its first zero.
std::map<std::string, std::string> Rows(const std::string& bytes, bool bigEndian) {
  std::map<std::string, std::string> rows;
  for (const TInspectorValue& v : InspectValues(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), bigEndian))
    rows[v.Name] = v.Text;
  return rows;
}

TEST(ValueInspector, RowsForChosenBytesInBothOrders) {
  // Sixteen bytes fill the GUID row, the widest one checked here, while narrower rows read from
  // the same start. The first two, FE FF, are 0xFFFE or -2 in little-endian order and 0xFEFF or
  // -257 in big-endian order.
  const std::string bytes("\xFE\xFF\x01\x80\x00\x00\xF0\x3F\x10\x32\x54\x76\x98\xBA\xDC\xFE", 16);
  const struct {
    const char* row;
    const char* little;
    const char* big;
  } cases[] = {
      {"Int8", "-2", "-2"},
      {"UInt8", "254", "254"},
      {"Int16", "-2", "-257"},
      {"UInt16", "65534", "65279"},
      {"Int32", "-2147352578", "-16842368"},
      {"UInt32", "2147614718", "4278124928"},
      {"Int64", "4607182420947632126", "-72337419747135425"},
      {"UInt64", "4607182420947632126", "18374406653962416191"},
      {"Float64", "1.0000004768662616", "-5.3156872310005834e+303"},
      {"Binary", "11111110", "11111110"},
      {"Octal", "376", "376"},
      {"Latin-1", "U+00FE \xC3\xBE", "U+00FE \xC3\xBE"},
      {"UTF-8", "invalid", "invalid"},
      {"UTF-16LE", "U+FFFE \xEF\xBF\xBE", "U+FFFE \xEF\xBF\xBE"},
      {"UTF-16BE", "U+FEFF \xEF\xBB\xBF", "U+FEFF \xEF\xBB\xBF"},
      {"GUID", "{8001FFFE-0000-3FF0-1032-547698BADCFE}", "{FEFF0180-0000-F03F-1032-547698BADCFE}"},
  };
  // The order changes the numbers and the first three GUID fields. The last eight GUID bytes, the
  // single-byte rows and the two UTF-16 rows, whose names fix their order, must read the same in
  // both maps.
  const auto little = Rows(bytes, false), big = Rows(bytes, true);
  for (const auto& c : cases) {
    EXPECT_EQ(little.at(c.row), c.little) << c.row << " little-endian";
    EXPECT_EQ(big.at(c.row), c.big) << c.row << " big-endian";
  }
}

TEST(ValueInspector, FloatsTimesAndCharacters) {
  // DOS values are packed bit fields. 5D 58 is 0x585D: the low five bits give day 29, the next
  // four month 2, and the rest 44 years after 1980, hence 2024-02-29. The time counts seconds in
  // twos, so BD 6D, or 0x6DBD, holds 29 for 58 seconds, and a stored 30 is refused because it
  // would mean 60.
  const struct {
    std::string bytes;
    const char* row;
    const char* text;
  } cases[] = {
      {std::string("\x00\x00\x80\x3F", 4), "Float32", "1"},
      {std::string("\x00\x00\xC0\x7F", 4), "Float32", "nan"},
      {std::string("\x00\x00\x80\xFF", 4), "Float32", "-inf"},
      {std::string("\x00\x00\x00\x00", 4), "Unix time 32", "1970-01-01 00:00:00"},
      {std::string("\xFF\xFF\xFF\x7F", 4), "Unix time 32", "2038-01-19 03:14:07"},
      {std::string("\x00\x00\x00\x80", 4), "Unix time 32", "1901-12-13 20:45:52"},
      {std::string("\x00\x80\x3E\xD5\xDE\xB1\x9D\x01", 8), "FILETIME", "1970-01-01 00:00:00"},
      {std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8), "Unix time 64", "out of range"},
      {std::string("\x5D\x58", 2), "DOS date", "2024-02-29"},
      {std::string("\xBD\x6D", 2), "DOS time", "13:45:58"},
      {std::string("\xF3\x4B", 2), "DOS date", "invalid"},  // month 15
      {std::string("\x40\x58", 2), "DOS date", "invalid"},  // day 0
      {std::string("\x00\xC0", 2), "DOS time", "invalid"},  // hour 24
      {std::string("\x80\x07", 2), "DOS time", "invalid"},  // minute 60
      {std::string("\x1E\x00", 2), "DOS time", "invalid"},  // 60 seconds
      {std::string("\x1D\x00", 2), "DOS time", "00:00:58"},
      {"\xC3\xA9", "UTF-8", "U+00E9 \xC3\xA9"},
      {"\xF0\x9F\x98\x80", "UTF-8", "U+1F600 \xF0\x9F\x98\x80"},
      {"\xE0\x80\x80", "UTF-8", "invalid"},  // overlong
      {"\xED\xA0\x80", "UTF-8", "invalid"},  // a surrogate
      {"\xC3\x41", "UTF-8", "invalid"},
      {"\x80", "UTF-8", "invalid"},
      {std::string("\x3D\xD8\x00\xDE", 4), "UTF-16LE", "U+1F600 \xF0\x9F\x98\x80"},
      {std::string("\x00\xDE\x3D\xD8", 4), "UTF-16LE", "invalid"},
      {std::string("\x0A\x00", 2), "UTF-16LE", "U+000A"},
  };
  // All of these are read as little-endian. A row missing from the map makes at() throw, which
  // fails the test instead of passing over the case.
  for (const auto& c : cases) EXPECT_EQ(Rows(c.bytes, false).at(c.row), c.text) << c.row;
}

TEST(ValueInspector, RowsThatWouldReadPastTheEndSaySo) {
  // The flag separates data that ends too soon from data that is wrong. E2 82 is a good start of a
  // three-byte sequence and lacks only its last byte, while in E2 41 the second byte already
  // breaks the sequence, so nothing more needs reading.
  const struct {
    std::string bytes;
    const char* row;
    bool pastEnd;
  } cases[] = {
      {"", "UInt8", true},
      {"\x01", "UInt8", false},
      {"\x01", "Int16", true},
      {"\x01\x02\x03", "Int32", true},
      {"\x01\x02\x03\x04", "Int32", false},
      {std::string(7, '\1'), "Float64", true},
      {std::string(15, '\1'), "GUID", true},
      {"\xE2\x82", "UTF-8", true},     // the end cuts a sequence that was going well
      {"\xE2\x41", "UTF-8", false},    // invalid before the end
      {std::string("\x3D\xD8", 2), "UTF-16LE", true},
  };
  for (const auto& c : cases) {
    // Without this flag a row dropped from the list would skip the checks in the loop and the case
    // would pass unseen.
    bool found = false;
    for (const TInspectorValue& v : InspectValues(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), false)) {
      if (v.Name != c.row) continue;
      found = true;
      EXPECT_EQ(v.PastEnd, c.pastEnd) << c.row << " over " << c.bytes.size() << " bytes";
      // The text is compared just for rows that run out of bytes; the others are tested on the
      // flag alone.
      if (c.pastEnd) {
        EXPECT_EQ(v.Text, "past the end") << c.row;
      }
    }
    EXPECT_TRUE(found) << c.row;
  }
}

TEST(ValueInspector, TypedValuesBecomeTheBytesOfTheirRow) {
  // Decimal text is a value and must fit the type, whereas hex gives the bits: 0xFF is accepted
  // for Int8 although 255 is above its maximum, and 0x7FC00000 becomes a Float32 NaN. Extra
  // leading zeros do no harm, as the ten digits of 0x0000000001 still fit four bytes. Blanks
  // around a number and a plus sign are allowed: " +4660 " is 0x1234, stored low byte first as 34
  // 12.
  const struct {
    TInspectorRow row;
    const char* text;
    bool bigEndian;
    std::string bytes;
  } cases[] = {
      {TInspectorRow::UInt8, "255", false, "\xFF"},
      {TInspectorRow::Int8, "-128", false, "\x80"},
      {TInspectorRow::Int8, "0xFF", false, "\xFF"},  // hex is the raw bits
      {TInspectorRow::Int16, "-2", true, "\xFF\xFE"},
      {TInspectorRow::UInt16, " +4660 ", false, "\x34\x12"},
      {TInspectorRow::Int32, "0x12345678", false, "\x78\x56\x34\x12"},
      {TInspectorRow::Int32, "0x12345678", true, "\x12\x34\x56\x78"},
      {TInspectorRow::Int32, "0x0000000001", false, std::string("\x01\x00\x00\x00", 4)},
      {TInspectorRow::UInt64, "18446744073709551615", false, std::string(8, '\xFF')},
      {TInspectorRow::Int64, "-9223372036854775808", true, std::string("\x80\0\0\0\0\0\0\0", 8)},
      {TInspectorRow::Float32, "1", false, std::string("\x00\x00\x80\x3F", 4)},
      {TInspectorRow::Float64, "-2.5", true, std::string("\xC0\x04\0\0\0\0\0\0", 8)},
      {TInspectorRow::Float32, "0x7FC00000", false, std::string("\x00\x00\xC0\x7F", 4)},
  };
  for (const auto& c : cases) {
    const TInspectorEncoding e = EncodeInspectorValue(c.row, c.text, c.bigEndian);
    // An empty Error is the sign of success, so it is checked along with the bytes.
    EXPECT_EQ(e.Error, "") << c.text;
    EXPECT_EQ(e.Bytes, c.bytes) << c.text;
  }
}

TEST(ValueInspector, ValuesOutOfRangeOrMalformedAreRefusedWithTheirReason) {
  // Each reason quotes the text as typed and names the row. A well-formed decimal that is too
  // large gets the limits of its type, hex with too many bits gets the byte count, as 0x1FF needs
  // nine bits where Int8 has eight, and anything unreadable gets the hint on what to type. A row
  // that takes no typed value has a message of its own.
  const struct {
    TInspectorRow row;
    const char* text;
    const char* error;
  } cases[] = {
      {TInspectorRow::UInt8, "256", "\"256\" is out of range for UInt8: 0 to 255"},
      {TInspectorRow::UInt8, "-1", "\"-1\" is out of range for UInt8: 0 to 255"},
      {TInspectorRow::Int8, "128", "\"128\" is out of range for Int8: -128 to 127"},
      {TInspectorRow::Int16, "-32769", "\"-32769\" is out of range for Int16: -32768 to 32767"},
      {TInspectorRow::UInt64, "18446744073709551616",
       "\"18446744073709551616\" is out of range for UInt64: 0 to 18446744073709551615"},
      {TInspectorRow::Int8, "0x1FF", "\"0x1FF\" does not fit in the 1 bytes of Int8"},
      {TInspectorRow::Int32, "12a", "\"12a\" is not a number: type a decimal value, or 0x and hex digits"},
      {TInspectorRow::Int32, "0xG1", "\"0xG1\" is not a number: type a decimal value, or 0x and hex digits"},
      {TInspectorRow::Int32, "1.5", "\"1.5\" is not a number: type a decimal value, or 0x and hex digits"},
      {TInspectorRow::Int32, "  ", "Type a value for Int32"},
      {TInspectorRow::Float32, "1e39", "\"1e39\" is out of range for Float32: at most 3.4028235e+38 either way"},
      {TInspectorRow::Float64, "1e999", "\"1e999\" is out of range for Float64"},
      {TInspectorRow::Latin1, "A", "Latin-1 cannot be typed here"},
  };
  for (const auto& c : cases) {
    const TInspectorEncoding e = EncodeInspectorValue(c.row, c.text, false);
    EXPECT_EQ(e.Error, c.error) << c.text;
    // A refusal must leave no bytes behind, so that a caller has no partial or wrapped value to
    // write.
    EXPECT_TRUE(e.Bytes.empty()) << c.text;
  }
}

}  // namespace
}  // namespace app
