// Hashing a file of 1 GiB that carries 10,000 edits, piece by piece as the Hashes window does,
// against the same library hashing the same bytes in one block: SHA-256 through OpenSSL's EVP,
// CRC-32 through zlib.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/core/hashes.h"
#include "bench/ratio_main.h"
#include "editor/document/khexdocument.h"

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;
constexpr std::int64_t kLarge = 1024 * MiB;
constexpr int kEdits = 10000;
constexpr std::uint8_t kEdited = 'Z';

std::int64_t EditedAt(int i) { return (std::int64_t(i) * 104729 + 7) % (kLarge - 1); }

// The bytes of both sides lie in one file, so that both read the same pages of memory. Here the
// time to read a file's pages from a mapping differed by up to three times from one file to the
// next, for any program, with every page in memory: two files would time where their pages lie,
// not the pieces. The file holds the edited bytes already, and the document's edits put in the
// same bytes: the pieces are those of any 10,000 edits, and the bytes those of the block.
const std::string& File() {
  static const std::string path = [] {
    std::string name = "/tmp/dhe-bench-hashed-1GiB.bin";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string chunk(std::size_t(MiB), '\0');
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = char('a' + i % 23);
    for (std::int64_t done = 0; done < kLarge; done += MiB)
      if (::write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size())) std::abort();
    for (int i = 0; i < kEdits; ++i)
      if (::pwrite(fd, &kEdited, 1, EditedAt(i)) != 1) std::abort();
    ::fsync(fd);
    ::close(fd);
    return name;
  }();
  return path;
}

// 1 GiB mapped from its file, with 10,000 one-byte overwrites scattered over it.
dhe::TKHexDocument& Edited() {
  static dhe::TKHexDocument d;
  if (d.Size() == 0) {
    d.LoadFromFile(File());
    for (int i = 0; i < kEdits; ++i) {
      const std::int64_t at = EditedAt(i);
      if (!d.ChangeBytes(dhe::TKHexDocument::TKByteOp::Overwrite, dhe::ckDeleteByte, at, &kEdited, 1))
        std::abort();
    }
  }
  return d;
}

// The same bytes in one block: a mapping of the file of its own, kept open.
const std::uint8_t* Flat() {
  static const std::uint8_t* flat = [] {
    const int fd = ::open(File().c_str(), O_RDONLY);
    void* p = ::mmap(nullptr, std::size_t(kLarge), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) std::abort();
    return static_cast<const std::uint8_t*>(p);
  }();
  return flat;
}

std::string Hashed(dhe::TKHashAlgorithm algorithm) {
  const dhe::TKHashAlgorithm only[] = {algorithm};
  const std::optional<std::vector<app::THashValue>> values = app::HashRange(Edited(), 0, Edited().Size(), {}, only);
  if (!values) std::abort();
  return values->front().Value;
}

void Sha256Flat_baseline(benchmark::State& state) {
  for (auto _ : state) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::uint8_t value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context, Flat(), std::size_t(kLarge)) != 1 ||
        EVP_DigestFinal_ex(context, value, &size) != 1)
      std::abort();
    EVP_MD_CTX_free(context);
    benchmark::DoNotOptimize(value);
  }
}

void Sha256Pieces_subject(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Hashed(dhe::TKHashAlgorithm::Sha256));
}

void Crc32Flat_baseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(::crc32_z(::crc32(0, nullptr, 0), Flat(), std::size_t(kLarge)));
}

void Crc32Pieces_subject(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Hashed(dhe::TKHashAlgorithm::Crc32));
}

BENCHMARK(Sha256Flat_baseline)->Name("sha256_1GiB_10k_edits/baseline")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Sha256Pieces_subject)->Name("sha256_1GiB_10k_edits/subject")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Crc32Flat_baseline)->Name("crc32_1GiB_10k_edits/baseline")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Crc32Pieces_subject)->Name("crc32_1GiB_10k_edits/subject")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // One pass over each before timing, so that the pages of both are in memory; both must agree,
  // or the figures would compare different work.
  const uLong crc = ::crc32_z(::crc32(0, nullptr, 0), Flat(), std::size_t(kLarge));
  const std::uint8_t flat[4] = {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                                std::uint8_t(crc)};
  if (Hashed(dhe::TKHashAlgorithm::Crc32) != dhe::HexDigits(flat, sizeof flat)) std::abort();
  // A throughput of at least 0.9 of the baseline's: a time of at most 1 / 0.9 of it.
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"sha256_1GiB_10k_edits", 1 / 0.9},
                                       {"crc32_1GiB_10k_edits", 1 / 0.9},
                                   });
}
