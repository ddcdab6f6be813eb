#include "platform/qt/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace dhe {

bool TQtClipboard::HasFormat() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && !data->formats().isEmpty();
}

std::string TQtClipboard::Text() const {
  const QByteArray bytes = QGuiApplication::clipboard()->text().toLatin1();
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

void TQtClipboard::SetText(const std::string& bytes) {
  QGuiApplication::clipboard()->setText(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
}

}  // namespace dhe
