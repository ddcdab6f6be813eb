// The structure of the active document read with a format definition (.ksy): a tree of name,
// type, offset, size and value. The definition that best fits the file is offered, any other can
// be picked (and the pick is kept for the file). A click on a row selects its bytes; the fields on
// screen are tinted in the views and named where the pointer rests; a number's value may be typed
// over (one step of undo). Edits are followed: the file is read again once typing stops, with the
// rows that were open open again.
#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/formatcatalog.h"
#include "editor/document/khexdocument.h"
#include "editor/document/ksy/kksyparse.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeView;

namespace dhe::ksy {
class TKsyLibrary;
}

namespace app {

class TStructureModel;
class TStructureDecorations;
class TFormatPicks;

class TStructurePanel : public QFrame, private dhe::TKHexDocumentListener {
  Q_OBJECT

 public:
  TStructurePanel(std::vector<std::string> formatFolders, QWidget* parent = nullptr);
  // The folders searched for definitions; they are searched again when the panel next shows a file.
  void SetFormatFolders(std::vector<std::string> folders);
  ~TStructurePanel() override;

  // The document shown and its file's name (for the definition that fits it); null for none.
  void SetDocument(std::shared_ptr<dhe::TKHexDocument> document, const std::string& fileName);
  const std::shared_ptr<dhe::TKHexDocument>& Document() const { return document_; }
  // Reads the document with the definition at path (a file, or one of those offered); false and
  // the reason below the tree when it cannot be used.
  bool UseDefinition(const std::string& path);
  const std::string& Definition() const { return definition_; }
  // The formats offered, in the order of the list.
  const std::vector<TFormatEntry>& Offered() const { return formats_; }
  // The message below the tree: where the data stopped, or why the definition is not valid.
  QString Message() const;
  // The model index of a row by its path of names ("chunks", "[0]", "data", "width").
  QModelIndex IndexOf(const std::vector<std::string>& path) const;
  // Types a value into a number row, as the user does in its cell.
  bool TypeValue(const QModelIndex& index, const QString& text);
  // Reads the document again now (the timer does it a moment after an edit).
  void Reparse();

  // Told the bytes of a picked row.
  std::function<void(std::int64_t offset, std::int64_t size)> OnPick;
  // Asked to write a typed value's bytes; false when they could not be written.
  std::function<bool(std::int64_t offset, const std::string& bytes)> OnWrite;
  // Asked for a definition file to use ("Open definition...").
  std::function<std::string()> OnAskDefinition;
  // Asked for the user's own folder of definitions ("Folder..."); true when it changed.
  std::function<bool()> OnAskFolder;
  // The definition kept for a file, or empty.
  std::function<std::string(const std::string& fileName)> OnRecall;
  // A pick the user made is to be kept for the file.
  std::function<void(const std::string& fileName, const std::string& definition)> OnPicked;

  QComboBox* Formats = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* FolderButton = nullptr;
  QTreeView* Tree = nullptr;
  QLabel* Status = nullptr;

 private:
  void DocumentChanged(const dhe::TKByteChange& change, bool replaced) override;
  void Parse();
  void Show(const QString& message);
  void FormatChosen(int index);

  std::vector<std::string> folders_;
  std::vector<TFormatEntry> formats_;
  bool scanned_ = false;
  std::shared_ptr<dhe::TKHexDocument> document_;
  std::string fileName_;
  std::string definition_;
  std::unique_ptr<dhe::ksy::TKsyLibrary> library_;
  const dhe::ksy::TKsySpecFile* spec_ = nullptr;
  dhe::ksy::TKsyParseResult result_;
  std::unique_ptr<TStructureDecorations> decorations_;
  TStructureModel* model_ = nullptr;
  QTimer* reparse_ = nullptr;
  bool choosing_ = false;  // the list is being filled: its changes are not the user's
};

}  // namespace app
