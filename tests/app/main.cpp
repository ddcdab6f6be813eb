// The application tests run the real windows on the offscreen platform.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>

#include "app/Program.h"
#include "platform/qt/qtapplication.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication::setApplicationName(QString::fromUtf8(app::kApplicationTitle));
  dhe::TQtApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
