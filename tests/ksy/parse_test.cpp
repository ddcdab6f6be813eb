// Format definitions read from YAML and run over bytes: what each kind of field reads, where its
// bytes lie, how a failure keeps what was read before it, and definitions that are not valid.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <zlib.h>

#include "editor/document/ksy/kksyjson.h"
#include "editor/document/ksy/kksyloader.h"
#include "editor/document/ksy/kksyparse.h"

namespace dhe::ksy {
namespace {

struct Parsed {
  std::unique_ptr<TKsyLibrary> library;
  TKsyParseResult result;
  std::string Json() const {
    std::ostringstream out;
    WriteKsyJson(out, result);
    return out.str();
  }
};

Parsed Parse(const std::string& yaml, const std::string& bytes) {
  Parsed p;
  p.library = std::make_unique<TKsyLibrary>();
  const TKsySpecFile& spec = p.library->LoadText(yaml, "test.ksy", ".");
  p.result = ParseKsy(spec, TKsyStream::OfBytes(bytes, 0, false));
  return p;
}

// The value of a field of the root by id; null when it was not read.
TKsyValue Field(const TKsyObject& obj, const std::string& id) {
  const auto it = obj.Type.SeqIndex.find(id);
  if (it == obj.Type.SeqIndex.end() || !obj.Fields[it->second].Present) return {};
  return obj.Fields[it->second].Value;
}

const TKsySpan& SpanOf(const TKsyObject& obj, const std::string& id) { return obj.Fields[obj.Type.SeqIndex.at(id)].Span; }

TEST(KsyParse, IntegersBitsStringsAndWhereTheyLie) {
  const Parsed p = Parse(R"(
meta: {id: t, endian: le, encoding: UTF-8}
seq:
  - {id: magic, contents: [0x89, "PN"]}
  - {id: a, type: u2}
  - {id: b, type: u4be}
  - {id: c, type: s1}
  - {id: hi, type: b3}
  - {id: lo, type: b5}
  - {id: flag, type: b1}
  - {id: rest, type: b7}
  - {id: name, type: strz}
  - {id: fixed, type: str, size: 4, pad-right: 0x20}
  - {id: big, type: u8}
)",
                         std::string("\x89PN\x34\x12\x00\x00\x01\x02\xFF\xA5\x80", 12) + "hey" + std::string(1, '\0') +
                             "ab  " + std::string(8, '\xFF'));
  ASSERT_EQ(p.result.Error, "");
  const TKsyObject& r = *p.result.Root;
  EXPECT_EQ(Field(r, "a").AsInt(), 0x1234);
  EXPECT_EQ(Field(r, "b").AsInt(), 0x102);
  EXPECT_EQ(Field(r, "c").AsInt(), -1);
  EXPECT_EQ(Field(r, "hi").AsInt(), 0xA5 >> 5);
  EXPECT_EQ(Field(r, "lo").AsInt(), 0xA5 & 31);
  EXPECT_TRUE(Field(r, "flag").AsBool());
  EXPECT_EQ(Field(r, "rest").AsInt(), 0);
  EXPECT_EQ(Field(r, "name").AsString(), "hey");
  EXPECT_EQ(Field(r, "fixed").AsString(), "ab");
  EXPECT_TRUE(Field(r, "big").Unsigned());
  // Bit fields lie in the bytes they touch; a string up to its terminator takes it too.
  EXPECT_EQ(SpanOf(r, "hi").Offset, 10);
  EXPECT_EQ(SpanOf(r, "hi").Size, 1);
  EXPECT_EQ(SpanOf(r, "name").Offset, 12);
  EXPECT_EQ(SpanOf(r, "name").Size, 4);
  EXPECT_NE(p.Json().find("\"name\":\"big\",\"offset\":20,\"size\":8,\"value\":\"18446744073709551615\""),
            std::string::npos)
      << p.Json();
}

TEST(KsyParse, RepeatsSwitchesTypesWithParametersAndInstances) {
  const Parsed p = Parse(R"(
meta: {id: t, endian: be}
seq:
  - {id: count, type: u1}
  - {id: items, type: item(_index * 10), repeat: expr, repeat-expr: count}
  - {id: words, type: u1, repeat: until, repeat-until: _ == 0}
  - id: body
    type:
      switch-on: kind
      cases:
        'kind::text': text_body
        _: u2
  - {id: tail, type: u1, repeat: eos}
instances:
  kind: {value: 'count == 2 ? kind::text : kind::other', enum: kind}
  peek: {pos: 1, type: u1}
  doubled: {value: peek * 2}
enums:
  kind: {1: text, 2: other}
types:
  item:
    params: [{id: base, type: u1}]
    seq: [{id: v, type: u1}]
    instances: {total: {value: 'base + v'}}
  text_body:
    seq: [{id: len, type: u1}, {id: s, type: str, size: len, encoding: ASCII}]
)",
                         std::string("\x02\x05\x06\x07\x00\x02hi\x09\x08", 10));
  ASSERT_EQ(p.result.Error, "");
  const TKsyObject& r = *p.result.Root;
  const std::vector<TKsyValue>& items = Field(r, "items").AsArray();
  ASSERT_EQ(items.size(), 2u);
  TKsyObject& second = *items[1].AsObject();
  EXPECT_EQ(Field(second, "v").AsInt(), 6);
  EXPECT_EQ(second.Params[0].AsInt(), 10);
  EXPECT_EQ(Field(r, "words").AsArray().size(), 2u);  // 7, then the 0 that ends it
  EXPECT_EQ(Field(*Field(r, "body").AsObject(), "s").AsString(), "hi");
  EXPECT_EQ(Field(r, "tail").AsArray().size(), 2u);
  EXPECT_EQ(r.Fields[r.Type.SeqIndex.at("items")].Items[1].Offset, 2);
  EXPECT_EQ(p.Json().find("peek"), std::string::npos) << "instances are not part of the tree";
}

TEST(KsyParse, ProcessedBytesAreReadFromTheirOwnStart) {
  std::string packed(64, '\0');
  uLongf size = packed.size();
  const std::string plain = "\x03\x01\x02\x03";
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
  packed.resize(size);
  std::string xored = "\x01\x02";
  for (char& c : xored) c = char(c ^ 0x55);
  const Parsed p = Parse(R"(
meta: {id: t}
seq:
  - {id: zlen, type: u1}
  - {id: z, size: zlen, process: zlib, type: inner}
  - {id: x, size: 2, process: xor(0x55)}
  - {id: r, size: 1, process: rol(4)}
types:
  inner:
    seq: [{id: n, type: u1}, {id: v, type: u1, repeat: expr, repeat-expr: n}]
)",
                         std::string(1, char(packed.size())) + packed + xored + "\x12");
  ASSERT_EQ(p.result.Error, "");
  const TKsyObject& r = *p.result.Root;
  const TKsyObject& inner = *Field(r, "z").AsObject();
  EXPECT_EQ(Field(inner, "v").AsArray().size(), 3u);
  EXPECT_EQ(inner.Fields[1].Span.Offset, 1) << "offsets inside processed bytes count from their start";
  EXPECT_EQ(Field(r, "x").AsBytes(), "\x01\x02");
  EXPECT_EQ(Field(r, "r").AsBytes(), "\x21");
  EXPECT_NE(p.Json().find("\"stream\":\"processed\""), std::string::npos);
}

TEST(KsyParse, DataThatDoesNotFitStopsThereAndKeepsWhatWasRead) {
  struct Case {
    const char* what;
    const char* seq;
    std::string bytes;
    const char* kept;  // the last field read whole
  };
  const Case cases[] = {
      {"end of data", "[{id: a, type: u1}, {id: b, type: u4le}]", "\x01\x02", "a"},
      {"contents", "[{id: a, type: u1}, {id: m, contents: 'AB'}]", "\x01\x41\x43", "a"},
      {"valid", "[{id: a, type: u1}, {id: b, type: u1, valid: {max: 3}}]", "\x01\x09", "a"},
      {"a repeat is all or nothing", "[{id: a, type: u1}, {id: b, type: u2le, repeat: eos}]", "\x01\x02\x03\x04", "a"},
      {"no terminator", "[{id: a, type: u1}, {id: s, type: strz, encoding: ASCII}]", "\x01xy", "a"},
      {"unknown processing", "[{id: a, type: u1}, {id: s, size: 1, process: mine(1)}]", "\x01x", "a"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(std::string("meta: {id: t}\nseq: ") + c.seq, c.bytes);
    EXPECT_NE(p.result.Error, "") << c.what;
    const TKsyObject& r = *p.result.Root;
    EXPECT_FALSE(Field(r, c.kept).IsNull()) << c.what;
    EXPECT_FALSE(r.Fields.back().Present) << c.what;
    EXPECT_NE(p.Json().find("\"error\":"), std::string::npos) << c.what;
  }
}

TEST(KsyParse, ALongListAtTheEndIsReadAsFarAsAsked) {
  const std::string yaml = R"(
meta: {id: t}
seq:
  - {id: head, type: u1}
  - {id: records, type: record, repeat: eos}
types:
  record:
    seq: [{id: len, type: u1}, {id: body, size: len}]
)";
  std::string bytes = "\x07";
  for (int i = 0; i < 10; ++i) bytes += std::string(1, char(i % 3)) + std::string(std::size_t(i % 3), 'x');
  TKsyLibrary library;
  const TKsySpecFile& spec = library.LoadText(yaml, "test.ksy", ".");
  const TKsyParseResult eager = ParseKsy(spec, TKsyStream::OfBytes(bytes, 0, false));
  TKsyParseLimits limits;
  limits.LazyItems = 3;
  const TKsyParseResult lazy = ParseKsy(spec, TKsyStream::OfBytes(bytes, 0, false), limits);
  ASSERT_EQ(lazy.Error, "");
  TKsyField& records = lazy.Root->Fields[1];
  EXPECT_EQ(records.Value.AsArray().size(), 3u);
  EXPECT_TRUE(KsyMoreToRead(records));
  KsyReadMore(records, 2);
  EXPECT_EQ(records.Value.AsArray().size(), 5u);
  KsyReadMore(records, 100);
  EXPECT_FALSE(KsyMoreToRead(records));
  // Read in parts, the list is what one reading makes of it.
  std::ostringstream whole, parts;
  WriteKsyJson(whole, eager);
  WriteKsyJson(parts, lazy);
  EXPECT_EQ(parts.str(), whole.str());

  // Data that stops the rest ends the list there, with the reason, and keeps what was read.
  bytes += std::string("\x05") + "ab";  // a record of 5 bytes with 2 left
  const TKsyParseResult cut = ParseKsy(spec, TKsyStream::OfBytes(bytes, 0, false), limits);
  TKsyField& list = cut.Root->Fields[1];
  KsyReadMore(list, 100);
  EXPECT_FALSE(KsyMoreToRead(list));
  EXPECT_NE(list.Error.find("end of stream"), std::string::npos) << list.Error;
  EXPECT_EQ(list.Value.AsArray().size(), 10u);
}

TEST(KsyParse, ReadingThatWouldNeverEndIsStopped) {
  // Items that read no byte, to the end of a stream: the reference runtime would loop for ever.
  const Parsed empty = Parse(R"(
meta: {id: t}
seq:
  - {id: a, type: u1}
  - {id: nothing, type: none, repeat: eos}
types:
  none:
    seq: [{id: never, type: u1, if: false}]
)",
                             "\x01\x02");
  EXPECT_NE(empty.result.Error.find("repeats items that read no byte"), std::string::npos) << empty.result.Error;
  EXPECT_FALSE(Field(*empty.result.Root, "a").IsNull());

  // The caller may stop a long reading: it asked every so many steps, and its no ends the parse.
  TKsyLibrary library;
  const TKsySpecFile& spec =
      library.LoadText("meta: {id: t}\nseq:\n  - {id: b, type: u1, repeat: eos}\n", "test.ksy", ".");
  int asked = 0;
  TKsyParseLimits limits;
  limits.KeepGoing = [&asked](std::int64_t done, std::int64_t total) {
    EXPECT_LE(done, total);
    return ++asked < 3;
  };
  const TKsyParseResult stopped = ParseKsy(spec, TKsyStream::OfBytes(std::string(100000, 'x'), 0, false), limits);
  EXPECT_EQ(stopped.Error, "the reading was stopped");
  EXPECT_EQ(asked, 3);
}

TEST(KsyParse, DefinitionsThatAreNotValidSayWhereAndWhat) {
  struct Case {
    const char* yaml;
    const char* says;
  };
  const Case cases[] = {
      {"meta: {id: t}\nseq:\n  - {id: a, typo: u1}\n", "test.ksy:3: unknown key 'typo'"},
      {"meta: {id: t, endian: middle}\n", "test.ksy:1: 'endian' must be le, be or a switch"},
      {"meta: {id: t}\nseq:\n  - {id: a, type: nowhere}\n", "test.ksy:3: the type 'nowhere' is not defined"},
      {"meta: {id: t}\nseq:\n  - {id: a, type: u1, enum: nowhere}\n", "the enum 'nowhere' is not defined"},
      {"meta: {id: t}\nseq:\n  - {id: a, size: '3 +'}\n", "test.ksy:3: 'size'"},
      {"meta: {id: t}\nseq:\n  - {id: a, type: u1, repeat: expr}\n", "'repeat: expr' needs 'repeat-expr'"},
      {"seq: []\n", "'meta' has no 'id'"},
      {"meta: {id: t, imports: [/common/nothing]}\n", "the import '/common/nothing' is not found"},
      {"meta: {id: t}\nseq: [\n", "test.ksy:"},
      // What was read of the first is referred to: a second may not take its place.
      {"meta: {id: t}\nseq: [{id: a, type: x}]\nseq: [{id: b, type: u1}]\ntypes: {x: {seq: []}}\n",
       "test.ksy:3: 'seq' is given twice"},
      {"meta: {id: t}\nseq: [{id: a, type: x}]\ntypes:\n  x: {seq: []}\n  x: {seq: []}\n",
       "test.ksy:5: the type 'x' is given twice"},
  };
  for (const Case& c : cases) {
    TKsyLibrary library;
    try {
      library.LoadText(c.yaml, "test.ksy", ".");
      ADD_FAILURE() << c.yaml << " loaded";
    } catch (const TKsyError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace dhe::ksy
