// Byte streams: files (POSIX descriptors or Win32 handles) and memory. Failures raise EKFileError with the
// user-facing text, naming the file and the system's reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dhe {

class TKStream {
 public:
  virtual ~TKStream() = default;
  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  virtual void Seek(std::int64_t position) = 0;
  // Reads exactly count bytes or raises an error.
  virtual void ReadBuffer(void* buffer, std::int64_t count) = 0;
  // Writes all count bytes or raises an error.
  virtual void WriteBuffer(const void* buffer, std::int64_t count) = 0;
};

enum class TKFileMode {
  OpenRead,  // an existing regular file, for reading
  Create,    // a new or truncated regular file, for writing; others may read it while it is open
};

class TKFileStream : public TKStream {
 public:
  TKFileStream(const std::string& fileName, TKFileMode mode);
  TKFileStream(const TKFileStream&) = delete;
  TKFileStream& operator=(const TKFileStream&) = delete;
  ~TKFileStream() override;

  std::int64_t Size() const override;
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t position) override;
  void ReadBuffer(void* buffer, std::int64_t count) override;
  void WriteBuffer(const void* buffer, std::int64_t count) override;
  // Closes the file and reports a failure of the final flush; the destructor closes silently.
  void Close();

  const std::string& FileName() const { return fileName_; }

 private:
  [[noreturn]] void Fail(const char* what, int error) const;
  [[noreturn]] void FailAndClose(const char* what, int error);
  [[noreturn]] void FailNotRegular(const char* what);

  std::string fileName_;
  // A descriptor, or on Windows a handle (-1 is no handle on both).
  std::intptr_t fd_ = -1;
  std::int64_t position_ = 0;
};

class TKMemoryStream : public TKStream {
 public:
  TKMemoryStream() = default;
  explicit TKMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::int64_t Size() const override { return std::int64_t(bytes_.size()); }
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t position) override;
  void ReadBuffer(void* buffer, std::int64_t count) override;
  void WriteBuffer(const void* buffer, std::int64_t count) override;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

// Copies a file byte for byte, replacing the target. Raises EKFileError on failure.
void CopyFileContents(const std::string& source, const std::string& target);

}  // namespace dhe
