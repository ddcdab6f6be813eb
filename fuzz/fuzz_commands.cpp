// Key presses, typed characters, mouse points and command numbers on an editor in a headless
// window, with the block's allocations failing from a point the input chooses now and then,
// and commands now and then run without their argument. After each step both selection ends
// are valid and commands that do not edit keep the size; at the end, undoing everything gives
// back the starting bytes (unless the undo list filled up and forgot its oldest records).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/view/khexeditor.h"
#include "platform/headless/headlesshost.h"
#include "platform/system/kerrors.h"

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return pos_ < size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int Int(int n) { return int(Byte()) % n; }
  std::string Text() {
    const std::size_t n = Byte() % 12;
    std::string s;
    for (std::size_t i = 0; i < n && More(); ++i) s += char(Byte());
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

bool Edits(dhe::TKEditCommand c) {
  using namespace dhe;
  return c == ecUndo || c == ecRedo || c == ecCut || c == ecPaste || (c >= ecInsertChar && c <= ecInsertString) ||
         (c >= ecDeleteLastChar && c <= ecDeleteLine) || (c >= ecClearAll && c <= ecClearSelection) ||
         c == ecReplace;
}

// Allocations fail from the n-th on while it lives; 0 lets every one through.
class FailingFrom {
 public:
  explicit FailingFrom(int n) {
    if (n > 0) dhe::SetAllocationHook([this, n](std::size_t) { return ++seen_ < n; });
  }
  ~FailingFrom() { dhe::SetAllocationHook(nullptr); }
  FailingFrom(const FailingFrom&) = delete;
  FailingFrom& operator=(const FailingFrom&) = delete;

 private:
  int seen_ = 0;
};

void CheckEnd(const dhe::TKCustomHexEditor& e, const dhe::TKHexEditorSelection& s) {
  dhe::TKHexEditorSelection v = s;
  e.ValidateSelection(v, e.EditArea());
  if (v != s) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  std::vector<std::uint8_t> start(in.Byte() % 70);
  for (std::size_t i = 0; i < start.size(); ++i) start[i] = std::uint8_t(i * 11 + 5);

  dhe::TKHexEditor e;
  dhe::THeadlessHost host(200 + in.Int(600), 40 + in.Int(300));
  host.Attach(e);
  host.SetFocus();
  e.SetUndoLimit(10000);
  e.SetData({start.data(), std::int64_t(start.size())});

  static const std::uint16_t keys[] = {dhe::vk::Left, dhe::vk::Right, dhe::vk::Up, dhe::vk::Down, dhe::vk::Home,
                                       dhe::vk::End, dhe::vk::Prior, dhe::vk::Next, dhe::vk::Back, dhe::vk::Delete,
                                       dhe::vk::Insert, dhe::vk::Return, dhe::vk::Escape, 'A', 'C', 'V', 'X', 'Y', 'Z'};
  for (int step = 0; step < 400 && in.More(); ++step) {
    const std::int64_t before = e.DataSize();
    bool mayEdit = true;
    const int failFrom = in.Int(8) == 0 ? 1 + in.Int(3) : 0;
    FailingFrom failing(failFrom);
    try {
      switch (in.Int(6)) {
        case 0: {
          std::uint16_t key = keys[in.Int(int(std::size(keys)))];
          static_cast<dhe::TKCustomControl&>(e).KeyDown(key, in.Byte() & dhe::ssKeyMask);
          break;
        }
        case 1: {
          char32_t ch = in.Byte();
          static_cast<dhe::TKCustomControl&>(e).KeyPress(ch);
          break;
        }
        case 2: {
          const int x = in.Int(250) * 4 - 100, y = in.Int(200) * 3 - 100;
          auto& c = static_cast<dhe::TKCustomControl&>(e);
          switch (in.Int(4)) {
            case 0: c.MouseDown(dhe::TKMouseButton::mbLeft, in.Byte() & dhe::ssShift, x, y); break;
            case 1: c.MouseMove(dhe::ssLeft, x, y); break;
            case 2: c.MouseUp(dhe::TKMouseButton::mbLeft, 0, x, y); break;
            default: c.MouseWheel(in.Byte() & dhe::ssCtrl, in.Int(481) - 240, {x, y}); break;
          }
          mayEdit = false;
          break;
        }
        case 3:
          host.timers.TickAll();
          mayEdit = false;
          break;
        case 4: {
          const dhe::TKEditCommand c = dhe::TKEditCommand(in.Int(70));
          mayEdit = Edits(c);
          dhe::TKPoint point{in.Int(250) * 4 - 100, in.Int(200) * 3 - 100};
          std::int32_t value = in.Byte();
          std::string text = in.Text();
          dhe::TKEditSearchData search;
          search.TextToFind = in.Text();
          search.TextToReplace = in.Text();
          search.Options = dhe::TKEditSearchOptions(in.Byte() | (in.Byte() << 8)) &
                           ~dhe::SearchOptionBit(dhe::esoPromptReplace);
          search.SelStart = in.Int(90) - 10;
          search.SelEnd = in.Int(90) - 10;
          void* argument = nullptr;
          if (c == dhe::ecGotoXY || c == dhe::ecSelGotoXY) argument = &point;
          if (c == dhe::ecInsertChar) argument = &value;
          if (c == dhe::ecInsertDigits || c == dhe::ecInsertString) argument = &text;
          if (c == dhe::ecSearch || c == dhe::ecReplace) argument = &search;
          if (in.Int(16) == 0) argument = nullptr;
          e.ExecuteCommand(c, argument);
          break;
        }
        default: {
          host.clipboard.SetText(in.Text());
          const int areaStyles = in.Int(8);
          if (areaStyles == 0) e.SetDrawStyles(dhe::TKHexEditorDrawStyles(e.DrawStyles() ^ (1u << in.Int(3))));
          mayEdit = false;
          break;
        }
      }
    } catch (const dhe::EKOutOfMemory&) {
      if (failFrom == 0) std::abort();  // out of memory with memory to spare
    }
    CheckEnd(e, e.SelStart());
    CheckEnd(e, e.SelEnd());
    if (!mayEdit && e.DataSize() != before) std::abort();
    // A full undo list forgets its oldest records; the start is then out of reach by design.
    if (e.Document().History().Count() >= e.UndoLimit()) return 0;
  }
  e.SetDrawStyles(dhe::kDefaultDrawStyles);
  while (e.CommandEnabled(dhe::ecUndo)) e.ExecuteCommand(dhe::ecUndo);
  const dhe::TKDataBlock block = e.Data();
  if (block.Size != std::int64_t(start.size())) std::abort();
  for (std::size_t i = 0; i < start.size(); ++i)
    if (block.Data[i] != start[i]) std::abort();
  return 0;
}
