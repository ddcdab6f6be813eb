// The Config dialog's words for the shell it works with; each platform has its own file.
#pragma once

#include <string>

namespace app {

// What the dialog offers, and the remark below it (empty where there is none to make).
std::string ConfigOfferText();
std::string ConfigRemarkText();

// The dialog reports what a button did in two lines: these texts, then the entry's file.
// After "Add": whether the entry is offered now.
std::string AddedReport(bool offered);
// After "Remove": whether the entry was there before and is gone now. With nothing to remove the
// report has no second line.
std::string RemovedReport(bool existed, bool gone);

}  // namespace app
