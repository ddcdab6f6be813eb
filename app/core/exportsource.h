// Exporting bytes as an initialised byte array in Pascal, C or C# source code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dhe {
class TKHexDocument;
}

namespace app {

enum class TSourceLanguage { Pascal, C, CSharp };

// The extension of a file name: from the last '.' of the part after the folder, "" if none.
std::string FileExtension(const std::string& fileName);

// ".c" (any case) is C, ".cs" is C#, anything else (no extension too) is Pascal.
TSourceLanguage SourceLanguageOf(const std::string& fileName);

// Receives the text in pieces as it is produced.
class TSourceSink {
 public:
  virtual ~TSourceSink() = default;
  virtual void Write(const char* text, std::size_t size) = 0;
};

// Writes the source text: a header line, the bytes 16 to a line, a closing line; every line ends
// with CR LF. The text is produced piece by piece; nothing holds the whole of it.
void WriteSourceText(const std::uint8_t* data, std::int64_t size, TSourceLanguage language, TSourceSink& sink);
// Copies count bytes from position from on to out.
using TByteReader = std::function<void(std::int64_t from, std::int64_t count, std::uint8_t* out)>;
// The same for bytes read a part at a time.
void WriteSourceText(std::int64_t size, const TByteReader& read, TSourceLanguage language, TSourceSink& sink);

// The whole source text in memory, for small data.
std::string SourceText(const std::uint8_t* data, std::int64_t size, TSourceLanguage language);

// Writes all bytes of the editor as source code to the file, in the language its extension
// names. The text goes to a temporary file in the same folder, which then takes the file's
// place, so a failed export leaves an existing file as it was. Failures raise EKFileError
// naming fileName. The editor's OnProgress is told as the bytes are read; when it says stop,
// EKCancelled leaves any existing file as it was.
void ExportSource(const dhe::TKHexDocument& document, const std::string& fileName);
// The same for any bytes.
void ExportSourceBytes(const std::uint8_t* data, std::int64_t size, const std::string& fileName);

}  // namespace app
