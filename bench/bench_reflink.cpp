// Saving 1 GiB with one byte changed on a file system that shares extents (Btrfs, in a loop-
// mounted image of its own), against writing 1 GiB and flushing it there. The bytes a save keeps
// are copied by the kernel, which on such a file system shares them instead, so the save costs
// what changed. Skipped, with its reason, where the bench may not make or mount the image.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"

extern char** environ;

namespace {

constexpr std::int64_t kSize = std::int64_t(1) << 30;
constexpr std::size_t kChunk = std::size_t(16) << 20;

bool Run(const std::vector<std::string>& arguments) {
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool started = ::posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  return started && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A Btrfs image of its own, mounted for the life of the program.
class SharingDisk {
 public:
  SharingDisk() {
    char base[] = "/tmp/dhe-bench-reflink-XXXXXX";
    if (!::mkdtemp(base)) {
      why_ = "no temporary folder";
      return;
    }
    base_ = base;
    image_ = base_ + "/disk.img";
    folder_ = base_ + "/mnt";
    ::mkdir(folder_.c_str(), 0755);
    const int fd = ::open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool sized = fd >= 0 && ::ftruncate(fd, std::int64_t(4) << 30) == 0;
    if (fd >= 0) ::close(fd);
    if (!sized) why_ = "no room for a 4 GiB image";
    else if (::geteuid() != 0) why_ = "mounting an image needs root";
    else if (!Run({"mkfs.btrfs", "-q", "-f", image_})) why_ = "mkfs.btrfs is missing or failed (Debian's btrfs-progs)";
    else if (!Run({"mount", "-o", "loop", image_, folder_})) why_ = "this machine may not mount a loop device";
    else mounted_ = true;
  }
  ~SharingDisk() {
    if (mounted_) Run({"umount", folder_});
    if (!image_.empty()) ::unlink(image_.c_str());
    if (!folder_.empty()) ::rmdir(folder_.c_str());
    if (!base_.empty()) ::rmdir(base_.c_str());
  }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  std::string Path(const char* name) const { return folder_ + "/" + name; }

 private:
  std::string base_, image_, folder_, why_;
  bool mounted_ = false;
};

SharingDisk& Disk() {
  static SharingDisk disk;
  return disk;
}

std::unique_ptr<char[]>& Bytes() {
  static std::unique_ptr<char[]> bytes = [] {
    std::unique_ptr<char[]> b(new char[std::size_t(kSize)]);
    std::uint32_t x = 2463534242u;
    for (std::int64_t i = 0; i < kSize; i += 4) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      std::memcpy(b.get() + i, &x, 4);
    }
    return b;
  }();
  return bytes;
}

// Writes and flushes the bytes to a new file, as a plain program would save them.
void WriteAndFlush(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  for (std::int64_t done = 0; done < kSize;) {
    const ssize_t n = ::write(fd, Bytes().get() + done, std::size_t(std::min<std::int64_t>(kChunk, kSize - done)));
    if (n <= 0) std::abort();
    done += n;
  }
  if (::fsync(fd) != 0) std::abort();
  ::close(fd);
}

// The file opened in place with one byte in the middle changed.
dhe::TKHexEditor& Edited() {
  static dhe::TKHexEditor e;
  if (e.DataSize() == 0) {
    WriteAndFlush(Disk().Path("source.bin"));
    e.LoadFromFile(Disk().Path("source.bin"));
    // The selected byte is replaced: what follows keeps its place. (An insertion would move
    // every later byte off its block, and then they are copied, not shared.)
    e.SetSelStart({kSize / 2, 0});
    e.SetSelEnd({kSize / 2 + 1, 0});
    std::string byte = "7";
    e.ExecuteCommand(dhe::ecInsertString, &byte);
  }
  return e;
}

void SaveReflink_baseline(benchmark::State& state) {
  for (auto _ : state) {
    WriteAndFlush(Disk().Path("plain.bin"));
    state.PauseTiming();
    ::unlink(Disk().Path("plain.bin").c_str());
    state.ResumeTiming();
  }
}

void SaveReflink_subject(benchmark::State& state) {
  dhe::TKHexEditor& e = Edited();
  for (auto _ : state) {
    e.SaveToFile(Disk().Path("saved.bin"));
    state.PauseTiming();
    ::unlink(Disk().Path("saved.bin").c_str());
    state.ResumeTiming();
  }
}

BENCHMARK(SaveReflink_baseline)->Name("save_1GiB_one_byte_reflink/baseline")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SaveReflink_subject)->Name("save_1GiB_one_byte_reflink/subject")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (!Disk().Mounted()) {
    std::printf("save_1GiB_one_byte_reflink skipped: %s\n", Disk().Why().c_str());
    return 0;
  }
  Bytes();
  Edited();
  return dhe::bench::RunWithRatios(argc, argv, {{"save_1GiB_one_byte_reflink", 0.1}});
}
