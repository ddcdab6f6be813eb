// Start-up: the application title, the application object, the windows in their order, then
// the event loop until the main window has closed.
#include <cstdlib>
#include <string>
#include <vector>

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>

#include "app/ModalInteraction.h"
#include "app/Program.h"
#include "app/StartupTiming.h"
#include "app/Unit1.h"
#include "app/Unit_About.h"
#include "platform/qt/qtapplication.h"

int main(int argc, char** argv) {
  // Every argument names a file; they are taken before the toolkit looks at the command line.
  const std::vector<std::string> arguments = argc > 1 ? std::vector<std::string>(argv + 1, argv + argc)
                                                     : std::vector<std::string>();

  QCoreApplication::setApplicationName(QString::fromUtf8(app::kApplicationTitle));
  QCoreApplication::setApplicationVersion(QStringLiteral(DHE_VERSION));
  // The desktop finds the program's entry and icon under this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.dorvane.HexEditor"));
  // Scaling with the screen's DPI is on by default.
  app::TQtModalInteraction modal;
  // The toolkit sees only the program's name: it would take arguments such as "-reverse" or
  // "-display" as its own options, and they are file names here.
  int toolkitArgc = argc > 0 ? 1 : 0;
  dhe::TQtApplication application(toolkitArgc, argv);
  application.setQuitOnLastWindowClosed(false);
  application.setWindowIcon(QIcon(app::ProgramEmblem(256)));
  application.SetErrorReporter([&modal](const std::string& message) { modal.ShowError(message); });

  app::TProgram program(modal, arguments, app::UserPlaces());
  app::TForm1& form = program.MainForm();
  QObject::connect(&form, &app::TForm1::Closed, &application, &QCoreApplication::quit, Qt::QueuedConnection);
  form.ShowCentred();
  // For timing the start: the program ends once an editor has painted its bytes.
  if (std::getenv("DHE_QUIT_WHEN_SHOWN"))  // NOLINT(concurrency-mt-unsafe): read before any thread starts
    app::QuitAfterFirstEditorPaint(application);
  return application.exec();
}
