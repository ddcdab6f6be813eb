// A freedesktop file manager offers the program in the "Open with" menu of every file.
#include "app/ConfigTexts.h"

namespace app {

std::string ConfigOfferText() { return "Add option to the file manager's \"Open with\" menu"; }

// The entry lives in the user's own folders: no administrator is needed.
std::string ConfigRemarkText() { return {}; }

std::string AddedReport(bool offered) {
  return offered ? "Added to the \"Open with\" menu:" : "Could not write the \"Open with\" entry:";
}

std::string RemovedReport(bool existed, bool gone) {
  if (!existed) return "There was no \"Open with\" entry to remove.";
  return gone ? "Removed from the \"Open with\" menu:" : "Could not remove the \"Open with\" entry:";
}

}  // namespace app
