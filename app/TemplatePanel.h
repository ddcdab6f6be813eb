// The template panel on the right of the main window: a header strip with its two pictures,
// then the field names and their decoded values as two columns of text.
#pragma once

#include <QFrame>
#include <QLabel>

#include <string>
#include <vector>

namespace app {

// A picture that reports clicks, and Return or Space while it has the keyboard.
class TClickablePicture : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// One column of the panel: one line per field. A line cut off at the column's edge shows in
// whole as the tooltip of that line.
class TColumnLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // The line under the point when it does not fit the column; empty otherwise.
  QString CutLineAt(const QPoint& point) const;

 protected:
  bool event(QEvent* event) override;
};

class TTemplatePanel : public QFrame {
  Q_OBJECT

 public:
  explicit TTemplatePanel(QWidget* parent = nullptr);

  // The names column: one line per field. The values column starts just after the longest
  // name and takes the rest of the panel's width.
  void SetNames(const std::vector<std::string>& names);
  // The values column: one line per field. Bytes outside printable ASCII show as '.', as in the
  // editor's text column, so every value keeps to its one line.
  void SetValues(const std::vector<std::string>& values);

  // How a value's bytes are shown.
  static QString DisplayText(const std::string& bytes);

  QFrame* Panel3 = nullptr;
  TClickablePicture* Image1 = nullptr;  // "Reload file"
  TClickablePicture* Image2 = nullptr;  // "Close"
  TColumnLabel* Label1 = nullptr;       // names
  TColumnLabel* Label2 = nullptr;       // values
};

}  // namespace app
