// Every way a save, a print-out or another program can meet a file open in a tab, each through
// the user's own path: afterwards the file, its backup and every other name of it hold what they
// should, the user was told what matters, and the program still runs.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QApplication>
#include <QToolButton>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "app/ProgressGate.h"
#include "appfixture.h"
#include "platform/system/kallocation.h"
#include "platform/system/kfilemapping.h"
#include "platform/qt/qtprint.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

std::string Pattern(std::size_t size, char seed) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = char(seed + i % 251);
  return s;
}

bool Root() { return ::geteuid() == 0; }

// While it lives the process acts as a user who may not create files in a folder made
// read-only: as "nobody" when it runs as root, whom no mode bit stops.
class AnotherUser {
 public:
  static uid_t Uid() { return Root() ? Nobody()->pw_uid : ::geteuid(); }
  static gid_t Gid() { return Root() ? Nobody()->pw_gid : ::getegid(); }
  AnotherUser() {
    if (!Root()) return;
    dropped_ = ::setegid(Gid()) == 0 && ::seteuid(Uid()) == 0;
  }
  ~AnotherUser() {
    if (!dropped_) return;
    (void)!::seteuid(0);
    (void)!::setegid(0);
  }
  AnotherUser(const AnotherUser&) = delete;
  AnotherUser& operator=(const AnotherUser&) = delete;

 private:
  static const passwd* Nobody() {
    static const passwd* pw = ::getpwnam("nobody");
    return pw;
  }
  bool dropped_ = false;
};

// Files written while it lives may grow to `bytes` at most.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }

 private:
  rlimit previous_{};
};

// A small file system of its own, where the tests may mount one.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, const char* size) : folder_(folder) {
    fs::create_directories(folder);
    const std::string options = std::string("size=") + size;
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Allocations as large as `bytes` fail while it lives: a file that large does not fit in memory.
class MemoryShorterThan {
 public:
  explicit MemoryShorterThan(std::size_t bytes) {
    dhe::SetAllocationHook([bytes](std::size_t size) { return size < bytes; });
  }
  ~MemoryShorterThan() { dhe::SetAllocationHook(nullptr); }
};

class Environment {
 public:
  Environment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~Environment() {
    if (previous_) ::setenv(name_, previous_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// What a case leaves behind: the files it names, with the bytes each must hold (none: absent).
using Expected = std::map<std::string, std::optional<std::string>>;

class FileSafetyTest : public AppTest {
 public:
  // The cases below act through these.
  using AppTest::Act;
  using AppTest::Editor;
  using AppTest::Form;
  using AppTest::MakeFile;
  using AppTest::modal;
  using AppTest::Path;
  using AppTest::Start;
  using AppTest::TabText;

  void SetUp() override {
    AppTest::SetUp();
    // The folder tree must be open to the other user of the in-place cases.
    ::chmod(Path("").c_str(), 0755);
    cache = Path("cache");
    fs::create_directories(cache);
    if (Root()) ::chown(cache.c_str(), AnotherUser::Uid(), AnotherUser::Gid());
    cacheHome = std::make_unique<Environment>("XDG_CACHE_HOME", cache);
  }
  void TearDown() override {
    TProgressGate::SetThresholds(std::int64_t(100) << 20, 500);
    ::chmod(Path("locked").c_str(), 0755);
    AppTest::TearDown();
    smallDisk.reset();
    cacheHome.reset();
  }

  // Opens the file in a tab and inserts `text` at `at`, as typing does.
  std::string OpenAndInsert(const std::string& name, const std::string& original, std::int64_t at, std::string text) {
    Start({name});
    Editor(0).SetSelStart({at, 0});
    Editor(0).SetSelEnd({at, 0});
    EXPECT_TRUE(Editor(0).ExecuteCommand(dhe::ecInsertString, &text));
    std::string edited = original;
    edited.insert(std::size_t(at), text);
    return edited;
  }

  // A folder this test's other user may not create files in, holding a file of that user's.
  std::string LockedFile(const std::string& contents) {
    const std::string folder = Path("locked");
    fs::create_directories(folder);
    const std::string name = folder + "/data.bin";
    WriteFile(name, contents);
    if (Root()) ::chown(name.c_str(), AnotherUser::Uid(), AnotherUser::Gid());
    ::chmod(folder.c_str(), 0555);
    return name;
  }

  void Save() {
    Act([&] { Form().MenuItem9->trigger(); });
  }

  // Another program opens the file for writing, writes "OTHER!!!" at its start and cuts it
  // there. Its open waits while this program holds the file; the event loop runs meanwhile.
  void AnotherProgramRewrites(const std::string& name) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = ::open(name.c_str(), O_WRONLY);
      const bool ok = fd >= 0 && ::write(fd, "OTHER!!!", 8) == 8 && ::ftruncate(fd, 8) == 0;
      ::_exit(ok ? 0 : 3);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (::waitpid(child, &status, WNOHANG) == 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the other program was held too long";
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    TellFileNotices();
  }

  // What the event loop does once it answers again: the notices the mappings' own thread left
  // (queued before it let the other program through) are told, and the errors they raise shown.
  static void TellFileNotices() {
    pollfd handle{dhe::FileChangeNoticeHandle(), POLLIN, 0};
    while (handle.fd >= 0 && ::poll(&handle, 1, 0) == 1) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // The same other program, while this program's window is busy (a long search, say): no event
  // is handled, and `busy` runs over and over, until that program is through. How long it
  // was held.
  std::chrono::milliseconds AnotherProgramRewritesWhileBusy(const std::string& name, const std::function<void()>& busy) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = ::open(name.c_str(), O_WRONLY);
      const bool ok = fd >= 0 && ::write(fd, "OTHER!!!", 8) == 8 && ::ftruncate(fd, 8) == 0;
      ::_exit(ok ? 0 : 3);
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    bool through = false;
    while (!(through = ::waitpid(child, &status, WNOHANG) == child) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
      busy();
    const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (!through) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "the other program was still held after " << held.count() << " ms";
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return held;
  }

  // The file names of the cache's kept copies, which must be gone once a save is done.
  std::vector<std::string> KeptCopies() const {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(cache, error), end; !error && it != end; it.increment(error))
      if (it->is_regular_file()) names.push_back(it->path().string());
    return names;
  }

  // Every question and error the user saw, in order.
  std::vector<std::string> Told() const {
    std::vector<std::string> told;
    for (const Question& q : modal.Questions) told.push_back(q.Title + " | " + q.Text);
    for (const std::string& e : modal.Errors) told.push_back(e);
    return told;
  }

  void ExpectFiles(const Expected& expected) const {
    for (const auto& [name, bytes] : expected) {
      const std::optional<std::string> now = ReadFile(name);
      if (!bytes) {
        EXPECT_FALSE(now.has_value()) << name << " should not exist";
      } else if (!now) {
        ADD_FAILURE() << name << " is missing";
      } else if (*now != *bytes) {
        ADD_FAILURE() << name << " holds " << now->size() << " bytes starting \"" << now->substr(0, 12)
                      << "\" instead of " << bytes->size() << " starting \"" << bytes->substr(0, 12) << "\"";
      }
    }
  }

  // The program still runs: events are handled and the tab's bytes can be read to the end.
  void ExpectAlive() {
    QCoreApplication::processEvents();
    ASSERT_EQ(Form().PC->count(), 1);
    EXPECT_EQ(std::int64_t(Editor(0).ReadBytes(0, Editor(0).DataSize()).size()), Editor(0).DataSize());
  }

  std::string cache;
  std::unique_ptr<Environment> cacheHome;
  std::unique_ptr<SmallDisk> smallDisk;  // goes after the program
};

// Each case stages its files, acts as the user, and says what must be on disk and what the user
// must have been told (a part of each text, in order). A case that cannot be staged here says why.
struct SafetyCase {
  const char* Name;
  std::function<std::string(FileSafetyTest&, Expected&, std::vector<std::string>&)> Run;  // "" or why skipped
};

std::string ToldMatches(const std::vector<std::string>& told, const std::vector<std::string>& parts) {
  if (told.size() != parts.size()) return "told " + std::to_string(told.size()) + " things, expected " + std::to_string(parts.size());
  for (std::size_t i = 0; i < told.size(); ++i)
    if (told[i].find(parts[i]) == std::string::npos) return "told \"" + told[i] + "\", expected a text with \"" + parts[i] + "\"";
  return {};
}

const SafetyCase kCases[] = {
    {"PrintToPdfOverTheHeldFile",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>&) -> std::string {
       const std::string original = Pattern(std::size_t(2) << 20, 'p');
       const std::string name = t.MakeFile("shown.pdf", original);
       t.Start({name});
       t.Editor(0).SetSelStart({100, 0});
       t.Editor(0).SetSelEnd({116, 0});
       t.modal.PrintConfirmed = true;
       t.modal.PrintSetup = [&](dhe::TKPrintSetupDialog& dialog) {
         dialog.PrinterBox->setCurrentText(QString::fromUtf8(dhe::TKPrintSetupDialog::kPdfPrinter));
         dialog.PdfFile->setText(QString::fromStdString(name));
         dialog.RangeSelection->setChecked(true);
       };
       t.Act([&] { t.Form().SpeedButton4->click(); });
       const std::optional<std::string> pdf = ReadFile(name);
       EXPECT_TRUE(pdf && pdf->rfind("%PDF-", 0) == 0) << "the print-out is not a PDF";
       EXPECT_EQ(t.Editor(0).ReadBytes(0, t.Editor(0).DataSize()), original) << "the tab lost its bytes";
       files[name + ".bak"] = std::nullopt;
       return {};
     }},
    {"HeldFileTooLargeForMemoryIsCopiedToDisk",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>&) -> std::string {
       const std::string original = Pattern(std::size_t(4) << 20, 'm');
       const std::string name = t.MakeFile("large.bin", original);
       const std::string edited = t.OpenAndInsert(name, original, 8, "EDIT");
       if (!t.Editor(0).Bytes().Pieces().front().Store->InFile()) return "this file system gives no lease";
       {
         MemoryShorterThan memory(original.size());
         t.AnotherProgramRewrites(name);
       }
       EXPECT_EQ(t.Editor(0).ReadBytes(0, t.Editor(0).DataSize()), edited);
       files[name] = "OTHER!!!";
       files[name + ".bak"] = std::nullopt;
       return {};
     }},
    {"HeldFileThatFitsNowhereIsGivenUpNotMixed",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>& told) -> std::string {
       const std::string original = Pattern(std::size_t(4) << 20, 'n');
       const std::string name = t.MakeFile("huge.bin", original);
       t.OpenAndInsert(name, original, 8, "EDIT");
       if (!t.Editor(0).Bytes().Pieces().front().Store->InFile()) return "this file system gives no lease";
       {
         MemoryShorterThan memory(original.size());
         Environment noCache("XDG_CACHE_HOME", "/dev/null/no-cache");
         dhe::SetGiveUpDelay(std::chrono::milliseconds(300));
         t.AnotherProgramRewrites(name);
         dhe::SetGiveUpDelay(std::chrono::seconds(40));
       }
       // The other program's bytes never pass for the user's, and the shrunken file faults nothing.
       const std::string shown = t.Editor(0).ReadBytes(0, t.Editor(0).DataSize());
       EXPECT_EQ(shown.substr(0, 8), std::string(8, '\0'));
       EXPECT_EQ(shown.substr(8, 4), "EDIT");
       EXPECT_EQ(shown.find("OTHER"), std::string::npos);
       t.modal.Answers.push_back(app::TModalAnswer::Yes);  // overwrite the other program's change
       t.Save();
       files[name] = "OTHER!!!";
       files[name + ".bak"] = std::nullopt;
       // The waiting program is named: here a copy of this test program.
       told = {"was changed on disk", "(app_tests, process", "bytes of the file that were not changed here are lost",
               "were lost when another program changed the file"};
       return {};
     }},
    {"AnotherProgramIsNotHeldWhileTheWindowIsBusy",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>&) -> std::string {
       const std::string original = Pattern(std::size_t(32) << 20, 'w');
       const std::string name = t.MakeFile("busy.bin", original);
       const std::string edited = t.OpenAndInsert(name, original, 8, "EDIT");
       if (!t.Editor(0).Bytes().Pieces().front().Store->InFile()) return "this file system gives no lease";
       int passes = 0;
       const auto held = t.AnotherProgramRewritesWhileBusy(name, [&] {
         ++passes;
         EXPECT_TRUE(t.Editor(0).ReadBytes(0, t.Editor(0).DataSize()) == edited) << "the tab showed other bytes";
       });
       EXPECT_GT(passes, 0);
       EXPECT_LT(held, std::chrono::seconds(5)) << "held back nearly as long as the system would";
       t.TellFileNotices();
       EXPECT_FALSE(t.Editor(0).Bytes().Pieces().front().Store->InFile());
       EXPECT_TRUE(t.Editor(0).ReadBytes(0, t.Editor(0).DataSize()) == edited) << "the tab lost its bytes";
       files[name] = "OTHER!!!";
       files[name + ".bak"] = std::nullopt;
       return {};
     }},
    {"HeldFileCutShortBehindItsHoldIsLostNotSaved",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>& told) -> std::string {
       const std::string original = Pattern(std::size_t(4) << 20, 'k');
       const std::string name = t.MakeFile("cut.bin", original);
       t.OpenAndInsert(name, original, 8, "EDIT");
       const dhe::TKByteStore& store = *t.Editor(0).Bytes().Pieces().front().Store;
       if (!store.InFile()) return "this file system gives no lease";
       // The hold goes behind the program's back, as on a file system that lets a write
       // through, and the file is cut short; meanwhile the store counts a copy from its file, so
       // the program's own thread does not copy the bytes out in between.
       if (!store.WithCopySource([&](std::intptr_t fd) {
             return ::fcntl(int(fd), F_SETLEASE, F_UNLCK) == 0 && ::truncate(name.c_str(), 4096) == 0;
           }))
         return "the lease could not be let go from here";
       // The tab shows its last line, far past the new end.
       t.Form().ShowCentred();
       const std::int64_t end = t.Editor(0).DataSize();
       t.Editor(0).SetSelStart({end, 0});
       t.Editor(0).SetSelEnd({end, 0});
       t.Editor(0).SetTopLine(end / t.Editor(0).LineSize());
       const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       while (t.modal.Errors.empty() && std::chrono::steady_clock::now() < deadline)
         QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
       const std::string shown = t.Editor(0).ReadBytes(0, end);
       EXPECT_EQ(shown.substr(8, 4), "EDIT");
       EXPECT_TRUE(shown.substr(12) == std::string(original.size() - 8, '\0')) << "bytes of the cut file still show";
       t.modal.Answers.push_back(app::TModalAnswer::Yes);  // overwrite the other program's change
       t.Save();
       files[name] = original.substr(0, 4096);
       files[name + ".bak"] = std::nullopt;
       told = {"was changed on disk", "was cut short by another program, or could no longer be read",
               "were lost when another program changed the file"};
       return {};
     }},
    {"CancelWhileSavingInPlaceFinishesTheSave",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>& told) -> std::string {
       const std::string original = Pattern(std::size_t(40) << 20, 'c');
       const std::string name = t.LockedFile(original);
       const std::string edited = t.OpenAndInsert(name, original, 5, "+");
       TProgressGate::SetThresholds(1, 0);
       t.Form().ShowCentred();
       bool cancelOffered = false;
       QTimer::singleShot(0, [&] {
         for (QWidget* w : QApplication::topLevelWidgets())
           if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
             cancelOffered = dialog->findChild<QPushButton*>() != nullptr;
             QTest::keyClick(dialog, Qt::Key_Escape);
           }
       });
       t.modal.Answers.push_back(app::TModalAnswer::Yes);
       {
         AnotherUser user;
         t.Save();
       }
       EXPECT_FALSE(cancelOffered);
       EXPECT_EQ(t.TabText(0), "data.bin");
       EXPECT_EQ(t.KeptCopies(), std::vector<std::string>{}) << "the copy of the previous contents stayed";
       files[name] = edited;
       files[name + ".bak"] = std::nullopt;
       told = {"No backup of"};
       return {};
     }},
    {"WriteFailingInPlaceLeavesTheFile",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>& told) -> std::string {
       const std::string original = Pattern(std::size_t(3) << 20, 'f');
       const std::string name = t.LockedFile(original);
       t.OpenAndInsert(name, original, 0, "+");
       t.modal.Answers.push_back(app::TModalAnswer::Yes);
       {
         std::signal(SIGXFSZ, SIG_IGN);
         FileSizeLimit limit(original.size() / 2);
         AnotherUser user;
         t.Save();
       }
       EXPECT_EQ(t.KeptCopies(), std::vector<std::string>{});
       files[name] = original;
       files[name + ".bak"] = std::nullopt;
       told = {"No backup of", "\": File too large"};
       return {};
     }},
    {"BackupNameIsAHardLinkOfTheFile",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>&) -> std::string {
       const std::string name = t.MakeFile("f.bin", "old bytes");
       fs::create_hard_link(name, name + ".bak");
       files[name] = t.OpenAndInsert(name, "old bytes", 0, "new ");
       t.Save();
       files[name + ".bak"] = "old bytes";
       return {};
     }},
    {"BackupNameIsASymbolicLinkToTheFileWhichHasASecondName",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>&) -> std::string {
       const std::string name = t.MakeFile("f.bin", "old bytes");
       fs::create_symlink(name, name + ".bak");
       fs::create_hard_link(name, t.Path("other.bin"));
       files[name] = t.OpenAndInsert(name, "old bytes", 0, "new ");
       t.Save();
       EXPECT_FALSE(fs::is_symlink(name + ".bak")) << "the backup was written through the link";
       files[name + ".bak"] = "old bytes";
       files[t.Path("other.bin")] = "old bytes";
       return {};
     }},
    {"BackupNameIsAFolder",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>& told) -> std::string {
       const std::string name = t.MakeFile("f.bin", "old bytes");
       fs::create_directory(name + ".bak");
       t.OpenAndInsert(name, "old bytes", 0, "new ");
       t.Save();
       EXPECT_TRUE(fs::is_directory(name + ".bak"));
       EXPECT_EQ(t.TabText(0), "f.bin *");
       files[name] = "old bytes";
       told = {"Unable to create the backup file \"" + name + ".bak\": Is a directory. \"" + name + "\" was left as it was."};
       return {};
     }},
    {"BackupNameIsAReadOnlyFile",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>& told) -> std::string {
       const std::string folder = t.Path("shared");
       fs::create_directories(folder);
       const std::string name = folder + "/f.bin", backup = name + ".bak";
       WriteFile(name, "old bytes");
       WriteFile(backup, "kept safe");
       ::chmod(backup.c_str(), 0444);
       if (Root()) {
         ::chown(name.c_str(), AnotherUser::Uid(), AnotherUser::Gid());
         ::chown(folder.c_str(), AnotherUser::Uid(), AnotherUser::Gid());
       }
       t.OpenAndInsert(name, "old bytes", 0, "new ");
       {
         AnotherUser user;
         t.Save();
       }
       files[name] = "old bytes";
       files[backup] = "kept safe";
       told = {"Unable to create the backup file \"" + backup + "\": Permission denied"};
       return {};
     }},
    {"BackupRunsOutOfSpace",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>& told) -> std::string {
       if (!Root()) return "mounting a small file system needs root";
       t.smallDisk = std::make_unique<SmallDisk>(t.Path("small"), "4m");
       if (!t.smallDisk->Mounted()) return "this machine may not mount a file system here";
       const std::string original = Pattern(1572864, 's');
       const std::string name = t.Path("small") + "/f.bin", other = t.Path("small") + "/other.bin";
       WriteFile(name, original);
       fs::create_hard_link(name, other);
       WriteFile(name + ".bak", Pattern(1000000, 'b'));
       t.OpenAndInsert(name, original, 0, "+");
       t.Save();
       files[name] = original;
       files[other] = original;
       files[name + ".bak"] = Pattern(1000000, 'b');
       told = {"Unable to create the backup file \"" + name + ".bak\": No space left on device"};
       EXPECT_EQ(std::distance(fs::directory_iterator(t.Path("small")), fs::directory_iterator()), 3)
           << "a temporary file was left behind";
       return {};
     }},
    {"SetUserIdFileKeepsItsMode",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>&) -> std::string {
       const std::string name = t.MakeFile("tool", "old bytes");
       ::chmod(name.c_str(), 04755);
       files[name] = t.OpenAndInsert(name, "old bytes", 0, "new ");
       t.Save();
       struct stat st{};
       ::stat(name.c_str(), &st);
       EXPECT_EQ(st.st_mode & 07777, 04755u);
       files[name + ".bak"] = "old bytes";
       return {};
     }},
    {"ExtendedAttributesAndAccessListsStay",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>&) -> std::string {
       const std::string name = t.MakeFile("noted.bin", "old bytes");
       // An access list giving user 65534 read access: version 2, then tag, permissions, id.
       const std::uint32_t acl[] = {2, 0x0006'0001, 0xFFFFFFFF, 0x0004'0002, 65534, 0x0004'0004, 0xFFFFFFFF,
                                    0x0004'0010,     0xFFFFFFFF, 0x0004'0020, 0xFFFFFFFF};
       if (::setxattr(name.c_str(), "user.note", "kept", 4, 0) != 0 ||
           ::setxattr(name.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) != 0)
         return "this file system keeps no extended attributes or access lists";
       files[name] = t.OpenAndInsert(name, "old bytes", 0, "new ");
       t.Save();
       char note[16] = {};
       EXPECT_EQ(::getxattr(name.c_str(), "user.note", note, sizeof note), 4);
       EXPECT_STREQ(note, "kept");
       std::uint32_t kept[16] = {};
       EXPECT_EQ(::getxattr(name.c_str(), "system.posix_acl_access", kept, sizeof kept), ssize_t(sizeof acl));
       EXPECT_EQ(std::memcmp(kept, acl, sizeof acl), 0);
       files[name + ".bak"] = "old bytes";
       return {};
     }},
    {"SaveAsOntoItsOwnNameThenSave",
     [](FileSafetyTest& t, Expected& files, std::vector<std::string>&) -> std::string {
       const std::string name = t.MakeFile("own.bin", "old bytes");
       const std::string edited = t.OpenAndInsert(name, "old bytes", 0, "new ");
       t.modal.SaveAnswers.push_back(name);
       t.Act([&] { t.Form().SpeedButton2->click(); });
       t.Save();  // asks nothing: the file changed by the program's own hand
       files[name] = edited;
       files[name + ".bak"] = edited;
       return {};
     }},
};

class FileSafetyCases : public FileSafetyTest, public ::testing::WithParamInterface<SafetyCase> {};

TEST_P(FileSafetyCases, BytesOnDiskWhatTheUserWasToldAndTheProgramAlive) {
  Expected files;
  std::vector<std::string> told;
  const std::string skipped = GetParam().Run(*this, files, told);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ExpectFiles(files);
  const std::string mismatch = ToldMatches(Told(), told);
  EXPECT_TRUE(mismatch.empty()) << mismatch;
  ExpectAlive();
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSafetyCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SafetyCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace apptest
