// The digests through OpenSSL's libcrypto (its EVP interface).
#include <openssl/err.h>
#include <openssl/evp.h>

#include "platform/system/kerrors.h"
#include "platform/system/khash.h"

namespace dhe {

namespace {

// Computes the MD5 and SHA digests with one OpenSSL context per hash: the constructor starts it,
// Update feeds it, and Finish ends it and passes the raw bytes to HexDigits. A step that OpenSSL
// refuses goes to Fail, which throws, so no partial value is returned. The context is owned from
// the moment it is made, so it is freed even when the constructor throws.
struct TKFreeDigestContext {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

const EVP_MD* DigestOf(TKHashAlgorithm algorithm) {
  switch (algorithm) {
    case TKHashAlgorithm::Md5: return EVP_md5();
    case TKHashAlgorithm::Sha1: return EVP_sha1();
    case TKHashAlgorithm::Sha256: return EVP_sha256();
    case TKHashAlgorithm::Sha512: return EVP_sha512();
    case TKHashAlgorithm::Crc32: break;
  }
  return nullptr;
}

[[noreturn]] void Fail(TKHashAlgorithm algorithm) {
  char reason[256] = "unknown error";
  if (const unsigned long code = ERR_get_error()) ERR_error_string_n(code, reason, sizeof reason);
  // OpenSSL's error queue belongs to the thread and outlasts this call; an entry left in it could
  // be given as the reason for a later failure.
  ERR_clear_error();
  throw EKError(std::string("Unable to compute ") + HashAlgorithmName(algorithm) + ": " + reason);
}

class TKEvpDigest final : public TKHash {
 public:
  explicit TKEvpDigest(TKHashAlgorithm algorithm) : algorithm_(algorithm), context_(EVP_MD_CTX_new()) {
    const EVP_MD* digest = DigestOf(algorithm);
    if (!context_ || !digest || EVP_DigestInit_ex(context_.get(), digest, nullptr) != 1) Fail(algorithm_);
  }
  void Update(const std::uint8_t* bytes, std::size_t count) override {
    if (count > 0 && EVP_DigestUpdate(context_.get(), bytes, count) != 1) Fail(algorithm_);
  }
  std::string Finish() override {
    // Room for the longest digest; size then tells how many bytes were really written.
    std::uint8_t value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context_.get(), value, &size) != 1) Fail(algorithm_);
    return HexDigits(value, size);
  }

 private:
  TKHashAlgorithm algorithm_;
  std::unique_ptr<EVP_MD_CTX, TKFreeDigestContext> context_;
};

}  // namespace

std::unique_ptr<TKHash> MakeSystemDigest(TKHashAlgorithm algorithm) { return std::make_unique<TKEvpDigest>(algorithm); }

}  // namespace dhe
