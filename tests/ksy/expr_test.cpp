// The expression language of format definitions: literals, precedence, 64-bit integer arithmetic,
// the methods of plain values, comparisons, casts and sizes, what the scope is asked, and the
// errors with what they say. The results of expressions that need no scope were checked against
// the reference compiler and its JavaScript runtime, but for integers beyond 2^53 (which its
// doubles cannot hold) and where a comment says otherwise.
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/ksy/kksyencoding.h"
#include "editor/document/ksy/kksyexpr.h"
#include "editor/document/ksy/kksyvalue.h"

namespace dhe::ksy::test {
namespace {

// A value as a short text the tables compare: 5, 18446744073709551615u, 1.5f, true, "ab",
// [41 42] for bytes, {1, 2} for arrays, enum 3, object #n.
std::string Show(const TKsyValue& v);

std::string ShowFloat(double d) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, result.ptr) + "f";
}

std::string Show(const TKsyValue& v) {
  switch (v.Kind()) {
    case TKsyKind::Null: return "null";
    case TKsyKind::Int:
      return v.Unsigned() ? std::to_string(std::uint64_t(v.AsInt())) + "u" : std::to_string(v.AsInt());
    case TKsyKind::Float: return ShowFloat(v.AsFloat());
    case TKsyKind::Bool: return v.AsBool() ? "true" : "false";
    case TKsyKind::String: return "\"" + v.AsString() + "\"";
    case TKsyKind::Bytes: {
      std::string s = "[";
      static const char* const kHex = "0123456789abcdef";
      for (const char c : v.AsBytes()) {
        if (s.size() > 1) s += ' ';
        s += kHex[std::uint8_t(c) >> 4];
        s += kHex[std::uint8_t(c) & 15];
      }
      return s + "]";
    }
    case TKsyKind::Array: {
      std::string s = "{";
      for (const TKsyValue& item : v.AsArray()) s += (s.size() > 1 ? ", " : "") + Show(item);
      return s + "}";
    }
    case TKsyKind::Enum: return "enum " + std::to_string(v.AsInt());
    case TKsyKind::Object: return "object #" + std::to_string(*reinterpret_cast<const int*>(v.AsObject().get()));
    case TKsyKind::Stream: return "stream";
  }
  return "?";
}

// Objects the fake scope hands out: an int names each, and the object pointer only aliases it,
// for the evaluator never looks inside an object.
std::shared_ptr<TKsyObject> FakeObject(int id) {
  auto holder = std::make_shared<int>(id);
  return {holder, reinterpret_cast<TKsyObject*>(holder.get())};
}

int ObjectId(const TKsyValue& v) { return *reinterpret_cast<const int*>(v.AsObject().get()); }

// Names from a map; objects with members from maps of their own; enums by their written path;
// the sizes of two user types; casts to one user type.
class FakeScope : public TKsyScope {
 public:
  FakeScope() {
    names["x"] = TKsyValue::Int(2);
    names["big"] = TKsyValue::UInt(0xFFFFFFFFFFFFFFFFu);
    names["code"] = TKsyValue::Enum(2, nullptr);
    names["hdr"] = TKsyValue::Object(FakeObject(1));
    names["_root"] = TKsyValue::Object(FakeObject(2));
    names["_io"] = TKsyValue::Stream(nullptr);
    names["nothing"] = TKsyValue();
    members[1]["len"] = TKsyValue::Int(12);
    members[1]["magic"] = TKsyValue::Bytes("PK");
    members[2]["hdr"] = names["hdr"];
    members[2]["items"] = TKsyValue::Array({TKsyValue::Object(FakeObject(1)), TKsyValue::Object(FakeObject(3))});
    members[3]["len"] = TKsyValue::Int(30);
    enums["animal::cat"] = 1;
    enums["animal::dog"] = 2;
    enums["animal::bird"] = 7;
    enums["zoo::animal::cat"] = 1;
    enums["zoo::animal::bird"] = 7;
  }

  TKsyValue Name(std::string_view name) override {
    asked.push_back(std::string(name));
    const auto it = names.find(std::string(name));
    if (it == names.end()) throw TKsyError("unknown name \"" + std::string(name) + "\"");
    return it->second;
  }

  TKsyValue Member(const TKsyValue& owner, std::string_view name) override {
    if (owner.Kind() == TKsyKind::Stream) {
      if (name == "size") return TKsyValue::Int(100);
      if (name == "pos") return TKsyValue::Int(40);
      throw TKsyError("a stream has no \"" + std::string(name) + "\"");
    }
    const auto& fields = members.at(ObjectId(owner));
    const auto it = fields.find(std::string(name));
    if (it == fields.end()) throw TKsyError("no field \"" + std::string(name) + "\"");
    return it->second;
  }

  TKsyValue EnumMember(const std::vector<std::string>& path, std::string_view member) override {
    std::string written;
    for (const std::string& part : path) written += part + "::";
    written += member;
    const auto it = enums.find(written);
    if (it == enums.end()) throw TKsyError("no enum member " + written);
    return TKsyValue::Enum(it->second, nullptr);
  }

  std::int64_t SizeOf(std::string_view type, bool bits) override {
    const std::int64_t size = type == "header" ? 16 : type == "outer::inner" ? 4 : -1;
    if (size < 0) throw TKsyError("no fixed size for " + std::string(type));
    return bits ? size * 8 : size;
  }

  TKsyValue Cast(const TKsyValue& value, std::string_view type) override {
    if (type != "header_v2" || value.Kind() != TKsyKind::Object) throw TKsyError("cannot cast to " + std::string(type));
    return TKsyValue::Object(FakeObject(ObjectId(value) + 100));
  }

  std::optional<std::int64_t> FieldSize(const TKsyValue* owner, std::string_view field) override {
    asked.push_back("sizeof " + std::string(owner ? "member " : "") + std::string(field));
    const auto it = fieldSizes.find(std::string(field));
    if (it == fieldSizes.end()) return std::nullopt;
    return it->second;
  }

  std::map<std::string, TKsyValue> names;
  std::map<std::string, std::int64_t> fieldSizes;
  std::map<int, std::map<std::string, TKsyValue>> members;
  std::map<std::string, std::int64_t> enums;
  std::vector<std::string> asked;
};

std::string Eval(std::string_view text) {
  FakeScope scope;
  return Show(Evaluate(*ParseKsyExpression(text), scope));
}

// The message of the error the expression gives, parsing or evaluating; "" when it gives none.
std::string ErrorOf(std::string_view text) {
  try {
    FakeScope scope;
    Evaluate(*ParseKsyExpression(text), scope);
  } catch (const TKsyError& e) {
    return e.what();
  }
  return "";
}

struct Case {
  const char* expr;
  const char* expected;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Eval(c.expr), c.expected) << c.expr;
    } catch (const TKsyError& e) {
      ADD_FAILURE() << c.expr << " failed: " << e.what();
    }
  }
}

void ExpectErrors(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::string message = ErrorOf(c.expr);
    EXPECT_NE(message, "") << c.expr << " gave no error";
    EXPECT_NE(message.find(c.expected), std::string::npos)
        << c.expr << ": \"" << message << "\" lacks \"" << c.expected << "\"";
  }
}

TEST(KsyExpr, Literals) {
  ExpectAll({
      {"0", "0"},
      {"1_000", "1000"},
      {"1__0", "10"},
      {"10_", "10"},
      {"0x10", "16"},
      {"0X1F", "31"},
      {"0x_10", "16"},
      {"0xffff_ffff", "4294967295"},
      {"0o17", "15"},
      {"0o1_7", "15"},
      {"0b101", "5"},
      {"0B11", "3"},
      {"0b1_0", "2"},
      {"9223372036854775807", "9223372036854775807"},
      {"0x8000_0000_0000_0000", "9223372036854775808u"},  // a u8 literal keeps its value
      {"0xffff_ffff_ffff_ffff", "18446744073709551615u"},
      {"1.5", "1.5f"},
      {"1.5e1", "15f"},
      {"1e3", "1000f"},
      {"1e+2", "100f"},
      {"1.5E-2", "0.015f"},
      {".5", "0.5f"},
      {"1.", "1f"},
      {"true", "true"},
      {"false", "false"},
      {"'a\\tb'", "\"a\\tb\""},  // no escapes between single quotes
      {"\"a\\tb\"", "\"a\tb\""},
      {"\"\\n\\r\\\\\\\"\\'\"", "\"\n\r\\\"'\""},
      {"\"\\e\\a\\b\\f\\v\"", "\"\x1B\a\b\f\v\""},
      {"\"\\101\"", "\"A\""},
      {"\"\\1234\"", "\"\xCA\x9C\""},  // octal digits run on: U+029C
      {"\"\\u00e9\"", "\"\xC3\xA9\""},
      {"\"a\" 'b' \"c\"", "\"abc\""},  // side by side, strings join
      {"[1, 2, 3]", "[01 02 03]"},     // byte-sized integer literals make a byte array
      {"[1, 2, 3,]", "[01 02 03]"},
      {"[0x41, 255]", "[41 ff]"},
      {"[1, 300]", "{1, 300}"},
      {"[x, 1]", "{2, 1}"},  // not all literals: an array (the reference compiler refuses it)
      {"[1.5, 2]", "{1.5f, 2}"},
      {"['a', 'b']", "{\"a\", \"b\"}"},
      {"[true, false]", "{true, false}"},
  });
  // "\0" is one NUL character.
  FakeScope scope;
  EXPECT_EQ(Evaluate(*ParseKsyExpression("\"a\\0b\""), scope).AsString(), std::string("a\0b", 3));
}

TEST(KsyExpr, PrecedenceFollowsTheReferenceCompiler) {
  ExpectAll({
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"2 * 3 % 4", "2"},
      {"10 - 4 - 3", "3"},
      {"100 / 10 / 5", "2"},
      {"1 + 2 << 1", "6"},  // shifts bind looser than +
      {"1 << 2 & 4", "4"},  // & looser than shifts
      {"6 ^ 3 & 1", "7"},   // ^ looser than &
      {"1 | 2 ^ 3", "1"},   // | looser than ^
      {"1 | 6 & 3", "3"},
      {"5 & 1 != 0", "true"},  // bitwise operators bind tighter than comparisons
      {"1 | 2 == 3", "true"},
      {"not 1 == 2", "true"},  // not is looser than comparisons
      {"not true and false", "false"},
      {"not false or true", "true"},
      {"true or false and false", "true"},
      {"1 < 2 and 2 < 3 or false", "true"},
      {"-2 * -3", "6"},
      {"- - 3", "3"},
      {"1 - -1", "2"},
      {"~~3", "3"},
      {"~5", "-6"},
      {"+3", "3"},
      {"-3.5.to_i", "-3"},  // postfix before unary minus
      {"-[1, 300].size", "-2"},
      {"true ? 1 : 2 + 3", "1"},
      {"false ? 1 : 2 + 3", "5"},
      {"true ? false ? 1 : 2 : 3", "2"},
      {"false ? 1 : true ? 2 : 3", "2"},
      {"(true ? false : true) ? 1 : 2", "2"},
      {"x == 2 ? 10 : 20", "10"},
  });
}

TEST(KsyExpr, IntegersWrapIn64Bits) {
  // Two's complement in 64 bits: the reference's JavaScript runtime, with its doubles and 32-bit
  // shifts, cannot judge these.
  ExpectAll({
      {"0x7fff_ffff_ffff_ffff + 1", "-9223372036854775808"},
      {"-0x8000_0000_0000_0000", "-9223372036854775808"},
      {"-0x7fff_ffff_ffff_ffff - 2", "9223372036854775807"},
      {"0x1_0000_0000 * 0x1_0000_0000", "0"},
      {"0x7fff_ffff_ffff_ffff * 2", "-2"},
      {"1 << 63", "-9223372036854775808"},
      {"1 << 64", "0"},
      {"-8 >> 1", "-4"},  // arithmetic shift of a signed value
      {"-1 >> 100", "-1"},
      {"~0", "-1"},
      // A u8 past the signed range stays unsigned and exact while 64 bits hold the result.
      {"big", "18446744073709551615u"},
      {"big - 1", "18446744073709551614u"},
      {"big + 1", "0"},
      {"0x8000_0000_0000_0000 - 1", "9223372036854775807"},
      {"0 - 0x8000_0000_0000_0000", "-9223372036854775808"},
      {"big / 2", "9223372036854775807"},
      {"big % 10", "5"},
      {"big >> 60", "15"},  // a logical shift
      {"~big", "0"},
      {"big & 0xff", "255"},
      {"big > 1", "true"},
      {"big > -1", "true"},
      {"big == -1", "false"},
      {"-1 < 0x8000_0000_0000_0000", "true"},
      {"big.to_s", "\"18446744073709551615\""},
  });
}

TEST(KsyExpr, DivisionRoundsDownAndModuloTakesThePositiveDivisorsSign) {
  ExpectAll({
      {"7 / 2", "3"},
      {"-7 / 2", "-4"},
      {"7 / -2", "-4"},
      {"-7 / -2", "3"},
      {"9837 / 13", "756"},
      {"-9837 / 13", "-757"},
      {"-0x8000_0000_0000_0000 / -1", "-9223372036854775808"},  // wraps, as + - * do
      {"7 % 3", "1"},
      {"-7 % 3", "2"},
      {"-9837 % 13", "4"},
      {"0 % 5", "0"},
      // Floats: IEEE division, and a remainder with the dividend's sign as the runtime gives it.
      {"7.0 / 2", "3.5f"},
      {"7 / 2.0", "3.5f"},
      {"1 / 2.0", "0.5f"},
      {"7.5 % 2", "1.5f"},
      {"-7.5 % 2", "-1.5f"},
      {"7.5 / 0", "inff"},
      {"2.5 * 2", "5f"},
      {"1 + 0.5", "1.5f"},
  });
  ExpectErrors({
      {"7 / 0", "division by zero"},
      {"7 % 0", "division by zero"},
      {"7 % -3", "modulo by a negative number (-3)"},
  });
}

TEST(KsyExpr, MethodsOfStringsBytesAndArrays) {
  ExpectAll({
      {"'abc'.length", "3"},
      {"'h\xC3\xA9llo'.length", "5"},  // characters, not bytes
      {"'h\xC3\xA9llo'.reverse", "\"oll\xC3\xA9h\""},
      {"'abcdef'.substring(1, 3)", "\"bc\""},
      {"'abcdef'.substring(4, 2)", "\"cd\""},
      {"'abcdef'.substring(2, 10)", "\"cdef\""},
      {"'abcdef'.substring(-1, 2)", "\"ab\""},
      {"'h\xC3\xA9llo'.substring(1, 3)", "\"\xC3\xA9l\""},
      {"'12'.to_i", "12"},
      {"'-12'.to_i", "-12"},
      {"'+12'.to_i", "12"},
      {"' 12'.to_i", "12"},
      {"'ff'.to_i(16)", "255"},
      {"'A'.to_i(16)", "10"},
      {"'1010'.to_i(2)", "10"},
      {"'z'.to_i(36)", "35"},
      {"'18446744073709551615'.to_i", "18446744073709551615u"},
      {"'-9223372036854775808'.to_i", "-9223372036854775808"},
      {"255.to_s", "\"255\""},
      {"(-5).to_s", "\"-5\""},
      {"3.7.to_i", "3"},
      {"(-3.7).to_i", "-3"},
      {"true.to_i", "1"},
      {"false.to_i", "0"},
      {"[0x41, 0x42].length", "2"},
      {"[0x41, 0x42].size", "2"},
      {"[0x41, 0x42].first", "65"},
      {"[0x41, 0x42].last", "66"},
      {"[0x80, 0x7f].max", "128"},  // bytes are unsigned
      {"[0x80, 0x7f].min", "127"},
      {"[0x41, 0x42][1]", "66"},
      {"[0x41, 0x42].to_s('ASCII')", "\"AB\""},
      {"[3, 1, 300].size", "3"},
      {"[3, 1, 300].first", "3"},
      {"[3, 1, 300].last", "300"},
      {"[3, 1, 300].min", "1"},
      {"[3, 1, 300].max", "300"},
      {"[1.5, 2, 0.5].min", "0.5f"},
      {"[1, 2.5].max", "2.5f"},
      {"['b', 'a', 'c'].min", "\"a\""},
      {"['a', 'bb'].max", "\"bb\""},
      {"[1, 300, 3][1]", "300"},
      {"['a', 'b'][1]", "\"b\""},
  });
}

TEST(KsyExpr, MethodChains) {
  ExpectAll({
      {"'abc'.reverse.length", "3"},
      {"' 42'.to_i.to_s", "\"42\""},
      {"[0x31, 0x32].to_s('ASCII').to_i + 1", "13"},
      {"'abcdef'.substring(1, 4).reverse.substring(0, 2)", "\"dc\""},
      {"12.to_s + 'x'", "\"12x\""},
      {"(1).to_s.length", "1"},
      {"1E2.to_i", "100"},
      {"[x + 0x3f, 0x42].as<bytes>.to_s('ASCII').reverse", "\"BA\""},
  });
}

TEST(KsyExpr, Comparisons) {
  ExpectAll({
      {"'abc' < 'abd'", "true"},
      {"'b' > 'abc'", "true"},
      {"'' == ''", "true"},
      {"'\xC3\xA9' > 'z'", "true"},  // byte by byte
      {"'abc' <= 'abc'", "true"},
      {"'abc' != 'ab'", "true"},
      {"[0x41] < [0x42, 0]", "true"},
      {"[0x41] < [0x41, 0]", "true"},
      {"[0x80] > [0x7f]", "true"},
      {"[0x41, 0x42] == [0x41, 0x42]", "true"},
      {"1 == 1.0", "true"},
      {"3.0 == 3", "true"},
      {"2.0 < 3", "true"},
      {"3 >= 3", "true"},
      {"2 > 3", "false"},
      {"true == true", "true"},
      {"true != false", "true"},
      {"hdr == hdr", "true"},
      {"hdr == _root", "false"},
  });
}

TEST(KsyExpr, EnumsAndTernariesWithEnumPaths) {
  ExpectAll({
      {"animal::cat", "enum 1"},
      {"animal::cat == animal::cat", "true"},
      {"animal::cat != animal::dog", "true"},
      {"animal::cat.to_i", "1"},
      {"code == animal::dog", "true"},
      // The reference compiler refuses these two; here an enum compares as its integer.
      {"code == 2", "true"},
      {"animal::bird > animal::dog", "true"},
      {"zoo::animal::bird.to_i", "7"},
      {"true ? animal::cat : animal::dog", "enum 1"},
      {"false ? animal::cat : animal::dog", "enum 2"},
      {"true?animal::cat:animal::dog", "enum 1"},
      {"false ? zoo::animal::cat :zoo::animal::bird", "enum 7"},
      {"x > 3 ? animal::cat : x > 1 ? animal::dog : animal::bird", "enum 2"},
      {"code == animal::dog ? animal::bird : animal::cat", "enum 7"},
      {"(code == animal::cat ? animal::bird : animal::dog).to_i + 1", "3"},
      {"code == animal::dog ? (x == 2 ? zoo::animal::cat : animal::dog) : animal::bird", "enum 1"},
  });
}

TEST(KsyExpr, NamesMembersAndTheScope) {
  ExpectAll({
      {"x + 1", "3"},
      {"hdr.len * 2", "24"},
      {"_root.hdr.len", "12"},
      {"_root.items[1].len", "30"},
      {"_root.items.size", "2"},
      {"_root.items.last.len", "30"},
      {"hdr.magic.to_s('ASCII')", "\"PK\""},
      {"_io.size - _io.pos", "60"},
      {"nothing", "null"},
      {"nothing == 1", "false"},  // a field whose `if` was false equals nothing
      {"nothing != 'SQ'", "true"},
      {"hdr.as<header_v2>", "object #101"},
      {"sizeof<header>", "16"},
      {"bitsizeof<header>", "128"},
      {"sizeof<outer::inner>", "4"},
      {"sizeof< outer :: inner >", "4"},
  });
  FakeScope scope;
  // The right side of and/or and the branch not taken are not evaluated.
  EXPECT_EQ(Show(Evaluate(*ParseKsyExpression("false and nope or x == 2"), scope)), "true");
  EXPECT_EQ(Show(Evaluate(*ParseKsyExpression("true or nope"), scope)), "true");
  EXPECT_EQ(Show(Evaluate(*ParseKsyExpression("x == 2 ? 1 : nope"), scope)), "1");
  EXPECT_EQ(scope.asked, (std::vector<std::string>{"x", "x"}));

  // `field._sizeof` is the size of the field named, here or in an object; a value that is no
  // field answers for itself.
  FakeScope sized;
  sized.fieldSizes = {{"magic", 4}, {"len", 2}};
  EXPECT_EQ(Show(Evaluate(*ParseKsyExpression("magic._sizeof + hdr.len._sizeof"), sized)), "6");
  EXPECT_EQ(sized.asked, (std::vector<std::string>{"sizeof magic", "hdr", "sizeof member len"}));
}

TEST(KsyExpr, CastsAndSizesOfBuiltInTypes) {
  ExpectAll({
      {"sizeof<u4>", "4"},
      {"sizeof<u4be>", "4"},  // the reference compiler takes these without the endianness only
      {"sizeof<s8le>", "8"},
      {"bitsizeof<u2>", "16"},
      {"sizeof<f8>", "8"},
      {"sizeof<b3>", "1"},
      {"bitsizeof<b3>", "3"},
      {"sizeof<b12>", "2"},
      {"bitsizeof<b64>", "64"},
      {"sizeof<u4> * 3", "12"},
      // Not checked against the reference, whose JavaScript runtime leaves numbers as they are:
      // a cast to a narrower integer keeps its low bytes, as a C cast does.
      {"300.as<u1>", "44"},
      {"0xff.as<s1>", "-1"},
      {"(-1).as<u4>", "4294967295"},
      {"(-1).as<u8>", "18446744073709551615u"},
      {"big.as<s8>", "-1"},
      {"-1.as<u8>", "-1"},  // the cast comes first, then the minus
      {"5.as<f8>", "5f"},
      {"0.1.as<f4>", "0.10000000149011612f"},
      {"5.7.as<u4>", "5"},
      {"[65, 66].as<bytes>", "[41 42]"},
      {"[x + 63, 66].as<bytes>", "[41 42]"},
      {"'ab'.as<str>", "\"ab\""},
      {"x.as<u4> > 1", "true"},
      {"x.as<u8>>1", "true"},  // `>>` right after the type is the cast's `>` and then `>`
  });
}

TEST(KsyExpr, ErrorsSayWhatWentWrong) {
  ExpectErrors({
      {"nope + 1", "unknown name \"nope\""},
      {"x.foo", "integer has no method \"foo\""},
      {"'abc'.size", "string has no method \"size\""},
      {"[1, 300].length", "array has no method \"length\""},
      {"255.to_s(16)", "\"to_s\" takes 0 arguments, not 1"},
      {"'abc'.substring(1)", "\"substring\" takes 2 arguments, not 1"},
      {"'abc'.substring('a', 1)", "takes an integer, not string"},
      {"'abc'.to_i", "\"abc\" is not an integer in base 10"},
      {"'12abc'.to_i", "is not an integer"},
      {"'1'.to_i(37)", "radix from 2 to 36"},
      {"'99999999999999999999'.to_i", "does not fit in 64 bits"},
      {"'abc'[1]", "cannot index string"},
      {"[1, 300][2]", "index 2 is out of range for array of 2"},
      {"[1, 300][-1]", "index -1 is out of range"},
      {"[0x41][1]", "out of range for bytes of 1"},
      {"[1, 'a']", "an array cannot hold both integer and string"},
      {"'ab' + 1", "cannot apply \"+\" to string and integer"},
      {"'ab' * 2", "cannot apply \"*\" to string and integer"},
      {"[1, 2] + [3]", "cannot apply \"+\" to bytes and bytes"},
      {"true + 1", "cannot apply \"+\" to boolean and integer"},
      {"1.5 & 1", "cannot apply \"&\" to float and integer"},
      {"animal::cat + 1", "cannot apply \"+\" to enum and integer"},
      {"not 1", "cannot apply \"not\" to integer"},
      {"-true", "cannot apply \"-\" to boolean"},
      {"1 and true", "\"and\" needs a boolean, not integer"},
      {"false or 1", "\"or\" needs a boolean, not integer"},
      {"1 ? 2 : 3", "the condition of \"?\" needs a boolean, not integer"},
      {"true < false", "cannot compare boolean and boolean with \"<\""},
      {"true == 1", "cannot compare boolean and integer with \"==\""},
      {"'a' == 1", "cannot compare string and integer"},
      {"[1, 300] == [1, 300]", "cannot compare array and array"},
      {"nothing < 1", "cannot compare null and integer"},
      {"nothing.length", "null has no method \"length\""},
      {"hdr.len(1)", "\"len\" of object cannot be called"},
      {"1 << -1", "shift by a negative count (-1)"},
      {"'a'.as<u4>", "cannot cast string to u4"},
      {"[1, 300].as<bytes>", "cannot cast to bytes"},
      {"5.as<str>", "cannot cast integer to str"},
      {"x.as<header_v2>", "cannot cast to header_v2"},
      {"sizeof<str>", "str has no fixed size"},
      {"sizeof<trailer>", "no fixed size for trailer"},
      {"[].first", "\"first\" of an empty array"},
      {"(0.0 / 0).to_i", "has no 64-bit integer value"},
      {"[0xff].to_s('SJIS')", "\"SJIS\""},
      {"animal::horse", "no enum member animal::horse"},
  });
}

TEST(KsyExpr, SyntaxErrorsNameTheColumn) {
  ExpectErrors({
      {"1 +", "column 4: expected a value, found the end"},
      {"(1 + 2", "column 7: expected \")\", found the end"},
      {"1 2", "column 3: expected an operator or the end, found \"2\""},
      {"a ? b", "column 6: expected \":\""},
      {"a ? 1 :: c", "column 7: expected \":\", found \"::\""},
      {"1 < 2 < 3", "column 7: comparisons do not chain"},
      {"1 == 1 == true", "column 8: comparisons do not chain"},
      {"'abc", "column 1: the string has no closing '"},
      {"x + \"abc", "column 5: the string has no closing \""},
      {"\"a\\x41\"", "column 3: unknown escape \\x"},
      {"\"\\u12\"", "column 2: \\u needs four hexadecimal digits"},
      {"0x", "column 1: a number needs digits"},
      {"12abc", "column 1: a number cannot be followed by \"a\""},
      {"0b102", "column 1: \"2\" is not a digit of \"0b102\""},
      {"99999999999999999999", "column 1: the number 99999999999999999999 does not fit in 64 bits"},
      {"1 = 2", "column 3: unexpected character \"=\""},
      {"x.as<>", "column 6: expected a type name"},
      {"sizeof<u4", "column 10: expected \">\" after the type name"},
      {"a..b", "column 3: expected a name, found \".\""},
      {"foo::", "column 6: expected a name, found the end"},
      {"[1, 2", "column 6: expected \"]\", found the end"},
      {"and", "column 1: expected a value, found \"and\""},
      {"x +\n  )", "column 7: expected a value, found \")\""},
  });
  // The message names the expression.
  EXPECT_NE(ErrorOf("1 +").find("in the expression \"1 +\""), std::string::npos);
}

TEST(KsyExpr, DeepNestingIsRefusedRatherThanExhaustingTheStack) {
  const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
  EXPECT_NE(ErrorOf(deep).find("nested too deeply"), std::string::npos);
  std::string negations;
  for (int i = 0; i < 300; ++i) negations += "- ";
  EXPECT_NE(ErrorOf(negations + "1").find("nested too deeply"), std::string::npos);
  std::string chain = "1";
  for (int i = 0; i < 1500; ++i) chain += "+1";
  EXPECT_NE(ErrorOf(chain).find("nested too deeply"), std::string::npos);
  // What definitions write stays far inside the limits.
  EXPECT_EQ(Eval(std::string(50, '(') + "1" + std::string(50, ')')), "1");
  std::string sum = "0";
  for (int i = 0; i < 500; ++i) sum += " + 1";
  EXPECT_EQ(Eval(sum), "500");
}

TEST(KsyExpr, AParsedExpressionKeepsItsTextAndEvaluatesAgain) {
  const auto expr = ParseKsyExpression("x * 3 + 1");
  EXPECT_EQ(ExpressionText(*expr), "x * 3 + 1");
  FakeScope scope;
  EXPECT_EQ(Evaluate(*expr, scope).AsInt(), 7);
  scope.names["x"] = TKsyValue::Int(10);
  EXPECT_EQ(Evaluate(*expr, scope).AsInt(), 31);
}

TEST(KsyValue, KindsAndTheirErrors) {
  EXPECT_FALSE(TKsyValue::UInt(5).Unsigned());  // within the signed range both readings agree
  EXPECT_TRUE(TKsyValue::UInt(0x8000000000000000u).Unsigned());
  EXPECT_EQ(TKsyValue::UInt(0xFFFFFFFFFFFFFFFFu).AsFloat(), 18446744073709551615.0);
  EXPECT_EQ(TKsyValue::Int(-2).AsFloat(), -2.0);
  EXPECT_EQ(TKsyValue::Bool(true).AsInt(), 1);
  EXPECT_EQ(TKsyValue::Enum(7, nullptr).AsInt(), 7);
  EXPECT_TRUE(TKsyValue().IsNull());
  const TKsyValue array = TKsyValue::Array({TKsyValue::Int(1)});
  const TKsyValue copy = array;  // shares the items
  EXPECT_EQ(&copy.AsArray(), &array.AsArray());
  struct Wrong {
    TKsyValue value;
    void (*use)(const TKsyValue&);
    const char* message;
  };
  const Wrong wrongs[] = {
      {TKsyValue::String("a"), [](const TKsyValue& v) { (void)v.AsInt(); }, "expected integer, got string"},
      {TKsyValue::Int(1), [](const TKsyValue& v) { (void)v.AsString(); }, "expected string, got integer"},
      {TKsyValue::Bytes("a"), [](const TKsyValue& v) { (void)v.AsString(); }, "expected string, got bytes"},
      {TKsyValue::Int(1), [](const TKsyValue& v) { (void)v.AsBool(); }, "expected boolean, got integer"},
      {TKsyValue::Bool(true), [](const TKsyValue& v) { (void)v.AsFloat(); }, "expected number, got boolean"},
      {TKsyValue(), [](const TKsyValue& v) { (void)v.AsArray(); }, "expected array, got null"},
      {TKsyValue::Int(1), [](const TKsyValue& v) { (void)v.AsObject(); }, "expected object, got integer"},
      {TKsyValue::Int(1), [](const TKsyValue& v) { (void)v.AsStream(); }, "expected stream, got integer"},
      {TKsyValue::Int(1), [](const TKsyValue& v) { (void)v.AsBytes(); }, "expected bytes, got integer"},
  };
  for (const Wrong& w : wrongs) {
    try {
      w.use(w.value);
      ADD_FAILURE() << w.message << ": no error";
    } catch (const TKsyError& e) {
      EXPECT_STREQ(e.what(), w.message);
    }
  }
}

TEST(KsyEncoding, DecodesTheEncodingsDefinitionsName) {
  struct Decode {
    std::string bytes;
    const char* encoding;
    std::string utf8;
  };
  const std::string replacement = "\xEF\xBF\xBD";
  const Decode decodes[] = {
      {"A\xC3\xA9", "UTF-8", "A\xC3\xA9"},
      {"A", "utf8", "A"},
      {"A", "utf_8", "A"},
      {"\xEF\xBB\xBF"
       "A",
       "UTF-8", "A"},  // the byte-order mark goes
      {"A\xFF", "UTF-8", "A" + replacement},
      {"\xE2\x82", "UTF-8", replacement},  // a sequence cut short is one replacement
      {"\xE2\x82"
       "A",
       "UTF-8", replacement + "A"},
      {"\xED\xA0\x80", "UTF-8", replacement + replacement + replacement},  // no surrogates
      {std::string("A\0B\0", 4), "UTF-16LE", "AB"},
      {std::string("\0A\0B", 4), "utf-16be", "AB"},
      {std::string("\xFF\xFE"
                   "A\0",
                   4),
       "UTF-16LE", "A"},
      {std::string("\x3D\xD8\x00\xDE", 4), "UTF-16le", "\xF0\x9F\x98\x80"},  // a surrogate pair
      {std::string("\x00\xD8"
                   "A\0",
                   4),
       "UTF-16LE", replacement + "A"},
      {std::string("A\0B", 3), "UTF-16LE", "A" + replacement},
      {std::string("A\0\0\0", 4), "UTF-32LE", "A"},
      {std::string("\0\0\0A", 4), "UTF-32BE", "A"},
      {std::string("\0\x11\0\0", 4), "UTF-32BE", replacement},  // past U+10FFFF
      {"A\xE9", "ASCII", "A\xC3\xA9"},                          // past 0x7F, Latin-1 as the reference runtime reads it
      {"\x80", "ISO-8859-1", "\xC2\x80"},
      {"\xE9", "latin1", "\xC3\xA9"},
      {"\xA4", "ISO-8859-15", "\xE2\x82\xAC"},
      {"\xA1", "ISO-8859-2", "\xC4\x84"},
      {"\xA5", "ISO-8859-3", replacement},  // a byte the part leaves undefined
      {"\xC0", "iso-8859-5", "\xD0\xA0"},
      {"\xA1", "ISO-8859-16", "\xC4\x84"},
      {"\x80", "windows-1252", "\xE2\x82\xAC"},
      {"\x81", "windows-1252", replacement},
      {"\x80", "cp437", "\xC3\x87"},
      {"\x80", "IBM437", "\xC3\x87"},
  };
  for (const Decode& d : decodes) {
    EXPECT_EQ(DecodeKsyString(d.bytes, d.encoding), d.utf8) << d.encoding;
  }
  for (const char* unknown : {"SJIS", "Shift_JIS", "EUC-JP", "nope"}) {
    try {
      DecodeKsyString("A", unknown);
      ADD_FAILURE() << unknown << ": no error";
    } catch (const TKsyError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + unknown + "\""), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace dhe::ksy::test
