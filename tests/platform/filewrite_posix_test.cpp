// The one write path where the file system says no or changes under it: a replacement refused
// after the backup was made, a target swapped for something else before a write in place, and a
// file that ends early while it is copied. Whatever happens, the error says what is where, and
// nothing is written through to anything but the file the write was prepared for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/kerrors.h"
#include "platform/system/kfilecopy_posix.h"
#include "platform/system/kfilewrite.h"
#include "support/immutable_posix.h"
#include "support/tempfolder.h"

namespace {

namespace fs = std::filesystem;
using dhe::test::ImmutableFlag;

std::string Pattern(std::size_t size, char seed) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = char(seed + i % 251);
  return s;
}

void WriteFile(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

std::optional<std::string> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The message of the file error the call raises, or "" for none.
std::string FileErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const dhe::EKFileError& e) {
    return e.what();
  }
  return "";
}

// The user's cache, where a write in place would keep its copy, in a folder of the test's own.
class CacheFolder {
 public:
  explicit CacheFolder(const std::string& folder) {
    if (const char* old = std::getenv("XDG_CACHE_HOME")) previous_ = old;
    ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  }
  CacheFolder(const CacheFolder&) = delete;
  CacheFolder& operator=(const CacheFolder&) = delete;
  ~CacheFolder() {
    if (previous_) ::setenv("XDG_CACHE_HOME", previous_->c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
  }

 private:
  std::optional<std::string> previous_;
};

TEST(FileWriteFaults, AReplacementRefusedAfterTheBackupSaysTheBackupNowHoldsTheFile) {
  dhe::test::TempDirectory folder;
  const std::string name = folder.Path() + "/data.bin", backup = name + ".bak";
  WriteFile(name, "old bytes");
  WriteFile(backup, "the older backup");
  dhe::TKWriteOptions options;
  options.BackupSuffix = ".bak";
  std::string error;
  {
    dhe::TKFileWrite file(name, options);
    file.WriteBuffer("new bytes", 9);
    // The file may no longer be replaced (or linked, so its backup is a copy).
    const ImmutableFlag fixed(name);
    if (!fixed.Ok()) GTEST_SKIP() << ImmutableFlag::kWhyNot;
    error = FileErrorOf([&] { file.Commit(); });
  }
  EXPECT_EQ(error, "Unable to create file \"" + name + "\": Operation not permitted. \"" + name +
                       "\" was left as it was, and its backup \"" + backup +
                       "\" now holds the same contents, in place of any older backup");
  EXPECT_EQ(ReadFile(name), "old bytes");
  EXPECT_EQ(ReadFile(backup), "old bytes");
  EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"data.bin", "data.bin.bak"})) << "a temporary file stayed";
}

// A folder in which no new file can be made, so a write goes in place: by its immutable flag
// for root, whom no mode stops, and by its mode for anybody else.
class FolderTakingNoNewFile {
 public:
  explicit FolderTakingNoNewFile(const std::string& folder) : folder_(folder) {
    if (::geteuid() == 0) flag_.emplace(folder);
    else ::chmod(folder.c_str(), 0555);
  }
  FolderTakingNoNewFile(const FolderTakingNoNewFile&) = delete;
  FolderTakingNoNewFile& operator=(const FolderTakingNoNewFile&) = delete;
  ~FolderTakingNoNewFile() { Lift(); }

  bool Ok() const { return ::geteuid() == 0 ? flag_ && flag_->Ok() : ::access(folder_.c_str(), W_OK) != 0; }
  void Lift() {
    flag_.reset();
    ::chmod(folder_.c_str(), 0755);
  }

 private:
  std::string folder_;
  std::optional<ImmutableFlag> flag_;
};

struct Swap {
  const char* What;
  // Puts something else at name; the file a link leads to is outside.
  std::function<void(const std::string& name, const std::string& outside)> Put;
  const char* Reason;
};

constexpr char kTakenMeanwhile[] = "another file, folder or link took its place since the write began; nothing was written";
constexpr char kNotRegular[] = "it is not a regular file (a pipe, a device or a socket); nothing was written";

TEST(FileWriteFaults, AWriteInPlaceRefusesWhateverTookTheFilesPlace) {
  const Swap swaps[] = {
      {"another file moved over it",
       [](const std::string& name, const std::string&) {
         WriteFile(name + ".other", "other bytes");
         fs::rename(name + ".other", name);
       },
       kTakenMeanwhile},
      {"a symbolic link to a file elsewhere",
       [](const std::string& name, const std::string& outside) {
         fs::remove(name);
         fs::create_symlink(outside, name);
       },
       kTakenMeanwhile},
      {"a folder",
       [](const std::string& name, const std::string&) {
         fs::remove(name);
         fs::create_directory(name);
       },
       kTakenMeanwhile},
      {"a pipe somebody reads",
       [](const std::string& name, const std::string&) {
         fs::remove(name);
         ::mkfifo(name.c_str(), 0644);
       },
       kNotRegular},
  };
  for (const Swap& swap : swaps) {
    SCOPED_TRACE(swap.What);
    dhe::test::TempDirectory root;
    const std::string folder = root.Path() + "/locked", name = folder + "/data.bin", outside = root.Path() + "/outside.bin";
    fs::create_directory(folder);
    WriteFile(name, "old bytes");
    WriteFile(outside, "outside bytes");
    const CacheFolder cache(root.Path() + "/cache");
    FolderTakingNoNewFile locked(folder);
    if (!locked.Ok()) GTEST_SKIP() << "no folder that takes no new file here: " << ImmutableFlag::kWhyNot;
    dhe::TKWriteOptions options;
    options.MayWriteInPlace = true;
    options.FinalSize = 10;
    dhe::TKFileWrite file(name, options);
    ASSERT_TRUE(file.InPlace());
    locked.Lift();
    swap.Put(name, outside);
    // A reader keeps the pipe's open from failing, so only the check stops the write.
    const int reader = fs::is_fifo(name) ? ::open(name.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    const std::string error = FileErrorOf([&] {
      file.WriteBuffer("0123456789", 10);
      file.Commit();
    });
    EXPECT_EQ(error, "Unable to write file \"" + name + "\": " + swap.Reason);
    EXPECT_EQ(FileErrorOf([&] { file.Commit(); }), "Unable to write file \"" + name + "\": an earlier write to it failed");
    char got[16];
    if (reader >= 0) {
      EXPECT_LE(::read(reader, got, sizeof got), 0) << "bytes went into what took the file's place";
      ::close(reader);
    }
    EXPECT_EQ(ReadFile(outside), "outside bytes");
    if (fs::is_regular_file(fs::symlink_status(name))) {
      EXPECT_EQ(ReadFile(name), "other bytes");
    }
    EXPECT_FALSE(fs::exists(root.Path() + "/cache/dorvane-hex-editor") &&
                 !fs::is_empty(root.Path() + "/cache/dorvane-hex-editor"))
        << "a copy was kept of a file never written";
  }
}

// The copies the write path makes of a file (a backup, a copy kept in the cache, the bytes of a
// held file) say when the file ends before the bytes asked for, rather than leave zeros in
// their place.
TEST(FileEndedEarly, ACopyOfAShorterFileSaysSo) {
  dhe::test::TempDirectory folder;
  const std::string from = folder.Path() + "/from.bin", to = folder.Path() + "/to.bin";
  WriteFile(from, Pattern(10000, 'f'));
  struct Case {
    const char* What;
    std::function<int(int in, int out)> Copy;
  };
  const Case cases[] = {
      {"keeping holes, asked for more than the file has", [](int in, int out) { return dhe::CopyFileKeepingHoles(in, out, 50000); }},
      {"bytes from an offset past what the file has", [](int in, int out) { return dhe::CopyFileBytes(in, 8000, out, 0, 4000); }},
      {"bytes from past the end", [](int in, int out) { return dhe::CopyFileBytes(in, 20000, out, 0, 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const int in = ::open(from.c_str(), O_RDONLY), out = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(c.Copy(in, out), dhe::kFileEndedEarly);
    ::close(in);
    ::close(out);
  }
  const int in = ::open(from.c_str(), O_RDONLY), out = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  EXPECT_EQ(dhe::CopyFileKeepingHoles(in, out, 10000), 0) << "a copy of the whole file is no fault";
  ::close(in);
  ::close(out);
  EXPECT_EQ(ReadFile(to), ReadFile(from));
}

// Another program cuts the file short the moment the write path opens it to copy it: a
// permission event of the kernel's (fanotify) holds that open until the file is cut.
class CutShortWhenOpened {
 public:
  CutShortWhenOpened(const std::string& name, off_t size) : size_(size) {
    fan_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDWR | O_LARGEFILE);
    if (fan_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0 ||
        ::fanotify_mark(fan_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, name.c_str()) != 0)
      return;
    ok_ = true;
    watcher_ = std::thread([this] { Watch(); });
  }
  CutShortWhenOpened(const CutShortWhenOpened&) = delete;
  CutShortWhenOpened& operator=(const CutShortWhenOpened&) = delete;
  ~CutShortWhenOpened() { Stop(); }

  bool Ok() const { return ok_; }
  int Cuts() const { return cuts_; }
  // Lets every open through again.
  void Stop() {
    if (watcher_.joinable()) {
      (void)!::write(stop_[1], "x", 1);
      watcher_.join();
    }
    const auto close = [](int& fd) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    };
    close(fan_);
    close(stop_[0]);
    close(stop_[1]);
  }

  static constexpr const char* kWhyNot = "holding an open with fanotify needs root (CAP_SYS_ADMIN)";

 private:
  void Watch() {
    for (;;) {
      pollfd wait[2] = {{fan_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(wait, 2, -1) < 0 || (wait[1].revents & POLLIN)) return;
      alignas(fanotify_event_metadata) char buffer[4096];
      const ssize_t n = ::read(fan_, buffer, sizeof buffer);
      if (n <= 0) continue;
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (ssize_t left = n; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        if (event->fd < 0) continue;
        if (cuts_ == 0 && ::ftruncate(event->fd, size_) == 0) ++cuts_;
        fanotify_response allow{event->fd, FAN_ALLOW};
        (void)!::write(fan_, &allow, sizeof allow);
        ::close(event->fd);
      }
    }
  }

  off_t size_;
  int fan_ = -1;
  int stop_[2] = {-1, -1};
  bool ok_ = false;
  int cuts_ = 0;
  std::thread watcher_;
};

TEST(FileEndedEarly, ABackupOfAFileCutShortWhileItIsCopiedStopsTheSave) {
  dhe::test::TempDirectory folder;
  const std::string name = folder.Path() + "/data.bin", backup = name + ".bak";
  const std::string original = Pattern(std::size_t(1) << 20, 'o');
  WriteFile(name, original);
  WriteFile(backup, "the older backup");
  // A second name: the backup is then a copy, not one more name of the file.
  fs::create_hard_link(name, folder.Path() + "/other.bin");
  dhe::TKWriteOptions options;
  options.BackupSuffix = ".bak";
  std::string error;
  {
    dhe::TKFileWrite file(name, options);
    file.WriteBuffer("new bytes", 9);
    CutShortWhenOpened other(name, 1000);
    if (!other.Ok()) GTEST_SKIP() << CutShortWhenOpened::kWhyNot;
    error = FileErrorOf([&] { file.Commit(); });
    other.Stop();
    EXPECT_EQ(other.Cuts(), 1);
  }
  EXPECT_EQ(error, "Unable to create the backup file \"" + backup + "\": the file ended early. \"" + name +
                       "\" was left as it was.");
  EXPECT_TRUE(ReadFile(backup) == "the older backup") << "the older backup was replaced";
  EXPECT_TRUE(ReadFile(name) == original.substr(0, 1000)) << "the save replaced the file the other program cut";
  EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"data.bin", "data.bin.bak", "other.bin"}))
      << "a temporary file stayed";
}

}  // namespace
