#include "app/StatusLine.h"

#include <QLabel>
#include <QStatusBar>

#include "app/core/statustext.h"
#include "editor/view/khexeditor.h"

namespace app {

namespace {

QLabel* AddPart(QStatusBar* bar, const char* name, int stretch) {
  auto* label = new QLabel(bar);
  label->setObjectName(QString::fromUtf8(name));
  label->setTextFormat(Qt::PlainText);
  label->setContentsMargins(4, 0, 12, 0);  // room between the parts
  label->hide();
  bar->addWidget(label, stretch);
  return label;
}

}  // namespace

TStatusLine::TStatusLine(QStatusBar* bar) : QObject(bar) {
  Offset = AddPart(bar, "StatusOffset", 0);
  Selection = AddPart(bar, "StatusSelection", 0);
  Size = AddPart(bar, "StatusSize", 0);
  Mode = AddPart(bar, "StatusMode", 0);
  Access = AddPart(bar, "StatusAccess", 0);
  Notice = AddPart(bar, "StatusNotice", 1);
}

void TStatusLine::SetPart(QLabel* label, const std::string& text) {
  const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
  if (label->text() == shown) return;
  label->setText(shown);
  label->setVisible(!shown.isEmpty());
}

void TStatusLine::ShowEditor(const dhe::TKCustomHexEditor* editor) {
  if (!editor) {
    for (QLabel* part : {Offset, Selection, Size, Mode, Access}) SetPart(part, {});
    return;
  }
  SetPart(Offset, OffsetStatus(editor->AddressPrefix(), editor->AddressSize(), editor->AddressMode(), editor->SelEnd().Index));
  SetPart(Selection, SelectionStatus(FirstSelectedByte(editor->SelStart(), editor->SelEnd()),
                                     SelectedBytes(editor->SelStart(), editor->SelEnd()), editor->AddressPrefix(),
                                     editor->AddressMode()));
  SetPart(Size, SizeStatus(editor->DataSize()));
  SetPart(Mode, ModeStatus(editor->OverwriteMode()));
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
