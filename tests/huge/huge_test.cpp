// Sparse files of 40 GiB and 5 GiB, opened where they lie: typing at both ends, the scroll bar
// reaching the end of more lines than it carries, finding a pattern near the end, and saving.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>
#include <string>

#include "app/core/savewithbackup.h"
#include "editor/view/khexeditor.h"
#include "platform/headless/headlesshost.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kfilepath.h"
#include "support/sparsefile.h"

namespace dhe {
namespace {

using test::SparseFile;

constexpr std::int64_t GiB = std::int64_t(1) << 30;
constexpr std::uint16_t kVkEnd = 35;

// Reads a few bytes of a file at an offset, or "" when that fails.
std::string ReadAt(const std::string& name, std::int64_t at, std::size_t count) {
  std::ifstream in(Utf8Path(name), std::ios::binary);
  in.seekg(std::streamoff(at));
  std::string bytes(count, '\0');
  in.read(bytes.data(), std::streamsize(count));
  return in ? bytes : std::string();
}

std::int64_t FileSize(const std::string& name) {
  std::error_code error;
  const auto size = std::filesystem::file_size(Utf8Path(name), error);
  return error ? -1 : std::int64_t(size);
}

// Why a test skips where the file cannot be opened in place.
constexpr const char* kNoView =
    "this system cannot map the whole file (a file system without leases, or an address space that takes no view "
    "of this size); the editor would read it whole instead";

// Whether the file can be opened in place; a file of this size cannot be read into memory.
bool Mappable(const std::string& name) { return TKFileMapping::Open(name) != nullptr; }

// Keys as the window passes them: each press to the key hook, then its character.
void Type(TKHexEditor& e, const char32_t* keys) {
  for (; *keys; ++keys) {
    std::uint16_t code = 0;
    static_cast<TKCustomControl&>(e).KeyDown(code, 0);
    char32_t key = *keys;
    static_cast<TKCustomControl&>(e).KeyPress(key);
  }
}

TEST(HugeFile, FortyGiBTypesAtBothEndsScrollsToTheEndAndFinds) {
  constexpr std::int64_t kSize = 40 * GiB;
  const std::string needle = "needle near the end of 40 GiB";
  const std::int64_t needleAt = kSize - 5000;
  const SparseFile file(kSize, needleAt, needle);
  if (!file.Ok()) GTEST_SKIP() << "the temporary folder's disk cannot hold a sparse file of 40 GiB";
  if (!Mappable(file.Name())) GTEST_SKIP() << kNoView;

  TKHexEditor e;
  THeadlessHost host(1200, 800);
  host.Attach(e);
  host.SetFocus();
  e.LoadFromFile(file.Name());
  ASSERT_EQ(e.DataSize(), kSize);
  EXPECT_GT(e.LineCount(), std::int64_t(1) << 31);  // more lines than a 32-bit bar carries

  // A byte typed at the front.
  Type(e, U"AB");
  EXPECT_EQ(e.DataSize(), kSize + 1);
  EXPECT_EQ(e.Bytes().At(0), 0xAB);

  // Ctrl+End puts the caret at the very end, the view and the scroll bar with it.
  std::uint16_t end = kVkEnd;
  static_cast<TKCustomControl&>(e).KeyDown(end, ssCtrl);
  EXPECT_EQ(e.SelEnd().Index, e.DataSize());
  EXPECT_EQ(e.TopLine(), e.MaxTopLine());
  const TKScrollBarInfo bar = host.ScrollBar(sbVertical);
  EXPECT_EQ(bar.Pos, bar.Max - std::max(bar.Page - 1, 0)) << "the thumb stops short of the end";
  EXPECT_EQ(e.BarToLine(bar.Pos), e.MaxTopLine());

  // A byte typed at the end.
  Type(e, U"CD");
  EXPECT_EQ(e.DataSize(), kSize + 2);
  EXPECT_EQ(e.Bytes().At(kSize + 1), 0xCD);

  // The pattern found from the end backward, across 40 GiB of addresses.
  TKEditSearchData r;
  r.TextToFind = needle;
  r.Options = SearchOptionBit(esoFirstSearch) | SearchOptionBit(esoCaseSensitive) | SearchOptionBit(esoBackward);
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  ASSERT_EQ(r.ErrorReason, eerNone);
  EXPECT_EQ(e.SelStart().Index, needleAt + 1);
  EXPECT_EQ(e.SelEnd().Index, needleAt + 1 + std::int64_t(needle.size()));
}

TEST(HugeFile, FiveGiBEditedAtBothEndsSavesWhole) {
  constexpr std::int64_t kSize = 5 * GiB;
  const SparseFile file(kSize, kSize - 16, "the old last 16.");
  if (!file.Ok()) GTEST_SKIP() << "the temporary folder's disk cannot hold a sparse file of 5 GiB";
  std::error_code error;
  if (std::int64_t(std::filesystem::space(Utf8Path(file.Folder()), error).available) < kSize + GiB || error)
    GTEST_SKIP() << "saving 5 GiB needs 6 GiB free in the temporary folder";
  if (!Mappable(file.Name())) GTEST_SKIP() << kNoView;

  TKHexEditor e;
  e.LoadFromFile(file.Name());
  std::string front = "front", back = "back";
  e.SetSelStart({0, 0});
  e.SetSelEnd({2, 0});
  e.ExecuteCommand(ecInsertString, &front);  // 2 bytes replaced by 5
  e.SetSelStart({e.DataSize(), 0});
  e.SetSelEnd({e.DataSize(), 0});
  e.ExecuteCommand(ecInsertString, &back);
  const std::int64_t size = kSize + 3 + 4;
  ASSERT_EQ(e.DataSize(), size);

  const std::string saved = file.Name() + ".saved";
  app::SaveCopy(e.Document(), saved);
  EXPECT_EQ(FileSize(saved), size);
  EXPECT_EQ(ReadAt(saved, 0, 6), std::string("front") + '\0');
  EXPECT_EQ(ReadAt(saved, size - 20, 20), "the old last 16.back");
}

// Random edits, undos and redos above 4 GiB against a plain string of the bytes from there on;
// at the end undoing everything gives back the file, and redoing everything the newest bytes.
TEST(HugeFile, RandomEditsAbove4GiBMatchAPlainModel) {
  constexpr std::int64_t kSize = 5 * GiB, kBase = kSize - 4096;  // nothing is edited before kBase
  const SparseFile file(kSize, kBase, "start of the tail");
  if (!file.Ok()) GTEST_SKIP() << "the temporary folder's disk cannot hold a sparse file of 5 GiB";
  if (!Mappable(file.Name())) GTEST_SKIP() << kNoView;
  TKHexEditor e;
  e.LoadFromFile(file.Name());
  e.SetUndoLimit(10000);
  e.SetOptions(e.Options() & ~EditOptionBit(eoGroupUndo));  // one undo step per edit
  const auto tail = [&e] { return e.ReadBytes(kBase, e.DataSize()); };
  const std::string original = tail();
  std::vector<std::string> states{original};  // the tail after each edit
  std::size_t current = 0;
  std::mt19937 rng(2026);
  for (int step = 0; step < 300; ++step) {
    std::string model = states[current];
    const std::int64_t a = kBase + std::int64_t(rng() % (model.size() + 1));
    const std::int64_t b = std::min<std::int64_t>(a + std::int64_t(rng() % 6), kBase + std::int64_t(model.size()));
    const std::size_t ma = std::size_t(a - kBase), mb = std::size_t(b - kBase);
    switch (rng() % 4) {
      case 0: case 1: {  // type over the selection, or insert
        std::string text(1 + rng() % 5, '\0');
        for (char& c : text) c = char(rng());
        e.SetSelStart({a, 0});
        e.SetSelEnd({b, 0});
        ASSERT_TRUE(e.ExecuteCommand(ecInsertString, &text));
        model.replace(ma, mb - ma, text);
        break;
      }
      case 2:  // delete
        if (a == b) continue;
        e.SetSelStart({a, 0});
        e.SetSelEnd({b, 0});
        e.ExecuteCommand(ecClearSelectedBytes);
        model.erase(ma, mb - ma);
        break;
      default: {  // undo or redo, which step through the states
        const bool undo = rng() % 2;
        if (!e.ExecuteCommand(undo ? ecUndo : ecRedo)) continue;
        current = undo ? current - 1 : current + 1;
        ASSERT_EQ(tail(), states[current]) << "step " << step << (undo ? " undo" : " redo");
        continue;
      }
    }
    states.resize(current + 1);
    states.push_back(model);
    ++current;
    ASSERT_EQ(tail(), model) << "step " << step;
    ASSERT_EQ(e.ReadBytes(kBase - 8, kBase), std::string(8, '\0'));
  }
  while (e.ExecuteCommand(ecRedo)) {
  }
  const std::string newest = tail();
  while (e.ExecuteCommand(ecUndo)) {
  }
  EXPECT_EQ(tail(), original);
  EXPECT_EQ(e.DataSize(), kSize);
  while (e.ExecuteCommand(ecRedo)) {
  }
  EXPECT_EQ(tail(), newest);
}

}  // namespace
}  // namespace dhe
