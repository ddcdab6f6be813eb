#include "platform/qt/qthighcontrast.h"

#include <windows.h>

namespace dhe {

// Asked at each paint: the user may switch it at any time.
bool SystemHighContrast() {
  HIGHCONTRASTW setting{};
  setting.cbSize = sizeof setting;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
         (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace dhe
