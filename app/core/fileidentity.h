// What a file is apart from the names it goes by: a relative name, one with "." or "..", a
// symbolic link and a second hard link all lead to one file, which is opened once and keeps
// one record of its marks, one line in the recent files and one tab of the session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The device and inode on POSIX; the volume's serial number and the file index on Windows.
// A save replaces the file with a new one, so an identity is good for comparing names now,
// not for keeping.
struct TFileIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t Index = 0;
  friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

// The identity of the file a name leads to now, links followed; none when nothing is there.
std::optional<TFileIdentity> IdentityOf(const std::string& fileName);

// The name with every link resolved, absolute and without "." or ".." steps: what the program
// keeps a file under. A name that leads nowhere is made absolute as it is.
std::string CanonicalFileName(const std::string& fileName);

// Whether two names lead to one file: by identity where both lead to one, else by canonical name.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace app
