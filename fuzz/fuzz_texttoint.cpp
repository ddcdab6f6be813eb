// Any text given to the integer reader: a number or the integer message, nothing else.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/core/texttoint.h"
#include "platform/system/kerrors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::int64_t wide = app::TextToInt64(text);
    const std::int32_t narrow = app::TextToInt(text);
    if (narrow != std::int32_t(std::uint32_t(std::uint64_t(wide)))) std::abort();
  } catch (const dhe::EKError& e) {
    // what() ends at the first zero byte the text may hold.
    const std::string expected = "\"" + text + "\" is an invalid integer";
    if (std::string(e.what()) != expected.substr(0, expected.find('\0'))) std::abort();
  }
  return 0;
}
