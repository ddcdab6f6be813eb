#include "app/ModalInteraction.h"

#include "platform/qt/qtprint.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace app {

std::string FileNameFromQt(const QString& name) {
  const QByteArray bytes = QFile::encodeName(name);
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString FileNameToQt(const std::string& name) {
  return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
}

namespace {

QString Text(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

}  // namespace

std::vector<std::string> TQtModalInteraction::OpenFileNames(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setViewMode(QFileDialog::Detail);
  if (!openFolder_.empty()) dialog.setDirectory(FileNameToQt(openFolder_));
  std::vector<std::string> names;
  if (dialog.exec() != QDialog::Accepted) return names;
  openFolder_ = FileNameFromQt(dialog.directory().absolutePath());
  for (const QString& name : dialog.selectedFiles()) names.push_back(FileNameFromQt(name));
  return names;
}

std::optional<std::string> TQtModalInteraction::SaveFileName(QWidget* parent, const std::string& folder) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setViewMode(QFileDialog::Detail);
  if (!folder.empty()) dialog.setDirectory(FileNameToQt(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FileNameFromQt(dialog.selectedFiles().front());
}

std::optional<std::string> TQtModalInteraction::TemplateFileName(QWidget* parent, const std::string& folder) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("Template .INI (*.ini)"));
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  dialog.setDirectory(FileNameToQt(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FileNameFromQt(dialog.selectedFiles().front());
}

std::optional<std::string> TQtModalInteraction::DefinitionFileName(QWidget* parent, const std::string& folder) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("Kaitai Struct definitions (*.ksy)"));
  dialog.setDirectory(FileNameToQt(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FileNameFromQt(dialog.selectedFiles().front());
}

std::optional<std::string> TQtModalInteraction::FolderName(QWidget* parent, const std::string& title,
                                                           const std::string& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(parent, QString::fromStdString(title), FileNameToQt(folder));
  if (chosen.isEmpty()) return std::nullopt;
  return FileNameFromQt(chosen);
}

std::optional<std::string> TQtModalInteraction::ExportFileName(QWidget* parent, const std::string& folder) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setNameFilters({QStringLiteral("Pascal Source Code (*.pas)"), QStringLiteral("C# Source Code (*.cs)"),
                         QStringLiteral("C Source Code (*.c)")});
  dialog.selectNameFilter(QStringLiteral("Pascal Source Code (*.pas)"));
  if (!folder.empty()) dialog.setDirectory(FileNameToQt(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FileNameFromQt(dialog.selectedFiles().front());
}

TModalAnswer TQtModalInteraction::AskYesNoCancel(QWidget* parent, const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, Text(title), Text(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return TModalAnswer::Yes;
    case QMessageBox::No: return TModalAnswer::No;
    default: return TModalAnswer::Cancel;
  }
}

void TQtModalInteraction::ShowError(const std::string& text) {
  QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), Text(text));
}

bool TQtModalInteraction::ExecutePrintSetup(dhe::TKPrintSetupDialog& dialog) {
  return dialog.exec() == QDialog::Accepted;
}

std::optional<std::size_t> TQtModalInteraction::ChooseOne(QWidget* parent, const std::string& title,
                                                          const std::string& label,
                                                          const std::vector<std::string>& items) {
  QStringList texts;
  for (const std::string& item : items) texts << QString::fromStdString(item);
  bool ok = false;
  const QString chosen = QInputDialog::getItem(parent, QString::fromStdString(title), QString::fromStdString(label),
                                               texts, 0, false, &ok);
  if (!ok) return std::nullopt;
  const auto at = texts.indexOf(chosen);
  if (at < 0) return std::nullopt;
  return std::size_t(at);
}

}  // namespace app
