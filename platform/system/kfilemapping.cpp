// What a file mapping does on every system: the list of mappings alive, detaching into memory
// or else to disk, giving the bytes up, and the walks that serve other programs' change notices
// and the program's own writes. The system calls live in kfilemapping_posix.cpp and
// kfilemapping_win32.cpp.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/system/kallocation.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kfilemappingnotices.h"

namespace dhe {

namespace {

using Clock = std::chrono::steady_clock;

// The mappings alive now; only the thread of the event loop touches them.
std::vector<TKFileMapping*>& Mappings() {
  static std::vector<TKFileMapping*> all;
  return all;
}

// Telling a mapping may drop others: a walk goes over a copy and skips those gone meanwhile.
bool Alive(TKFileMapping* m) { return std::find(Mappings().begin(), Mappings().end(), m) != Mappings().end(); }

std::function<void(const std::string&)>& MessageHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

void Tell(const std::string& message) {
  if (MessageHandler()) MessageHandler()(message);
}

// The system's grace period, less a margin for the event loop to come round.
std::chrono::milliseconds& GiveUpDelay() {
  static std::chrono::milliseconds delay =
      std::max<std::chrono::milliseconds>(std::chrono::milliseconds(500), SystemGracePeriod() - std::chrono::seconds(3));
  return delay;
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

}  // namespace

TKFileMapping::TKFileMapping(std::string fileName) : fileName_(std::move(fileName)) { Mappings().push_back(this); }

TKFileMapping::~TKFileMapping() {
  auto& all = Mappings();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  ReleaseView();
  ReleaseFile();
}

void TKFileMapping::Detach() {
  if (!held_) return;
  std::unique_ptr<std::uint8_t[]> copy;
  if (AllocationAllowed(std::size_t(size_))) copy.reset(new (std::nothrow) std::uint8_t[std::size_t(size_)]);
  if (copy) {
    std::memcpy(copy.get(), mapped_, std::size_t(size_));
    copy_ = std::move(copy);
    bytes_ = copy_.get();
    ReleaseView();
    ReleaseFile();
    held_ = false;
  } else if (!DetachToDisk()) {
    throw EKOutOfMemory();
  }
  waiting_ = false;
  if (OnMoved) OnMoved();
}

// Zero pages take the file's place before the hold goes, so no read ever sees the other
// program's bytes or a page past a shrunken end; where they cannot, the bytes go altogether.
void TKFileMapping::GiveUp() {
  if (!held_) return;
  if (!ZeroView()) {
    ReleaseView();
    bytes_ = nullptr;
    size_ = 0;
  }
  ReleaseFile();
  held_ = false;
  lost_ = true;
  waiting_ = false;
  if (OnMoved) OnMoved();
}

void ServiceFileChangeNotices() {
  const bool pending = TakeFileChangeNotices();
  // A copy: detaching may tell the owner, who may drop other mappings.
  const std::vector<TKFileMapping*> all = Mappings();
  const Clock::time_point now = Clock::now();
  for (TKFileMapping* m : all) {
    if (!Alive(m)) continue;
    // A mapping that could not be copied is tried once more only when its time is up.
    const bool due = m->waiting_ && now - m->waitingSince_ >= GiveUpDelay();
    if (!due && !(!m->waiting_ && pending && m->ChangeAnnounced())) continue;
    try {
      m->Detach();
      continue;
    } catch (const EKOutOfMemory&) {
    }
    if (!m->waiting_) {
      m->waiting_ = true;
      m->waitingSince_ = now;
      Tell(WaitingMessage(m->fileName_, WaitingProgram(m->fd_), GiveUpDelay()));
    } else {
      const std::string name = m->fileName_;
      m->GiveUp();
      Tell("Another program changed \"" + name +
           "\" while its bytes could be kept nowhere else. The bytes of the file that were not changed here are lost: "
           "they show as zeros, and the tab can no longer be saved.");
    }
  }
}

int FileNoticeDelayMs() {
  int soonest = -1;
  const Clock::time_point now = Clock::now();
  for (const TKFileMapping* m : Mappings()) {
    if (!m->waiting_) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m->waitingSince_ + GiveUpDelay() - now);
    const int ms = int(std::max<std::int64_t>(0, left.count()));
    soonest = soonest < 0 ? ms : std::min(soonest, ms);
  }
  return soonest;
}

void SetGiveUpDelay(std::chrono::milliseconds delay) { GiveUpDelay() = delay; }

void SetFileHoldMessageHandler(std::function<void(const std::string& message)> handler) {
  MessageHandler() = std::move(handler);
}

void DetachMappingsOf(const std::string& fileName) {
  const std::vector<TKFileMapping*> all = Mappings();
  for (TKFileMapping* m : all)
    if (Alive(m) && m->IsFile(fileName)) m->Detach();
}

}  // namespace dhe
