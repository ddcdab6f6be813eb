// The selection as text, and copy, cut and paste on the system clipboard.
#include "editor/view/khexeditor.h"

namespace dhe {

TKHexEditorSelText TKCustomHexEditor::SelText() const {
  TKHexEditorSelText t;
  if (SelLength().Index < 1 || Empty()) return t;
  const TKHexEditorSelection s = SelectionStartOrdered(), f = SelectionEndOrdered();
  // The selected bytes, with the one whose high digit ends the selection.
  const std::string read = Bytes().ReadString(s.Index, f.Index + 1);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.data());
  const std::int64_t n = f.Index - s.Index;
  t.AsBytes = BytesToText(bytes, 0, n);
  t.AsText = BytesToText(bytes, 0, n, &settings_.CharMapping);
  t.AsDigits = BytesToDigits(bytes, {0, s.Digit}, {n, f.Digit});
  t.AsByteDigits = BytesToDigits(bytes, {0, 0}, {n, 0});
  return t;
}

std::string TKCustomHexEditor::SelectionDigits() const {
  const TKHexEditorSelection s = SelectionStartOrdered(), f = SelectionEndOrdered();
  const std::string read = Bytes().ReadString(s.Index, f.Index + 1);
  return BytesToDigits(reinterpret_cast<const std::uint8_t*>(read.data()), {0, s.Digit}, {f.Index - s.Index, f.Digit});
}

bool TKCustomHexEditor::ExecuteClipboard(TKEditCommand command) {
  if (!HandleAllocated()) return false;  // the clipboard is reached through the window
  TKClipboard& clipboard = Host()->Clipboard();
  switch (command) {
    case ecCopy:
      clipboard.SetText(SelectionDigits());
      return true;
    case ecCut:
      ExecuteCommand(ecCopy);
      ExecuteCommand(ecClearSelection);
      return true;
    case ecPaste: {
      const std::string text = clipboard.HasFormat() ? clipboard.Text() : std::string();
      document_->PrepareInsert(std::int64_t(text.size()));
      if (SelLength().Index > 0) {
        ExecuteCommand(ecClearSelection);
        CollapseToStart();
      }
      if (text.empty()) return true;
      std::string argument = text;
      if (editArea_ == eaDigits && ExecuteCommand(ecInsertDigits, &argument)) {
        // The caret goes past what was pasted.
        std::int64_t digits = 0;
        for (const char c : text) digits += (c != ' ' && c != '\t') ? 1 : 0;
        if (digits >= 2) {
          selEnd_.Index += digits / 2;
        } else if (++selEnd_.Digit == 2) {
          ++selEnd_.Index;
          selEnd_.Digit = 0;
        }
        SelectionChanged(true, true);
        return true;
      }
      ExecuteCommand(ecInsertString, &argument);
      selEnd_ = {selEnd_.Index + std::int64_t(text.size()), 0};
      SelectionChanged(true, true);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace dhe
