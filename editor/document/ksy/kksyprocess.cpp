#include "editor/document/ksy/kksyprocess.h"

#include <zlib.h>

#include <cstdint>

namespace dhe::ksy {

std::string Inflate(const std::string& compressed) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw TKsyError("zlib cannot start");
  struct TEnd {
    z_stream& z;
    ~TEnd() { inflateEnd(&z); }
  } end{z};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = uInt(compressed.size());
  std::string out;
  char chunk[64 * 1024];
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    const int rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
    if (rc == Z_STREAM_END) return out;
    if (rc != Z_OK || (z.avail_in == 0 && z.avail_out != 0))
      throw TKsyError(std::string("the zlib data is broken") + (z.msg ? std::string(": ") + z.msg : std::string()));
  }
}

std::string XorBytes(std::string bytes, const TKsyValue& key) {
  if (key.Kind() == TKsyKind::Bytes) {
    const std::string& k = key.AsBytes();
    if (k.empty()) return bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ k[i % k.size()]);
    return bytes;
  }
  const char k = char(key.AsInt() & 0xFF);
  for (char& c : bytes) c = char(c ^ k);
  return bytes;
}

std::string RotateBytes(std::string bytes, int left) {
  const int n = ((left % 8) + 8) % 8;
  if (n == 0) return bytes;
  for (char& c : bytes) {
    const std::uint8_t b = std::uint8_t(c);
    c = char(std::uint8_t((b << n) | (b >> (8 - n))));
  }
  return bytes;
}

}  // namespace dhe::ksy
