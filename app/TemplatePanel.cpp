#include "app/TemplatePanel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace app {

namespace {

constexpr int kWidth = 215;
constexpr int kHeaderHeight = 31;
constexpr int kPictureSize = 16;
constexpr int kColumnsTop = 48;
constexpr int kColumnHeight = 384;
// The columns as designed: names from 8, at most 100 wide, then a gap of 20; values up to 208.
constexpr int kNamesLeft = 8;
constexpr int kNamesWidth = 100;
constexpr int kColumnGap = 20;
constexpr int kValuesRight = 208;

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kInk(0x3C, 0x3C, 0x46);

QPixmap Picture(bool reload, qreal scale) {
  QPixmap pixmap(int(kPictureSize * scale), int(kPictureSize * scale));
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (reload) {
    // A circular arrow.
    p.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF{{7.0, 0.5}, {11.5, 3.2}, {7.0, 6.0}});
  } else {
    // A cross.
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  return pixmap;
}

QString Lines(const std::vector<QString>& lines) {
  QString text;
  for (const QString& line : lines) text += line + QLatin1Char('\n');
  return text;
}

TColumnLabel* Column(QWidget* parent, const char* name, int left, int width) {
  auto* label = new TColumnLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(left, kColumnsTop, width, kColumnHeight);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  return label;
}

}  // namespace

QString TColumnLabel::CutLineAt(const QPoint& point) const {
  const QRect area = contentsRect();
  const QFontMetrics metrics = fontMetrics();
  if (point.y() < area.top()) return {};
  const qsizetype index = (point.y() - area.top()) / std::max(metrics.lineSpacing(), 1);
  const QStringList lines = text().split(QLatin1Char('\n'));
  if (index >= lines.size()) return {};
  const QString& line = lines[index];
  return metrics.horizontalAdvance(line) > area.width() ? line : QString();
}

bool TColumnLabel::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QLabel::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString line = CutLineAt(help->pos());
  if (line.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), line, this);
  }
  return true;
}

void TClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
  QLabel::mouseReleaseEvent(event);
}

void TClickablePicture::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (!(event->modifiers() & ~Qt::KeypadModifier) &&
      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
    emit Clicked();
    return;
  }
  QLabel::keyPressEvent(event);
}

void TClickablePicture::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // The picture has no frame of its own to show that the keyboard is on it.
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

TTemplatePanel::TTemplatePanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("TemplatePanel"));
  setFixedWidth(kWidth);

  Panel3 = new QFrame(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setGeometry(0, 0, kWidth, kHeaderHeight);
  Panel3->setAutoFillBackground(true);
  QPalette palette = Panel3->palette();
  palette.setColor(QPalette::Window, kSilver);
  palette.setColor(QPalette::WindowText, Qt::black);
  Panel3->setPalette(palette);

  auto* caption = new QLabel(QStringLiteral("Template"), Panel3);
  caption->setObjectName(QStringLiteral("Panel3Caption"));
  caption->setGeometry(0, 0, kWidth, kHeaderHeight);
  caption->setAlignment(Qt::AlignCenter);

  const qreal scale = devicePixelRatioF() > 1 ? 2.0 : 1.0;
  const int pictureTop = (kHeaderHeight - kPictureSize) / 2;
  Image1 = new TClickablePicture(Panel3);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setToolTip(QStringLiteral("Reload file"));
  Image1->setPixmap(Picture(true, scale));
  Image1->setGeometry(8, pictureTop, kPictureSize, kPictureSize);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setFocusPolicy(Qt::TabFocus);

  Image2 = new TClickablePicture(Panel3);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setToolTip(QStringLiteral("Close"));
  Image2->setPixmap(Picture(false, scale));
  Image2->setGeometry(kWidth - 8 - kPictureSize, pictureTop, kPictureSize, kPictureSize);
  Image2->setCursor(Qt::PointingHandCursor);
  Image2->setFocusPolicy(Qt::TabFocus);

  Label1 = Column(this, "Label1", kNamesLeft, kNamesWidth);
  const int valuesLeft = kNamesLeft + kNamesWidth + kColumnGap;
  Label2 = Column(this, "Label2", valuesLeft, kValuesRight - valuesLeft);

  // What assistive technology reads; the columns are read by their text.
  setAccessibleName(caption->text());
  Image1->setAccessibleName(Image1->toolTip());
  Image1->setAccessibleDescription(QStringLiteral("Decode the active tab's bytes again (Return or Space)"));
  Image2->setAccessibleName(Image2->toolTip());
  Image2->setAccessibleDescription(QStringLiteral("Hide the template panel (Return or Space)"));
  Label1->setAccessibleDescription(QStringLiteral("The names of the template's fields, one a line"));
  Label2->setAccessibleDescription(QStringLiteral("The values of the fields, one a line"));
}

void TTemplatePanel::SetNames(const std::vector<std::string>& names) {
  std::vector<QString> lines;
  int widest = 0;
  const QFontMetrics metrics = Label1->fontMetrics();
  for (const std::string& name : names) {
    lines.push_back(QString::fromUtf8(name.data(), qsizetype(name.size())));
    widest = std::max(widest, metrics.horizontalAdvance(lines.back()));
  }
  Label1->setText(Lines(lines));
  // The values get the room the names leave; with no names the columns keep their design.
  const int namesWidth = lines.empty() ? kNamesWidth : std::min(widest, kNamesWidth);
  const int valuesLeft = kNamesLeft + namesWidth + kColumnGap;
  Label1->setGeometry(kNamesLeft, kColumnsTop, namesWidth, kColumnHeight);
  Label2->setGeometry(valuesLeft, kColumnsTop, kValuesRight - valuesLeft, kColumnHeight);
}

void TTemplatePanel::SetValues(const std::vector<std::string>& values) {
  std::vector<QString> lines;
  lines.reserve(values.size());
  for (const std::string& value : values) lines.push_back(DisplayText(value));
  Label2->setText(Lines(lines));
}

QString TTemplatePanel::DisplayText(const std::string& bytes) {
  QString text;
  text.reserve(qsizetype(bytes.size()));
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    text += QLatin1Char(b >= 32 && b < 127 ? char(b) : '.');
  }
  return text;
}

}  // namespace app
