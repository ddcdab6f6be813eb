// Errors that reach the user. Each carries the text shown in the standard error box.
#pragma once

#include <stdexcept>
#include <string>

namespace dhe {

class EKError : public std::runtime_error {
 public:
  explicit EKError(const std::string& message) : std::runtime_error(message) {}
};

class EKFileError : public EKError {
 public:
  using EKError::EKError;
};

// "Unable to WHAT file "NAME": REASON", the one form every file failure takes.
inline EKFileError FileError(const std::string& what, const std::string& fileName, const std::string& reason) {
  return EKFileError("Unable to " + what + " file \"" + fileName + "\": " + reason);
}

class EKOutOfMemory : public EKError {
 public:
  EKOutOfMemory() : EKError("Out of memory") {}
};

// Long work the user stopped; it left everything as it was. Nothing to report in an error box.
class EKCancelled : public EKError {
 public:
  EKCancelled() : EKError("Cancelled") {}
};

}  // namespace dhe
