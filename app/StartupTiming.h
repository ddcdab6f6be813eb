// Ending the program once it has shown a file, for timing how long the start takes.
#pragma once

class QCoreApplication;

namespace app {

// Quits the event loop right after the first paint of an editor.
void QuitAfterFirstEditorPaint(QCoreApplication& application);

}  // namespace app
