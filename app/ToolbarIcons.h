// The pictures of the toolbar buttons, drawn in code: 30 x 30, 32-bit with alpha, plus a
// double-resolution version for high-DPI screens.
#pragma once

#include <QIcon>

namespace app {

enum class TToolbarPicture { Open, SaveAs, Export, Undo, Redo, GoTo, Find, Template, Print, Config, Help, Save, Tools };

constexpr int kToolbarPictureSize = 30;

QIcon ToolbarIcon(TToolbarPicture picture);

}  // namespace app
