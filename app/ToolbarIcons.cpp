#include "app/ToolbarIcons.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace app {

namespace {

const QColor kOutline(0x3C, 0x3C, 0x46);
const QColor kBlue(0x2F, 0x6D, 0xB5);
const QColor kGreen(0x2E, 0x9E, 0x4F);
const QColor kPaper(0xFD, 0xFD, 0xFD);

QPen Outline(qreal width = 1.2) { return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void DrawPage(QPainter& p, const QRectF& r) {
  const qreal fold = 5;
  QPainterPath page;
  page.moveTo(r.left(), r.top());
  page.lineTo(r.right() - fold, r.top());
  page.lineTo(r.right(), r.top() + fold);
  page.lineTo(r.right(), r.bottom());
  page.lineTo(r.left(), r.bottom());
  page.closeSubpath();
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawPath(page);
  p.drawPolyline(QPolygonF{{r.right() - fold, r.top()}, {r.right() - fold, r.top() + fold}, {r.right(), r.top() + fold}});
}

void DrawArrowHead(QPainter& p, QPointF tip, qreal angleDegrees, qreal size, const QColor& color) {
  const qreal a = angleDegrees * M_PI / 180.0;
  const QPointF back(tip.x() - size * std::cos(a), tip.y() - size * std::sin(a));
  const QPointF side(size * 0.6 * -std::sin(a), size * 0.6 * std::cos(a));
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(QPolygonF{tip, back + side, back - side});
}

void DrawOpen(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(QColor(0xD9, 0xA4, 0x2B));
  QPainterPath back;
  back.moveTo(3, 7);
  back.lineTo(11, 7);
  back.lineTo(13, 9.5);
  back.lineTo(25, 9.5);
  back.lineTo(25, 25);
  back.lineTo(3, 25);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(0xF6, 0xCB, 0x52));
  p.drawPolygon(QPolygonF{{7, 14}, {28.5, 14}, {25, 25}, {3, 25}});
}

void DrawDisk(QPainter& p, const QColor& body) {
  p.setPen(Outline());
  p.setBrush(body);
  QPainterPath disk;
  disk.moveTo(4, 4);
  disk.lineTo(22, 4);
  disk.lineTo(26, 8);
  disk.lineTo(26, 26);
  disk.lineTo(4, 26);
  disk.closeSubpath();
  p.drawPath(disk);
  p.setBrush(QColor(0xC8, 0xCE, 0xD6));
  p.drawRect(QRectF(9, 4, 11, 7));
  p.setBrush(body.darker(130));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(16, 5.5, 2.5, 4));
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawRect(QRectF(8, 15, 14, 11));
  p.setPen(QPen(QColor(0x9A, 0xA4, 0xB0), 1));
  p.drawLine(QPointF(10, 19), QPointF(20, 19));
  p.drawLine(QPointF(10, 22.5), QPointF(20, 22.5));
}

void DrawSaveAs(QPainter& p) { DrawDisk(p, kBlue); }

// Saving in place: the disk of "Save as" in green, so the two are told apart at a glance.
void DrawSave(QPainter& p) { DrawDisk(p, kGreen); }

void DrawTools(QPainter& p) {
  const QColor metal(0x6B, 0x72, 0x80);
  p.setPen(QPen(metal, 4.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(6, 24), QPointF(17, 13));
  p.setPen(QPen(metal.darker(130), 1));
  p.setBrush(metal);
  p.drawEllipse(QPointF(20, 10), 7, 7);
  // The jaw: a notch cut out of the head.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setPen(Qt::NoPen);
  p.save();
  p.translate(20, 10);
  p.rotate(-45);
  p.drawRect(QRectF(-2.4, -8, 4.8, 8));
  p.restore();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DrawExport(QPainter& p) {
  DrawPage(p, QRectF(4, 3, 15, 24));
  p.setPen(QPen(QColor(0x9A, 0xA4, 0xB0), 1.2));
  for (qreal y : {10.0, 14.0, 18.0, 22.0}) p.drawLine(QPointF(7, y), QPointF(14, y));
  p.setPen(QPen(kGreen, 3.2, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(12, 17), QPointF(22, 17));
  DrawArrowHead(p, QPointF(29, 17), 0, 8, kGreen);
}

void DrawUndo(QPainter& p) {
  QPainterPath path;
  path.moveTo(24, 25);
  path.cubicTo(28, 15, 22, 9.5, 12, 10);
  p.setPen(QPen(kBlue, 3.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  DrawArrowHead(p, QPointF(3, 10), 180, 10, kBlue);
}

void DrawRedo(QPainter& p) {
  p.translate(kToolbarPictureSize, 0);
  p.scale(-1, 1);
  DrawUndo(p);
}

void DrawGoTo(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(QColor(0x6B, 0x72, 0x80));
  p.drawRect(QRectF(23, 4, 4, 22));
  p.setPen(QPen(kGreen, 3.4, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(3, 15), QPointF(13, 15));
  DrawArrowHead(p, QPointF(21, 15), 0, 9, kGreen);
}

void DrawFind(QPainter& p) {
  p.setPen(QPen(QColor(0x55, 0x4A, 0x3F), 4.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(18.5, 18.5), QPointF(26.5, 26.5));
  p.setPen(QPen(kOutline, 2.2));
  p.setBrush(QColor(0xBF, 0xE0, 0xF7, 0xD0));
  p.drawEllipse(QPointF(12.5, 12.5), 8.5, 8.5);
  p.setPen(QPen(QColor(255, 255, 255, 0xE0), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(7.5, 7.5, 10, 10), 100 * 16, 70 * 16);
}

void DrawTemplate(QPainter& p) {
  const QRectF table(3, 5, 24, 20);
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawRect(table);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRect(QRectF(table.left() + 0.6, table.top() + 0.6, table.width() - 1.2, 4.4));
  p.setPen(QPen(QColor(0x9A, 0xA4, 0xB0), 1));
  for (qreal y : {15.0, 20.0}) p.drawLine(QPointF(table.left(), y), QPointF(table.right(), y));
  p.drawLine(QPointF(12, 10), QPointF(12, table.bottom()));
  p.setPen(Outline());
  p.setBrush(Qt::NoBrush);
  p.drawRect(table);
}

void DrawPrint(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawRect(QRectF(8, 3, 14, 9));
  p.setBrush(QColor(0x8A, 0x92, 0x9E));
  p.drawRoundedRect(QRectF(3, 11, 24, 11), 2, 2);
  p.setBrush(kPaper);
  p.drawRect(QRectF(8, 18, 14, 9));
  p.setPen(QPen(QColor(0x9A, 0xA4, 0xB0), 1));
  p.drawLine(QPointF(10, 21.5), QPointF(20, 21.5));
  p.drawLine(QPointF(10, 24.5), QPointF(18, 24.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(23.5, 14.5), 1.4, 1.4);
}

void DrawConfig(QPainter& p) {
  const QPointF centre(15, 15);
  const QColor metal(0x6B, 0x72, 0x80);
  p.setPen(Qt::NoPen);
  p.setBrush(metal);
  for (int i = 0; i < 8; ++i) {
    p.save();
    p.translate(centre);
    p.rotate(i * 45.0);
    p.drawRoundedRect(QRectF(-2.6, -13, 5.2, 7), 1, 1);
    p.restore();
  }
  p.setPen(QPen(metal.darker(130), 1));
  p.drawEllipse(centre, 9, 9);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.drawEllipse(centre, 3.8, 3.8);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, 3.8, 3.8);
}

void DrawHelp(QPainter& p) {
  p.setPen(QPen(kBlue.darker(130), 1));
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(15, 15), 12, 12);
  QPainterPath mark;
  mark.moveTo(11, 11.5);
  mark.cubicTo(11, 6.5, 19.5, 6.5, 19.5, 11);
  mark.cubicTo(19.5, 14, 15, 14.5, 15, 18);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(mark);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(15, 22.5), 1.9, 1.9);
}

void Draw(QPainter& p, TToolbarPicture picture) {
  switch (picture) {
    case TToolbarPicture::Open: DrawOpen(p); break;
    case TToolbarPicture::SaveAs: DrawSaveAs(p); break;
    case TToolbarPicture::Export: DrawExport(p); break;
    case TToolbarPicture::Undo: DrawUndo(p); break;
    case TToolbarPicture::Redo: DrawRedo(p); break;
    case TToolbarPicture::GoTo: DrawGoTo(p); break;
    case TToolbarPicture::Find: DrawFind(p); break;
    case TToolbarPicture::Template: DrawTemplate(p); break;
    case TToolbarPicture::Print: DrawPrint(p); break;
    case TToolbarPicture::Config: DrawConfig(p); break;
    case TToolbarPicture::Help: DrawHelp(p); break;
    case TToolbarPicture::Save: DrawSave(p); break;
    case TToolbarPicture::Tools: DrawTools(p); break;
  }
}

}  // namespace

QIcon ToolbarIcon(TToolbarPicture picture) {
  QIcon icon;
  for (const int scale : {1, 2}) {
    QImage image(kToolbarPictureSize * scale, kToolbarPictureSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(scale, scale);
      Draw(painter, picture);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(scale);
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace app
