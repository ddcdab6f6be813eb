// What both systems share: the names, the hexadecimal form, and CRC-32 through zlib.
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/system/khash.h"

namespace dhe {

namespace {

// Computes CRC-32 over bytes fed in parts and writes raw digest bytes as hexadecimal text.
// MakeHash builds the CRC here and passes every other algorithm to MakeSystemDigest. The running
// CRC is kept in crc_, which Update carries from one part to the next, so how the input is split
// does not change the result.
class TKCrc32 final : public TKHash {
 public:
  void Update(const std::uint8_t* bytes, std::size_t count) override {
    // zlib takes a 32-bit length.
    constexpr std::size_t kMost = std::size_t(1) << 30;
    static_assert(kMost <= std::numeric_limits<uInt>::max());
    while (count > 0) {
      const std::size_t n = std::min(count, kMost);
      crc_ = ::crc32(crc_, bytes, uInt(n));
      bytes += n;
      count -= n;
    }
  }
  std::string Finish() override {
    // Shifts take the top byte first whatever the machine's byte order, so 0x0A1B2C3D becomes
    // "0a1b2c3d", leading zero included.
    const std::uint8_t bigEndian[4] = {std::uint8_t(crc_ >> 24), std::uint8_t(crc_ >> 16), std::uint8_t(crc_ >> 8),
                                       std::uint8_t(crc_)};
    return HexDigits(bigEndian, sizeof bigEndian);
  }

 private:
  uLong crc_ = ::crc32(0, nullptr, 0);
};

}  // namespace

const char* HashAlgorithmName(TKHashAlgorithm algorithm) {
  switch (algorithm) {
    case TKHashAlgorithm::Crc32: return "CRC-32";
    case TKHashAlgorithm::Md5: return "MD5";
    case TKHashAlgorithm::Sha1: return "SHA-1";
    case TKHashAlgorithm::Sha256: return "SHA-256";
    case TKHashAlgorithm::Sha512: return "SHA-512";
  }
  return "";
}

std::string HexDigits(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    // The high four bits come first: 0xAF gives 'a', then 'f'.
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return text;
}

std::unique_ptr<TKHash> MakeHash(TKHashAlgorithm algorithm) {
  if (algorithm == TKHashAlgorithm::Crc32) return std::make_unique<TKCrc32>();
  return MakeSystemDigest(algorithm);
}

}  // namespace dhe
