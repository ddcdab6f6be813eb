// Names for assistive technology.
#pragma once

#include <QAbstractButton>
#include <QString>

namespace app {

// A button is read by the caption the eye reads, with a sentence on what it does.
inline void NameByCaption(QAbstractButton* button, const char* description) {
  button->setAccessibleName(button->text());
  button->setAccessibleDescription(QString::fromUtf8(description));
}

}  // namespace app
