// Checksums and digests of bytes fed a part at a time. The digests are the system's own (OpenSSL's
// libcrypto on POSIX, CNG on Windows); CRC-32 is zlib's on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace dhe {

enum class TKHashAlgorithm : std::uint8_t { Crc32, Md5, Sha1, Sha256, Sha512 };

// Every algorithm, in the order the program lists them.
inline constexpr TKHashAlgorithm kHashAlgorithms[] = {TKHashAlgorithm::Crc32, TKHashAlgorithm::Md5,
                                                      TKHashAlgorithm::Sha1, TKHashAlgorithm::Sha256,
                                                      TKHashAlgorithm::Sha512};

// "CRC-32", "MD5", "SHA-1", "SHA-256", "SHA-512".
const char* HashAlgorithmName(TKHashAlgorithm algorithm);

class TKHash {
 public:
  virtual ~TKHash() = default;
  // Feeds the next count bytes; any count, however large.
  virtual void Update(const std::uint8_t* bytes, std::size_t count) = 0;
  // The value of all bytes fed, in lower-case hexadecimal (CRC-32 as its 8 digits, most
  // significant first). Nothing may be fed afterwards.
  virtual std::string Finish() = 0;
};

// A hash with nothing fed yet. Raises EKError with the system's reason when it cannot be made.
std::unique_ptr<TKHash> MakeHash(TKHashAlgorithm algorithm);

// The bytes as lower-case hexadecimal digits.
std::string HexDigits(const std::uint8_t* bytes, std::size_t count);

// The system's half: the digests (every algorithm but CRC-32).
std::unique_ptr<TKHash> MakeSystemDigest(TKHashAlgorithm algorithm);

}  // namespace dhe
