// An error that ends a command with a status of its own rather than the status of trouble.
#pragma once

#include "platform/system/kerrors.h"

namespace cli {

class TExitError : public dhe::EKError {
 public:
  TExitError(int status, const std::string& message) : dhe::EKError(message), Status(status) {}
  int Status;
};

}  // namespace cli
