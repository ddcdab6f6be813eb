#include "app/StatusLine.h"

#include <QLabel>
#include <QStatusBar>

#include "app/core/statustext.h"
#include "editor/view/khexeditor.h"

namespace app {

namespace {

QLabel* AddPart(QStatusBar* bar, const char* name, const char* description, int stretch) {
  auto* label = new QLabel(bar);
  label->setObjectName(QString::fromUtf8(name));
  label->setAccessibleDescription(QString::fromUtf8(description));
  label->setTextFormat(Qt::PlainText);
  label->setContentsMargins(4, 0, 12, 0);  // room between the parts
  label->hide();
  bar->addWidget(label, stretch);
  return label;
}

}  // namespace

TStatusLine::TStatusLine(QStatusBar* bar) : QObject(bar) {
  Offset = AddPart(bar, "StatusOffset", "Where the caret is", 0);
  Selection = AddPart(bar, "StatusSelection", "The bytes selected", 0);
  Size = AddPart(bar, "StatusSize", "The size of the data", 0);
  Mode = AddPart(bar, "StatusMode", "Whether typing inserts or overwrites (Insert switches)", 0);
  Access = AddPart(bar, "StatusAccess", "Whether the tab takes edits", 0);
  Notice = AddPart(bar, "StatusNotice", "What the last action left to say", 1);
}

void TStatusLine::SetPart(QLabel* label, const std::string& text, const char* spoken) {
  const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
  if (label->text() == shown) return;
  label->setText(shown);
  // A label's name is what a screen reader says for it: the text, or its words where the text
  // is an abbreviation.
  label->setAccessibleName(spoken ? QString::fromUtf8(spoken) : shown);
  label->setVisible(!shown.isEmpty());
}

void TStatusLine::ShowEditor(const dhe::TKCustomHexEditor* editor) {
  ++refreshes_;
  if (!editor) {
    for (QLabel* part : {Offset, Selection, Size, Mode, Access}) SetPart(part, {});
    return;
  }
  SetPart(Offset, OffsetStatus(editor->AddressPrefix(), editor->AddressSize(), editor->AddressMode(), editor->SelEnd().Index));
  SetPart(Selection, SelectionStatus(FirstSelectedByte(editor->SelStart(), editor->SelEnd()),
                                     SelectedBytes(editor->SelStart(), editor->SelEnd()), editor->AddressPrefix(),
                                     editor->AddressMode()));
  SetPart(Size, SizeStatus(editor->DataSize()));
  SetPart(Mode, ModeStatus(editor->OverwriteMode()), editor->OverwriteMode() ? "Overwrite mode" : "Insert mode");
  SetPart(Access, editor->ReadOnly() ? "Read-only" : "");
}

void TStatusLine::SetNotice(const std::string& text) { SetPart(Notice, text); }

void TStatusLine::ClearNotice() {
  if (!Notice->text().isEmpty()) SetPart(Notice, {});
}

QString TStatusLine::Text() const {
  QStringList parts;
  for (const QLabel* part : {Offset, Selection, Size, Mode, Access, Notice})
    if (!part->text().isEmpty()) parts << part->text();
  return parts.join(QStringLiteral(" | "));
}

}  // namespace app
