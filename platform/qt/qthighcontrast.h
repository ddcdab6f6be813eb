// The system's own high-contrast setting, where the system has one apart from its colours.
#pragma once

namespace dhe {

bool SystemHighContrast();

}  // namespace dhe
