// What a file mapping does on every system: the list of mappings alive and the one lock over
// their state; the thread that serves other programs' requests for held files (detaching into
// memory or else to disk, or giving the bytes up when their time is up) whatever the event loop
// is doing; the notices it leaves for the event loop's thread; and the walks before the
// program's own writes. The system calls live in kfilemapping_posix.cpp and
// kfilemapping_win32.cpp.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/system/kerrors.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kfilemappingnotices.h"

namespace dhe {

namespace {

using Clock = std::chrono::steady_clock;

// What the owner of a mapping hears on the event loop's thread: that its bytes moved or were
// given up (OnMoved), and what the user must be told.
struct TNotice {
  const TKFileMapping* Moved = nullptr;
  std::string Message;
};

std::function<void(const std::string&)>& MessageHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

void Tell(const std::string& message) {
  if (MessageHandler()) MessageHandler()(message);
}

std::string WaitingMessage(const std::string& fileName, const std::string& program, std::chrono::milliseconds left) {
  const std::string who = program.empty() ? "another program" : "another program (" + program + ")";
  const long seconds = long(std::max<std::int64_t>(1, left.count() / 1000));
  return "\"" + fileName + "\" is too large to copy into memory or to disk, and " + who +
         " is waiting to write it. Close its tab to let that program go on at once, or keep the bytes shown with "
         "\"Save as\" elsewhere within " + std::to_string(seconds) +
         " seconds. After that the program is let through, and the bytes of the file that were not changed here can "
         "no longer be shown or saved.";
}

std::string GivenUpMessage(const std::string& fileName) {
  return "Another program changed \"" + fileName +
         "\" while its bytes could be kept nowhere else. The bytes of the file that were not changed here are lost: "
         "they show as zeros, and the tab can no longer be saved.";
}

std::string FaultedMessage(const std::string& fileName) {
  return "\"" + fileName +
         "\" was cut short by another program, or could no longer be read, while its tab showed it. The bytes of the "
         "file that were not changed here are lost: they show as zeros, and the tab can no longer be saved.";
}

}  // namespace

// The mappings alive and their state, shared by the event loop's thread and the thread that
// serves other programs' requests. Declared last, the thread stops before the rest goes.
struct TKMappingRegistry {
  std::mutex Lock;  // over the list and the state of every mapping in it
  // A copy from a held file ended, or the service let a mapping go.
  std::condition_variable Changed;
  std::vector<TKFileMapping*> Mappings;
  // The mapping the service waits for, with the lock let go: it is not destroyed meanwhile.
  const TKFileMapping* Serving = nullptr;
  std::mutex NoticesLock;  // over Notices alone, so that telling never waits for a copy
  std::deque<TNotice> Notices;
  // The system's grace period, less a margin for the service to come round.
  std::atomic<std::int64_t> GiveUpDelayMs{
      std::max<std::int64_t>(500, (SystemGracePeriod() - std::chrono::seconds(3)).count())};
  std::thread Service;

  static TKMappingRegistry& Get() {
    static TKMappingRegistry registry;
    return registry;
  }

  ~TKMappingRegistry() {
    if (!Service.joinable()) return;
    if (WakeNoticeService(true)) Service.join();
    else Service.detach();
  }

  std::chrono::milliseconds GiveUpDelay() const { return std::chrono::milliseconds(GiveUpDelayMs.load()); }

  bool Alive(const TKFileMapping* m) const { return std::find(Mappings.begin(), Mappings.end(), m) != Mappings.end(); }

  // With the lock held.
  bool StartService() {
    if (Service.joinable() || !FileChangesAnnounced()) return true;
    try {
      Service = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  void Run() {
    while (AwaitFileChangeNotices(NextGiveUp())) ServeAll();
  }

  // How long until the soonest mapping that waits is to be given up; negative when none waits.
  std::chrono::milliseconds NextGiveUp() {
    const std::lock_guard<std::mutex> guard(Lock);
    std::chrono::milliseconds soonest(-1);
    const Clock::time_point now = Clock::now();
    for (const TKFileMapping* m : Mappings) {
      if (!m->waiting_) continue;
      const auto left = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                    m->waitingSince_ + GiveUpDelay() - now));
      if (soonest.count() < 0 || left < soonest) soonest = left;
    }
    return soonest;
  }

  // Every mapping is looked at on every wake-up: a request that came before a mapping was
  // counted, or several at once, are served all the same.
  void ServeAll() {
    std::unique_lock<std::mutex> guard(Lock);
    const std::vector<TKFileMapping*> all = Mappings;
    for (TKFileMapping* m : all)
      if (Alive(m)) Serve(*m, guard);
  }

  // A view that faulted is lost. A file another program asks for is copied out and let go; where
  // no copy can be made, that program waits, and when its time is up the bytes are given up.
  void Serve(TKFileMapping& m, std::unique_lock<std::mutex>& guard) {
    const auto wanted = [&m, this] {
      if (m.ViewFaulted() && !m.lost_) return true;
      if (!m.held_) return false;
      if (m.waiting_) return Clock::now() - m.waitingSince_ >= GiveUpDelay();
      return m.ChangeAnnounced();
    };
    if (!wanted()) return;
    // A copy the owner's thread makes from the file keeps the hold until it ends.
    if (m.copying_ > 0) {
      Serving = &m;
      Changed.wait(guard, [&m] { return m.copying_ == 0; });
      Serving = nullptr;
      Changed.notify_all();
      if (!wanted()) return;
    }
    const std::string& name = m.fileName_;
    if (m.TakeLoss([&] { Notify(&m, FaultedMessage(name)); })) return;
    if (m.MoveOut([&] { Notify(&m, m.lost_ ? FaultedMessage(name) : std::string()); })) {
      m.waiting_ = false;
    } else if (!m.waiting_) {
      m.waiting_ = true;
      m.waitingSince_ = Clock::now();
      Notify(nullptr, WaitingMessage(name, WaitingProgram(m.fd_), GiveUpDelay()));
    } else {
      m.GiveUp([&] { Notify(&m, GivenUpMessage(name)); });
    }
  }

  void Notify(const TKFileMapping* moved, std::string message) {
    {
      const std::lock_guard<std::mutex> guard(NoticesLock);
      Notices.push_back({moved, std::move(message)});
    }
    WakeEventLoop();
  }

  std::optional<TNotice> TakeNotice() {
    const std::lock_guard<std::mutex> guard(NoticesLock);
    if (Notices.empty()) return std::nullopt;
    TNotice notice = std::move(Notices.front());
    Notices.pop_front();
    return notice;
  }

  // Telling a mapping's owner may drop others: each is looked for again.
  void DetachAllOf(const std::string& fileName) {
    std::vector<TKFileMapping*> all;
    {
      const std::lock_guard<std::mutex> guard(Lock);
      all = Mappings;
    }
    for (TKFileMapping* m : all) {
      bool same = false;
      {
        const std::lock_guard<std::mutex> guard(Lock);
        same = Alive(m) && m->SameFile(fileName);
      }
      if (same) m->Detach();
    }
  }

  // A mapping that goes is told nothing more.
  void Forget(const TKFileMapping* m) {
    const std::lock_guard<std::mutex> guard(NoticesLock);
    for (TNotice& notice : Notices)
      if (notice.Moved == m) notice.Moved = nullptr;
  }
};

TKFileMapping::TKFileMapping(std::string fileName) : fileName_(std::move(fileName)) {}

bool TKFileMapping::Publish() {
  TKMappingRegistry& registry = TKMappingRegistry::Get();
  {
    const std::lock_guard<std::mutex> guard(registry.Lock);
    if (!registry.StartService()) return false;
    registry.Mappings.push_back(this);
  }
  // A request that came while the file was held but not yet counted is served now.
  WakeNoticeService(false);
  return true;
}

TKFileMapping::~TKFileMapping() {
  TKMappingRegistry& registry = TKMappingRegistry::Get();
  {
    std::unique_lock<std::mutex> guard(registry.Lock);
    registry.Changed.wait(guard, [this, &registry] { return registry.Serving != this; });
    auto& all = registry.Mappings;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    ReleaseView();
    ReleaseFile();
  }
  registry.Forget(this);
}

bool TKFileMapping::Lost() const { return lost_.load() || ViewFaulted(); }

void TKFileMapping::LetPagesGo(std::int64_t offset, std::int64_t length) const {
  offset = std::clamp<std::int64_t>(offset, 0, size_);
  length = std::clamp<std::int64_t>(length, 0, size_ - offset);
  if (length == 0) return;
  // Under the lock the file's pages cannot turn into a copy meanwhile.
  const std::lock_guard<std::mutex> guard(TKMappingRegistry::Get().Lock);
  if (held_ && !lost_ && !ViewFaulted()) DropResidentPages(offset, length);
}

bool TKFileMapping::IsFile(const std::string& fileName) const {
  const std::lock_guard<std::mutex> guard(TKMappingRegistry::Get().Lock);
  return SameFile(fileName);
}

bool TKFileMapping::WithCopySource(const std::function<bool(std::intptr_t source)>& copy) const {
  TKMappingRegistry& registry = TKMappingRegistry::Get();
  std::intptr_t source = -1;
  {
    const std::lock_guard<std::mutex> guard(registry.Lock);
    if (Lost() || fd_ == -1) return false;
    source = fd_;
    ++copying_;
  }
  struct TCopyEnd {
    const TKFileMapping& Mapping;
    TKMappingRegistry& Registry;
    ~TCopyEnd() {
      {
        const std::lock_guard<std::mutex> guard(Registry.Lock);
        --Mapping.copying_;
      }
      Registry.Changed.notify_all();
    }
  } end{*this, registry};
  return copy(source);
}

// On the owner's thread, which never waits for its own copies: a copy running from the file
// (a write that lets its own holds go first) uses the bytes in their new place afterwards.
void TKFileMapping::Detach() {
  TKMappingRegistry& registry = TKMappingRegistry::Get();
  {
    const std::lock_guard<std::mutex> guard(registry.Lock);
    bool lost = TakeLoss(nullptr);
    if (!lost) {
      if (!held_) return;
      if (!MoveOut(nullptr)) throw EKOutOfMemory();
      waiting_ = false;
      lost = lost_;
    }
    // OnMoved is told below; the user hears of a loss from the event loop.
    if (lost) registry.Notify(nullptr, FaultedMessage(fileName_));
  }
  if (OnMoved) OnMoved();
}

bool TKFileMapping::MoveOut(const std::function<void()>& told) {
  std::intptr_t copyFile = -1;
  if (!CopyIntoMemory() && !CopyToDisk(copyFile)) return false;
  held_ = false;
  // A read that faulted while the bytes were copied left zeros in the copy: they are lost.
  if (ViewFaulted()) {
    ZeroView();
    lost_ = true;
  }
  if (told) told();
  ReleaseFile();
  fd_ = copyFile;
  return true;
}

// Zero pages take the file's place before the hold goes, so no read ever sees the other
// program's bytes or a page past a shrunken end.
void TKFileMapping::GiveUp(const std::function<void()>& told) {
  ZeroView();
  held_ = false;
  lost_ = true;
  waiting_ = false;
  if (told) told();
  ReleaseFile();
}

// A read of the view faulted, and zero pages took its place: whatever was copied meanwhile
// reads as zeros too, and the file goes.
bool TKFileMapping::TakeLoss(const std::function<void()>& told) {
  if (!ViewFaulted() || lost_) return false;
  GiveUp(told);
  return true;
}

void ServiceFileChangeNotices() {
  TKMappingRegistry& registry = TKMappingRegistry::Get();
  // Drained first: a notice left after it wakes the event loop once more.
  DrainEventLoopWakes();
  // One at a time: telling may drop mappings, whose notices then go.
  while (std::optional<TNotice> notice = registry.TakeNotice()) {
    if (notice->Moved && notice->Moved->OnMoved) notice->Moved->OnMoved();
    if (!notice->Message.empty()) Tell(notice->Message);
  }
}

void SetGiveUpDelay(std::chrono::milliseconds delay) {
  TKMappingRegistry::Get().GiveUpDelayMs = delay.count();
  WakeNoticeService(false);
}

void SetFileHoldMessageHandler(std::function<void(const std::string& message)> handler) {
  MessageHandler() = std::move(handler);
}

void DetachMappingsOf(const std::string& fileName) { TKMappingRegistry::Get().DetachAllOf(fileName); }

}  // namespace dhe
