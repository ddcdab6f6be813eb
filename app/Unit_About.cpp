/*
 * Paints an emblem and sets out a fixed-size window with name, version, warranty text and credits.
 * The TAboutDlg constructor does the whole job: it sets a white palette, adds the coloured panel
 * on the left with the emblem from ProgramEmblem, then places the texts to its right by pixel
 * coordinates. There is no layout and no handler, so a longer text or larger font needs its
 * numbers changed by hand.
 */
#include "app/Unit_About.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QtGlobal>

#include <cmath>

namespace app {

namespace {

constexpr int kClientWidth = 544;
constexpr int kClientHeight = 432;
constexpr int kPanelWidth = 178;
const QColor kPanelColour(202, 183, 199);

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromUtf8(name));
  // By default a QLabel guesses whether its text is markup; plain text shows it as written.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Works on a copy of the label's font, so family and weight stay as they were and just the size
// changes.
void SetPixelHeight(QLabel* label, int pixels) {
  QFont font = label->font();
  font.setPixelSize(pixels);
  label->setFont(font);
}

}  // namespace

// Drawing happens on a 128 by 128 grid that is scaled to the pixmap, so the coordinates below hold
// for any size above 0.
QPixmap ProgramEmblem(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined contents; the area outside the hexagon has to be cleared to stay
  // see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Dividing by 128.0 keeps the fraction: size 64 gives 0.5, where whole-number division would
  // give 0.
  p.scale(size / 128.0, size / 128.0);

  // A hexagon with two rows of byte pairs across it.
  QPainterPath hexagon;
  for (int i = 0; i < 6; ++i) {
    // Starting at -90 degrees puts a corner on top: i = 0 gives (64, 4) and i = 3 gives (64, 124),
    // the two ends of the gradient below.
    const double a = (60.0 * i - 90.0) * M_PI / 180.0;
    const QPointF corner(64 + 60 * std::cos(a), 64 + 60 * std::sin(a));
    if (i == 0)
      hexagon.moveTo(corner);
    else
      hexagon.lineTo(corner);
  }
  hexagon.closeSubpath();
  QLinearGradient fill(0, 4, 0, 124);
  fill.setColorAt(0, QColor(0x6B, 0x3F, 0x73));
  fill.setColorAt(1, QColor(0x3A, 0x22, 0x45));
  p.setPen(QPen(QColor(0x2A, 0x18, 0x33), 3));
  p.setBrush(fill);
  p.drawPath(hexagon);

  QFont font(QStringLiteral("Liberation Mono"));
  // If the named font is not installed, the hint asks for another fixed-width one.
  font.setStyleHint(QFont::Monospace);
  font.setBold(true);
  font.setPixelSize(24);
  p.setFont(font);
  p.setPen(QColor(0xF4, 0xEC, 0xF6));
  // The two text boxes meet at y = 64, the hexagon's centre, so the rows sit evenly about it.
  p.drawText(QRectF(0, 34, 128, 30), Qt::AlignCenter, QStringLiteral("44 48"));
  p.setPen(QColor(0xE0, 0xB8, 0x5A));
  p.drawText(QRectF(0, 64, 128, 30), Qt::AlignCenter, QStringLiteral("45"));
  return pixmap;
}

TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutDlg"));
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(kClientWidth, kClientHeight);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  // Child widgets inherit this palette; black text stays readable on white under a dark desktop
  // theme too.
  white.setColor(QPalette::WindowText, Qt::black);
  setPalette(white);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, kPanelWidth, kClientHeight);
  // A plain child widget does not paint its own background by default; without this the panel
  // colour would not show.
  Panel1->setAutoFillBackground(true);
  QPalette mauve = Panel1->palette();
  mauve.setColor(QPalette::Window, kPanelColour);
  Panel1->setPalette(mauve);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(24, 40, 128, 128);
  // The emblem is drawn at 256 pixels and scaled into the 128-pixel label, which leaves detail for
  // high-density screens.
  Image1->setScaledContents(true);
  Image1->setPixmap(ProgramEmblem(256));

  Label1 = AddLabel(this, "Label1", QStringLiteral("Dorvane Hex Editor 1.0"));
  // Centred on x = 360 (176 + 368 / 2), the same axis as Label4 (200 + 320 / 2).
  Label1->setGeometry(176, 16, 368, 35);
  Label1->setAlignment(Qt::AlignCenter);
  SetPixelHeight(Label1, 21);

  Label4 = AddLabel(this, "Label4", QStringLiteral("https://dorvane.example.org"));
  Label4->setGeometry(200, 56, 320, 25);
  Label4->setAlignment(Qt::AlignCenter);
  SetPixelHeight(Label4, 19);

  Label5 = AddLabel(this, "Label5", QStringLiteral("Copyright \u00A9 2026 the Dorvane authors"));
  Label5->move(232, 96);
  Label5->adjustSize();

  // DHE_VERSION has to be a string literal, because it is joined to the prefix at compile time.
  VersionLabel = AddLabel(this, "VersionLabel", QStringLiteral("Version " DHE_VERSION));
  VersionLabel->move(232, 120);
  VersionLabel->adjustSize();

  Label2 = AddLabel(this, "Label2",
                    QStringLiteral("This software is provided \"as is\", without warranty of any kind, express or "
                                   "implied. In no event shall the authors be liable for any claim, damages or other "
                                   "liability arising from the software or its use.\n"
                                   "\n"
                                   "You may redistribute this software.\n"
                                   "\n"
                                   "Third party:"));
  // Ends at y = 344, where Memo1 begins, so the text's last line serves as the memo's heading.
  Label2->setGeometry(200, 152, 322, 192);
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(200, 344, 326, 66);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont small = Memo1->font();
  small.setPixelSize(11);
  Memo1->setFont(small);
  Memo1->document()->setDocumentMargin(2);
  // qVersion() gives the Qt library loaded at run time, which can differ from the one compiled
  // against.
  Memo1->setPlainText(QStringLiteral("Icons: our own, https://dorvane.example.org\n"
                                     "\n"
                                     "Qt %1, licence LGPL-3.0,\n"
                                     "by The Qt Company Ltd. and contributors")
                          .arg(QString::fromLatin1(qVersion())));

  // What assistive technology reads; the labels are read by their text.
  Image1->setAccessibleName(QStringLiteral("Program emblem"));
  Memo1->setAccessibleName(QStringLiteral("Third party"));
  Memo1->setAccessibleDescription(QStringLiteral("The parts of others the program is built with, and their licences"));
}

}  // namespace app
