// The digests through the system's CNG (bcrypt).
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/system/kerrors.h"
#include "platform/system/khash.h"

namespace dhe {

namespace {

// Computes the MD5 and SHA digests through CNG. The constructor opens a provider for the
// algorithm, asks it for the digest's length and creates the hash; Update feeds that hash, and
// Finish reads out the value as hexadecimal. Each status that these steps get back goes through
// Check, which throws on failure.
struct TKCloseProvider {
  void operator()(BCRYPT_ALG_HANDLE provider) const { ::BCryptCloseAlgorithmProvider(provider, 0); }
};

struct TKDestroyHash {
  void operator()(BCRYPT_HASH_HANDLE hash) const { ::BCryptDestroyHash(hash); }
};

const wchar_t* AlgorithmId(TKHashAlgorithm algorithm) {
  switch (algorithm) {
    case TKHashAlgorithm::Md5: return BCRYPT_MD5_ALGORITHM;
    case TKHashAlgorithm::Sha1: return BCRYPT_SHA1_ALGORITHM;
    case TKHashAlgorithm::Sha256: return BCRYPT_SHA256_ALGORITHM;
    case TKHashAlgorithm::Sha512: return BCRYPT_SHA512_ALGORITHM;
    case TKHashAlgorithm::Crc32: break;
  }
  return nullptr;
}

class TKCngDigest final : public TKHash {
 public:
  explicit TKCngDigest(TKHashAlgorithm algorithm) : algorithm_(algorithm) {
    const wchar_t* id = AlgorithmId(algorithm);
    // CRC-32 has no identifier here, so it ends in an error before CNG is called.
    if (!id) Fail("not one of the system's digests");
    BCRYPT_ALG_HANDLE provider = nullptr;
    Check(::BCryptOpenAlgorithmProvider(&provider, id, nullptr, 0));
    // Owned before the next Check can throw, so a failure further on still closes the provider.
    provider_.reset(provider);
    DWORD length = 0;
    ULONG got = 0;
    Check(::BCryptGetProperty(provider, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof length, &got, 0));
    length_ = length;
    // CNG keeps the hash's state in memory of its own.
    BCRYPT_HASH_HANDLE hash = nullptr;
    Check(::BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0));
    hash_.reset(hash);
  }
  void Update(const std::uint8_t* bytes, std::size_t count) override {
    // CNG takes a 32-bit length.
    constexpr std::size_t kMost = std::size_t(1) << 30;
    // A count of 2.5 GiB goes in as parts of 1, 1 and 0.5 GiB; a count of 0 makes no call.
    while (count > 0) {
      const std::size_t n = std::min(count, kMost);
      // CNG's parameter is not const, though it only reads the input.
      Check(::BCryptHashData(hash_.get(), const_cast<PUCHAR>(bytes), ULONG(n), 0));
      bytes += n;
      count -= n;
    }
  }
  std::string Finish() override {
    std::vector<std::uint8_t> value(length_);
    // The buffer must be exactly as long as the digest, hence the length asked of the provider: 32
    // bytes for SHA-256.
    Check(::BCryptFinishHash(hash_.get(), value.data(), ULONG(value.size()), 0));
    return HexDigits(value.data(), value.size());
  }

 private:
  void Check(NTSTATUS status) const {
    if (BCRYPT_SUCCESS(status)) return;
    char code[32];
    std::snprintf(code, sizeof code, "the system's error 0x%08lX", static_cast<unsigned long>(status));
    Fail(code);
  }
  [[noreturn]] void Fail(const std::string& reason) const {
    throw EKError(std::string("Unable to compute ") + HashAlgorithmName(algorithm_) + ": " + reason);
  }

  TKHashAlgorithm algorithm_;
  // Members are destroyed in reverse order of declaration, so this has to stay above hash_.
  std::unique_ptr<void, TKCloseProvider> provider_;
  std::unique_ptr<void, TKDestroyHash> hash_;  // goes before its provider
  std::size_t length_ = 0;
};

}  // namespace

std::unique_ptr<TKHash> MakeSystemDigest(TKHashAlgorithm algorithm) { return std::make_unique<TKCngDigest>(algorithm); }

}  // namespace dhe
