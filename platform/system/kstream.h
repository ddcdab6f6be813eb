// Byte streams: files (POSIX descriptors or Win32 handles) and memory. Failures raise EKFileError with the
// user-facing text, naming the file and the system's reason. What needs no system is in
// kstream.cpp; each system's calls in kstream_posix.cpp and kstream_win32.cpp.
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
  // Writes count bytes of an open file (a descriptor, on Windows a handle) from offset on, as
  // the system copies them without reading them into memory; false when this stream cannot,
  // and the caller writes them itself.
  virtual bool CopyFromFile(std::intptr_t, std::int64_t, std::int64_t) { return false; }
  // Whether long work writing to this stream may still stop part-way.
  virtual bool Cancellable() const { return true; }
};

enum class TKFileMode {
  OpenRead,  // an existing regular file, for reading
};

// Reading a file. Writing to a path goes through TKFileWrite, and nowhere else.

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
  // Refused: the stream only reads.
  void WriteBuffer(const void* buffer, std::int64_t count) override;

  const std::string& FileName() const { return fileName_; }

 private:
  // Each system's own steps: reads at most count bytes in one call (0 at the end of the file),
  // raising the system's error; closes the file if it is open.
  std::int64_t ReadSome(std::uint8_t* buffer, std::int64_t count);
  void Close() noexcept;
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

}  // namespace dhe
