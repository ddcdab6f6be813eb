// The Hashes window: the checksums and digests of the selection or of the whole file, each with
// a button that copies it.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/hashes.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dhe {
class TKHexDocument;
}

namespace app {

class THashDlg : public QDialog {
  Q_OBJECT

 public:
  // rangeText says what was hashed; one row per value, in the order given.
  THashDlg(const std::string& rangeText, const std::vector<THashValue>& values, QWidget* parent = nullptr);

  QLabel* RangeLabel = nullptr;
  struct TRow {
    QLabel* Name = nullptr;
    QLineEdit* Value = nullptr;  // read-only
    QPushButton* Copy = nullptr;
  };
  std::vector<TRow> Rows;
  QPushButton* CloseButton = nullptr;
};

// Hashes length bytes of the document from offset on, showing progress with Cancel when that
// takes long, as searching does, and then shows the results in a Hashes window of parent's, which
// parent owns and which goes when closed. Null when the user stopped the work.
THashDlg* ShowHashes(QWidget* parent, dhe::TKHexDocument& document, std::int64_t offset, std::int64_t length,
                     THashScope scope);

}  // namespace app
