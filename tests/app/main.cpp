// The application tests run the real windows on the offscreen platform.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/Program.h"
#include "platform/qt/qtapplication.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The settings the program keeps between runs go to a folder of the run's own, not the user's.
  const QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  QCoreApplication::setApplicationName(QString::fromUtf8(app::kApplicationTitle));
  dhe::TQtApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
