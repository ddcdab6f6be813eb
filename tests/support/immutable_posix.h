// The immutable flag of a Linux file system on a file or folder, while it lives. A folder with
// the flag takes no new file, though the files in it may still be written; a file with it can
// be neither written, replaced, renamed nor linked. Where the flag cannot be set (it needs
// CAP_LINUX_IMMUTABLE, and a file system that has it), Ok() is false and the test says so.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace dhe::test {

class ImmutableFlag {
 public:
  explicit ImmutableFlag(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    ok_ = Change(true);
  }
  ImmutableFlag(const ImmutableFlag&) = delete;
  ImmutableFlag& operator=(const ImmutableFlag&) = delete;
  ~ImmutableFlag() {
    Clear();
    if (fd_ >= 0) ::close(fd_);
  }

  bool Ok() const { return ok_; }
  // Takes the flag away again.
  void Clear() {
    if (ok_) Change(false);
    ok_ = false;
  }

  static constexpr const char* kWhyNot =
      "setting the immutable flag needs root (CAP_LINUX_IMMUTABLE) on a file system that has it (ext4, say)";

 private:
  bool Change(bool set) {
    int flags = 0;
    if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return false;
    flags = set ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }

  int fd_;
  bool ok_ = false;
};

}  // namespace dhe::test
