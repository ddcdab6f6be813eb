// The modal windows the application asks the user through: file dialogs and message boxes.
// The windows use the Qt implementation; tests put scripted answers in its place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

class QWidget;

namespace dhe {
class TKPrintSetupDialog;
}

namespace app {

enum class TModalAnswer { Yes, No, Cancel };

class TModalInteraction {
 public:
  virtual ~TModalInteraction() = default;
  // The open dialog with several files selectable: the chosen names in the dialog's order, or
  // none when the user cancels.
  virtual std::vector<std::string> OpenFileNames(QWidget* parent) = 0;
  // The save dialog, which asks before overwriting an existing file, opening in the given folder
  // (the active file's): the chosen name, or none when the user cancels.
  virtual std::optional<std::string> SaveFileName(QWidget* parent, const std::string& folder) = 0;
  // The template dialog: "Template .INI" files (*.ini), ".ini" added to a name typed without an
  // extension, opening in the given folder every time. The chosen name, or none on cancel.
  virtual std::optional<std::string> TemplateFileName(QWidget* parent, const std::string& folder) = 0;
  // The open dialog for a format definition: "Kaitai Struct definitions" (*.ksy), opening in the
  // given folder. The chosen name, or none on cancel.
  virtual std::optional<std::string> DefinitionFileName(QWidget* parent, const std::string& folder) = 0;
  // A folder dialog with the title, opening in folder: the chosen folder, or none on cancel.
  virtual std::optional<std::string> FolderName(QWidget* parent, const std::string& title, const std::string& folder) = 0;
  // The export dialog: Pascal (selected first), C# and C source filters, asking before
  // overwriting; no extension is added to the name; opening in the given folder (the active
  // file's). The chosen name, or none on cancel.
  virtual std::optional<std::string> ExportFileName(QWidget* parent, const std::string& folder) = 0;
  // A warning box with Yes, No and Cancel; Esc and the close button answer Cancel.
  virtual TModalAnswer AskYesNoCancel(QWidget* parent, const std::string& title, const std::string& text) = 0;
  // The standard error box.
  virtual void ShowError(const std::string& text) = 0;
  // The print setup dialog, modal: true when the user chose to print.
  virtual bool ExecutePrintSetup(dhe::TKPrintSetupDialog& dialog) = 0;
  // A list to pick one of, the first selected: the index picked, or none on cancel.
  virtual std::optional<std::size_t> ChooseOne(QWidget* parent, const std::string& title, const std::string& label,
                                               const std::vector<std::string>& items) = 0;
};

// The real dialogs. The open dialog starts in the folder it showed last time; the save and export
// dialogs in the folder they are given, since Qt would otherwise start them wherever any file
// dialog was last, such as the templates' folder.
class TQtModalInteraction : public TModalInteraction {
 public:
  std::vector<std::string> OpenFileNames(QWidget* parent) override;
  std::optional<std::string> SaveFileName(QWidget* parent, const std::string& folder) override;
  std::optional<std::string> TemplateFileName(QWidget* parent, const std::string& folder) override;
  std::optional<std::string> ExportFileName(QWidget* parent, const std::string& folder) override;
  std::optional<std::string> DefinitionFileName(QWidget* parent, const std::string& folder) override;
  std::optional<std::string> FolderName(QWidget* parent, const std::string& title, const std::string& folder) override;
  TModalAnswer AskYesNoCancel(QWidget* parent, const std::string& title, const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool ExecutePrintSetup(dhe::TKPrintSetupDialog& dialog) override;
  std::optional<std::size_t> ChooseOne(QWidget* parent, const std::string& title, const std::string& label,
                                       const std::vector<std::string>& items) override;

 private:
  std::string openFolder_;
};

// Names travel as the bytes the file system uses; these convert to and from Qt's text.
std::string FileNameFromQt(const QString& name);
QString FileNameToQt(const std::string& name);

}  // namespace app
