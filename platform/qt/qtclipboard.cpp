/*
 * Moves bytes to and from the clipboard as Latin-1 text, refusing a text with any wider character
 * as a whole instead of returning part of it.
 */
#include "platform/qt/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

#include "platform/system/kerrors.h"

namespace dhe {

// True for content of any format, so Text can still come back empty afterwards.
bool TQtClipboard::HasFormat() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && !data->formats().isEmpty();
}

std::string TQtClipboard::Text() const {
  const QString text = QGuiApplication::clipboard()->text();
  std::string bytes;
  bytes.reserve(std::size_t(text.size()));
  qsizetype position = 0;  // in characters, counting a surrogate pair as one
  for (qsizetype i = 0; i < text.size(); ++i, ++position) {
    const char16_t unit = text[i].unicode();
    if (unit <= 0xFF) {
      bytes.push_back(char(unit));
      continue;
    }
    char32_t code = unit;
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
      code = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
    // For "A" followed by a euro sign this reports character 2 and U+20AC; the bytes gathered so
    // far are dropped with the exception.
    throw EKError(UnpastableCharacterMessage(code, position + 1));
  }
  return bytes;
}

std::string UnpastableCharacterMessage(char32_t character, std::int64_t position) {
  char code[16];
  // Four digits are a minimum: U+1F600 prints five. Even eight digits fit the buffer.
  std::snprintf(code, sizeof code, "U+%04X", unsigned(character));
  return "Cannot paste: character " + std::to_string(position) + " of the clipboard text (" + code +
         ") stands for no byte; only the characters U+0000 to U+00FF stand for the bytes 00 to FF.";
}

void TQtClipboard::SetText(const std::string& bytes) {
  // The explicit length keeps zero bytes inside the text from ending it.
  QGuiApplication::clipboard()->setText(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
}

}  // namespace dhe
