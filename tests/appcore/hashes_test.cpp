// Checksums and digests: the published values of each algorithm, fed whole and in uneven parts;
// one pass over a document cut into thousands of pieces gives what the same bytes in one block
// give; progress runs to the total, and stopping it gives no values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/hashes.h"
#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"
#include "platform/system/khash.h"
#include "tempfolder.h"

namespace app {

void PrintTo(const THashValue& v, std::ostream* os) { *os << v.Name << " " << v.Value; }

namespace {

using dhe::TKHashAlgorithm;
using Op = dhe::TKHexDocument::TKByteOp;

constexpr std::int64_t MiB = std::int64_t(1) << 20;

const std::uint8_t* Data(const std::string& bytes) { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

void Fill(dhe::TKHexDocument& d, const std::string& bytes) {
  d.SetData({const_cast<std::uint8_t*>(Data(bytes)), std::int64_t(bytes.size())});
}

// Each algorithm's value of bytes in one block, in the order of kHashAlgorithms.
std::vector<THashValue> FlatValues(const std::string& bytes) {
  std::vector<THashValue> values;
  for (const TKHashAlgorithm algorithm : dhe::kHashAlgorithms) {
    const std::unique_ptr<dhe::TKHash> hash = dhe::MakeHash(algorithm);
    hash->Update(Data(bytes), bytes.size());
    values.push_back({dhe::HashAlgorithmName(algorithm), hash->Finish()});
  }
  return values;
}

struct Vector {
  const char* label;
  std::string input;
  // CRC-32, MD5, SHA-1, SHA-256, SHA-512
  std::vector<std::string> values;
};

const std::vector<Vector>& Vectors() {
  static const std::vector<Vector> vectors = {
      {"empty",
       "",
       {"00000000", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd4741"
        "7a81a538327af927da3e"}},
      {"abc",
       "abc",
       {"352441c2", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643c"
        "e80e2a9ac94fa54ca49f"}},
      {"1 MiB of zeros",
       std::string(std::size_t(MiB), '\0'),
       {"a738ea1c", "b6d81b360a5672d80c27430f39153e2c", "3b71f43ff30f4b15b5cd85dd9e95ebc7e84eb5a3",
        "30e14955ebf1352266dc2ff8067e68104607e750abb9d3b36582b8af909fcb58",
        "d6292685b380e338e025b3415a90fe8f9d39a46e7bdba8cb78c50a338cefca741f69e4e46411c32de1afdedfb268e579a51f81ff85e5"
        "6f55b0ee7c33fe8c25c9"}},
  };
  return vectors;
}

TEST(Hashes, PublishedValuesFedWholeAndInParts) {
  for (const Vector& v : Vectors()) {
    for (std::size_t i = 0; i < std::size(dhe::kHashAlgorithms); ++i) {
      const TKHashAlgorithm algorithm = dhe::kHashAlgorithms[i];
      SCOPED_TRACE(std::string(v.label) + ", " + dhe::HashAlgorithmName(algorithm));
      const std::unique_ptr<dhe::TKHash> whole = dhe::MakeHash(algorithm);
      whole->Update(Data(v.input), v.input.size());
      EXPECT_EQ(whole->Finish(), v.values[i]);
      // Parts of 0, 1, 2, 3, ... bytes, which end inside and across the algorithms' blocks.
      const std::unique_ptr<dhe::TKHash> parts = dhe::MakeHash(algorithm);
      for (std::size_t at = 0, n = 0; at <= v.input.size(); at += n, ++n)
        parts->Update(Data(v.input) + at, std::min(n, v.input.size() - at));
      EXPECT_EQ(parts->Finish(), v.values[i]);
    }
  }
}

TEST(Hashes, OnePassOverADocumentGivesEveryPublishedValue) {
  for (const Vector& v : Vectors()) {
    SCOPED_TRACE(v.label);
    dhe::TKHexDocument d;
    Fill(d, v.input);
    const std::optional<std::vector<THashValue>> values = HashRange(d, 0, d.Size());
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 5u);
    const char* names[] = {"CRC-32", "MD5", "SHA-1", "SHA-256", "SHA-512"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ((*values)[i], (THashValue{names[i], v.values[i]}));
  }
}

TEST(Hashes, OnlyTheAlgorithmsAskedFor) {
  dhe::TKHexDocument d;
  Fill(d, "abc");
  const TKHashAlgorithm wanted[] = {TKHashAlgorithm::Sha256, TKHashAlgorithm::Crc32};
  const std::optional<std::vector<THashValue>> values = HashRange(d, 0, 3, {}, wanted);
  ASSERT_TRUE(values);
  EXPECT_EQ(*values, (std::vector<THashValue>{
                         {"SHA-256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                         {"CRC-32", "352441c2"}}));
}

// A mapped file of 40 MiB (more than two of the windows progress is told after), cut into
// thousands of pieces by inserts, overwrites and deletions at scattered places; the same changes
// made to a plain copy.
class HashesOverPieces : public ::testing::Test {
 protected:
  void SetUp() override {
    flat.resize(std::size_t(40 * MiB));
    for (std::size_t i = 0; i < flat.size(); ++i) flat[i] = char((i * 131 + i / 4099) & 0xFF);
    const std::string path = folder.Path("pieces.bin");
    apptest::WriteWholeFile(path, flat);
    d.LoadFromFile(path);
    for (std::int64_t i = 0; i < 3000; ++i) {
      const std::int64_t at = (i * 2654435761) % std::int64_t(flat.size());
      const std::string bytes(std::size_t(1 + i % 5), char('A' + i % 26));
      // Mostly overwrites, which the plain copy takes without moving its bytes.
      const Op op = i % 10 == 0 ? Op::Insert : i % 10 == 5 ? Op::Erase : Op::Overwrite;
      const std::int64_t count =
          op == Op::Insert ? std::int64_t(bytes.size()) : std::min<std::int64_t>(std::int64_t(bytes.size()), d.Size() - at);
      const dhe::TKHexEditorChangeKind kind = op == Op::Erase    ? dhe::ckInsertBytes
                                              : op == Op::Insert ? dhe::ckDeleteBytes
                                                                 : dhe::ckDeleteByte;
      ASSERT_TRUE(d.ChangeBytes(op, kind, at, Data(bytes), count));
      if (op == Op::Insert)
        flat.insert(std::size_t(at), bytes);
      else if (op == Op::Overwrite)
        flat.replace(std::size_t(at), std::size_t(count), bytes, 0, std::size_t(count));
      else
        flat.erase(std::size_t(at), std::size_t(count));
    }
    ASSERT_GT(d.Bytes().PieceCount(), 3000u);
    ASSERT_EQ(d.ReadString(0, d.Size()), flat);
  }

  apptest::TempFolder folder;
  dhe::TKHexDocument d;
  std::string flat;
};

TEST_F(HashesOverPieces, SameValuesAsTheBytesInOneBlock) {
  struct Range {
    std::int64_t offset, length;
  };
  const std::int64_t size = d.Size();
  // The whole, a range starting and ending inside pieces across a window's end, one byte, none,
  // and one that runs past the end (clipped to it).
  const Range ranges[] = {{0, size}, {12345, 17 * MiB}, {size / 2, 1}, {size / 3, 0}, {size - 100, 1000}};
  for (const Range& r : ranges) {
    SCOPED_TRACE("from " + std::to_string(r.offset) + ", " + std::to_string(r.length) + " bytes");
    const std::optional<std::vector<THashValue>> values = HashRange(d, r.offset, r.length);
    ASSERT_TRUE(values);
    const std::int64_t length = std::min(r.length, size - r.offset);
    EXPECT_EQ(*values, FlatValues(flat.substr(std::size_t(r.offset), std::size_t(length))));
  }
}

TEST_F(HashesOverPieces, ProgressRunsToTheTotalAndStoppingGivesNoValues) {
  const std::int64_t offset = 1000, length = d.Size() - 2000;
  std::vector<std::int64_t> told;
  const auto record = [&told, length](std::int64_t done, std::int64_t total) {
    EXPECT_EQ(total, length);
    told.push_back(done);
    return true;
  };
  ASSERT_TRUE(HashRange(d, offset, length, record));
  ASSERT_GE(told.size(), 3u);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_GT(told.front(), 0);
  EXPECT_EQ(told.back(), length);

  // Stopped at the first word, or at the last (all bytes read, no values yet).
  for (const std::size_t stopAt : {std::size_t(0), told.size() - 1}) {
    SCOPED_TRACE("stopped at call " + std::to_string(stopAt));
    std::size_t calls = 0;
    const auto stop = [&calls, stopAt](std::int64_t, std::int64_t) { return calls++ < stopAt; };
    EXPECT_FALSE(HashRange(d, offset, length, stop));
    EXPECT_EQ(calls, stopAt + 1);
  }
}

TEST(Hashes, WhatWasHashed) {
  struct Case {
    THashScope scope;
    std::int64_t offset, length;
    const char* text;
  };
  const Case cases[] = {
      {THashScope::WholeFile, 0, 4000, "Whole file: 4000 bytes"},
      {THashScope::WholeFile, 0, 1, "Whole file: 1 byte"},
      {THashScope::WholeFile, 0, 0, "Whole file: 0 bytes"},
      {THashScope::Selection, 31, 12, "Selection: 12 bytes from 0x1F"},
      {THashScope::Selection, 0, 1, "Selection: 1 byte from 0x0"},
      {THashScope::Selection, std::int64_t(0x1ABCDEF01), 5 * MiB, "Selection: 5242880 bytes from 0x1ABCDEF01"},
  };
  for (const Case& c : cases) EXPECT_EQ(HashedRangeText(c.scope, c.offset, c.length), c.text);
}

}  // namespace
}  // namespace app
