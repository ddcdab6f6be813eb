#include "platform/qt/qthighcontrast.h"

namespace dhe {

// The desktops here say high contrast through their colours alone, which the palette carries.
bool SystemHighContrast() { return false; }

}  // namespace dhe
