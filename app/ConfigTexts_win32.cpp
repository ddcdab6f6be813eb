// Windows Explorer offers the program in the context menu of every file.
#include "app/ConfigTexts.h"

namespace app {

std::string ConfigOfferText() { return "Add option to Explorer's context menu"; }

std::string ConfigRemarkText() { return "You might need to run this program as Administrator for this option to work"; }

std::string AddedReport(bool offered) {
  return offered ? "Added to Explorer's context menu:" : "Could not write the context menu entry:";
}

std::string RemovedReport(bool existed, bool gone) {
  if (!existed) return "There was no context menu entry to remove.";
  return gone ? "Removed from Explorer's context menu:" : "Could not remove the context menu entry:";
}

}  // namespace app
