#include "app/core/exportsource.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "app/core/inifile.h"
#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"

namespace app {

namespace {

constexpr int kItemsPerLine = 16;
constexpr char kLineEnd[] = "\r\n";
constexpr char kIndent[] = "  ";

struct LanguageText {
  std::string Header;
  const char* ItemPrefix;
  const char* Closing;
};

LanguageText TextOf(TSourceLanguage language, std::int64_t size) {
  switch (language) {
    case TSourceLanguage::C: return {"unsigned char Data[" + std::to_string(size) + "] = {", "0x", "};"};
    case TSourceLanguage::CSharp: return {"byte[] Data = {", "0x", "};"};
    case TSourceLanguage::Pascal: break;
  }
  return {"Data: array[0.." + std::to_string(size - 1) + "] of Byte = (", "$", ");"};
}

// Every byte's item followed by ", ", ready to copy: "0x0A, " or "$0A, ".
struct ItemTable {
  explicit ItemTable(const char* prefix) : Width(std::strlen(prefix) + 4) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::size_t prefixSize = std::strlen(prefix);
    for (int b = 0; b < 256; ++b) {
      char* item = Items[std::size_t(b)].data();
      std::copy_n(prefix, prefixSize, item);
      item[prefixSize] = kDigits[b >> 4];
      item[prefixSize + 1] = kDigits[b & 15];
      item[prefixSize + 2] = ',';
      item[prefixSize + 3] = ' ';
    }
  }
  std::size_t Width;  // item and separator
  std::array<std::array<char, 8>, 256> Items{};
};

// Collects text and hands it to the sink in large pieces.
class Buffered {
 public:
  explicit Buffered(TSourceSink& sink) : sink_(sink), buffer_(kSize) {}
  // Room for at least n more characters.
  char* Reserve(std::size_t n) {
    if (used_ + n > buffer_.size()) Flush();
    return buffer_.data() + used_;
  }
  void Commit(std::size_t n) { used_ += n; }
  void Append(const char* text, std::size_t n) {
    std::memcpy(Reserve(n), text, n);
    Commit(n);
  }
  void Append(const std::string& text) { Append(text.data(), text.size()); }
  void Flush() {
    if (used_) sink_.Write(buffer_.data(), used_);
    used_ = 0;
  }

 private:
  static constexpr std::size_t kSize = std::size_t(1) << 20;
  TSourceSink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

class StringSink : public TSourceSink {
 public:
  void Write(const char* text, std::size_t size) override { Text.append(text, size); }
  std::string Text;
};

// The source text goes straight into the file that replaces the target.
class ReplacementSink : public TSourceSink {
 public:
  explicit ReplacementSink(dhe::TKFileWrite& file) : file_(file) {}
  void Write(const char* text, std::size_t size) override { file_.WriteBuffer(text, std::int64_t(size)); }

 private:
  dhe::TKFileWrite& file_;
};

// An export can be written again: it is not flushed before it takes the file's place.
dhe::TKWriteOptions ExportOptions() {
  dhe::TKWriteOptions options;
  options.Flush = false;
  return options;
}

}  // namespace

std::string FileExtension(const std::string& fileName) {
  const std::size_t folder = fileName.rfind('/');
  const std::size_t nameStart = folder == std::string::npos ? 0 : folder + 1;
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return {};
  return fileName.substr(dot);
}

TSourceLanguage SourceLanguageOf(const std::string& fileName) {
  const std::string extension = LowerCaseAscii(FileExtension(fileName));
  if (extension == ".c") return TSourceLanguage::C;
  if (extension == ".cs") return TSourceLanguage::CSharp;
  return TSourceLanguage::Pascal;
}

void WriteSourceText(const std::uint8_t* data, std::int64_t size, TSourceLanguage language, TSourceSink& sink) {
  if (!data) size = 0;
  WriteSourceText(
      size, [data](std::int64_t from, std::int64_t count, std::uint8_t* out) { std::memcpy(out, data + from, std::size_t(count)); },
      language, sink);
}

void WriteSourceText(std::int64_t size, const TByteReader& read, TSourceLanguage language, TSourceSink& sink) {
  // The bytes come in parts of whole lines.
  constexpr std::int64_t kPart = std::int64_t(kItemsPerLine) * 65536;
  std::vector<std::uint8_t> part(std::size_t(std::min<std::int64_t>(std::max<std::int64_t>(size, 0), kPart)));
  std::int64_t partStart = 0, partEnd = 0;
  const LanguageText text = TextOf(language, size);
  static const ItemTable hexTable("0x"), dollarTable("$");
  const ItemTable& table = language == TSourceLanguage::Pascal ? dollarTable : hexTable;
  const std::size_t width = table.Width;

  Buffered out(sink);
  out.Append(text.Header);
  out.Append(kLineEnd, 2);

  // Every item carries its ", "; the very last one gives it back before the line ends.
  const std::size_t lineRoom = 2 + kItemsPerLine * 8 + 2;
  std::int64_t i = 0;
  while (i < size) {
    if (i == partEnd) {
      partStart = i;
      partEnd = std::min(size, i + kPart);
      read(partStart, partEnd - partStart, part.data());
    }
    const std::uint8_t* line = part.data() + (i - partStart);
    const std::int64_t count = std::min<std::int64_t>(kItemsPerLine, size - i);
    char* p = out.Reserve(lineRoom);
    char* const start = p;
    std::copy_n(kIndent, 2, p);
    p += 2;
    for (std::int64_t k = 0; k < count; ++k) {
      std::memcpy(p, table.Items[line[k]].data(), 8);
      p += width;
    }
    i += count;
    if (i == size) p -= 2;
    if (count == kItemsPerLine || i == size) {
      // A full line ends here; so does the last one, whatever its length.
      std::copy_n(kLineEnd, 2, p);
      p += 2;
    }
    out.Commit(std::size_t(p - start));
  }
  // After a full last line (and for no data) the last item line holds only the indent.
  if (size % kItemsPerLine == 0) {
    out.Append(kIndent, 2);
    out.Append(kLineEnd, 2);
  }
  out.Append(text.Closing, std::strlen(text.Closing));
  out.Append(kLineEnd, 2);
  out.Flush();
}

std::string SourceText(const std::uint8_t* data, std::int64_t size, TSourceLanguage language) {
  StringSink sink;
  WriteSourceText(data, size, language, sink);
  return std::move(sink.Text);
}

void ExportSourceBytes(const std::uint8_t* data, std::int64_t size, const std::string& fileName) {
  dhe::TKFileWrite file(fileName, ExportOptions());
  ReplacementSink sink(file);
  WriteSourceText(data, size, SourceLanguageOf(fileName), sink);
  file.Commit();
}

void ExportSource(const dhe::TKHexDocument& document, const std::string& fileName) {
  dhe::TKFileWrite file(fileName, ExportOptions());
  ReplacementSink sink(file);
  const dhe::TKPieceTable& bytes = document.Bytes();
  const auto read = [&document, &bytes](std::int64_t from, std::int64_t count, std::uint8_t* out) {
    // Stopped by the user: the half-written file goes with the exception.
    if (from > 0 && document.OnProgress && !document.OnProgress(from, bytes.Size())) throw dhe::EKCancelled();
    bytes.Read(from, from + count, out);
  };
  WriteSourceText(bytes.Size(), read, SourceLanguageOf(fileName), sink);
  file.Commit();
}

}  // namespace app
