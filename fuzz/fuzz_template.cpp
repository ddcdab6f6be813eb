// Any template file over any data: the reader and the decoder never read outside the template
// text or the 1000-byte window, and fail only with the errors that carry a message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/structtemplate.h"
#include "platform/system/kerrors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes say how much of the rest is the template; the remainder is the data.
  const std::size_t textLength = std::min<std::size_t>(size - 2, std::size_t(data[0]) << 8 | data[1]);
  const std::string text(reinterpret_cast<const char*>(data + 2), textLength);
  const std::uint8_t* bytes = data + 2 + textLength;
  const std::int64_t byteCount = std::int64_t(size - 2 - textLength);

  std::vector<app::TTemplateField> fields;
  try {
    app::LoadTemplateText(text, fields);
  } catch (const dhe::EKError&) {
    // A bad "str(" length: the fields read before it stay.
  }
  // A copy of the data of exactly its size, so that any read past it is caught.
  const std::vector<std::uint8_t> exact(bytes, bytes + byteCount);
  const app::TTemplateWindow window = app::MakeTemplateWindow(exact.empty() ? nullptr : exact.data(), byteCount);
  for (std::int64_t i = 0; i < app::kTemplateWindowSize; ++i) {
    const std::uint8_t expected = i < byteCount ? exact[std::size_t(i)] : 0;
    if (window[std::size_t(i)] != expected) std::abort();
  }
  std::int32_t position = 0;
  for (const app::TTemplateField& field : fields) {
    try {
      app::DecodeTemplateField(window, position, field);
    } catch (const dhe::EKError&) {
      // A display format that does not fit the value.
    }
    if (position < 0 || position > app::kTemplateWindowSize) std::abort();
  }
  try {
    app::DecodeTemplate(fields, window);
  } catch (const dhe::EKError&) {
  }
  return 0;
}
