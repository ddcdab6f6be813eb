// The names and descriptions that assistive technology reads for the main window's widgets.
#pragma once

namespace app {

class TForm1;

void NameForAccessibility(TForm1& window);

}  // namespace app
