// The template panel on the right of the main window: a header strip with its two pictures,
// then the field names and their decoded values as two columns of text.
#pragma once

#include <QFrame>
#include <QLabel>

#include <string>
#include <vector>

namespace app {

// A picture that reports clicks.
class TClickablePicture : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TTemplatePanel : public QFrame {
  Q_OBJECT

 public:
  explicit TTemplatePanel(QWidget* parent = nullptr);

  // The names column: one line per field.
  void SetNames(const std::vector<std::string>& names);
  // The values column: one line per field. Bytes outside printable ASCII show as '.', as in the
  // editor's text column, so every value keeps to its one line.
  void SetValues(const std::vector<std::string>& values);

  // How a value's bytes are shown.
  static QString DisplayText(const std::string& bytes);

  QFrame* Panel3 = nullptr;
  TClickablePicture* Image1 = nullptr;  // "Reload file"
  TClickablePicture* Image2 = nullptr;  // "Close"
  QLabel* Label1 = nullptr;             // names
  QLabel* Label2 = nullptr;             // values
};

}  // namespace app
