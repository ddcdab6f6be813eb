#include "cli/commandline.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include "cli/commandtable.h"
#include "cli/exiterror.h"
#include "cli/exitstatus.h"
#include "cli/output.h"
#include "platform/system/kerrors.h"

namespace cli {

namespace {

std::string ProgramUsage() {
  std::string usage =
      "Usage: dorvane-hex COMMAND [OPTION]... [ARGUMENT]...\n"
      "Works on the bytes of files from the command line.\n"
      "\n"
      "Commands:\n";
  for (const TCommand& command : Commands()) {
    std::string name(command.Name);
    name.resize(std::max<std::size_t>(name.size() + 2, 11), ' ');
    usage += "  " + name + std::string(command.Summary) + "\n";
  }
  usage +=
      "\n"
      "Options:\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "\"dorvane-hex COMMAND --help\" shows the usage of a command.\n";
  return usage;
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "dorvane-hex: no command given\n" << ProgramUsage();
    return kExitTrouble;
  }
  const std::string& first = args.front();
  if (first == "--help") {
    WriteNow(out, ProgramUsage());
    return kExitSuccess;
  }
  if (first == "--version") {
    WriteNow(out, "dorvane-hex " DHE_VERSION "\n");
    return kExitSuccess;
  }
  if (first.size() > 1 && first[0] == '-')
    throw dhe::EKError("unknown option \"" + first + "\" (see \"dorvane-hex --help\")");
  const TCommand* command = FindCommand(first);
  if (!command) throw dhe::EKError("unknown command \"" + first + "\" (see \"dorvane-hex --help\")");
  return command->Run(std::vector<std::string>(args.begin() + 1, args.end()), out);
}

int Fail(std::ostream& err, const std::string& reason) {
  err << "dorvane-hex: " << reason << "\n";
  err.flush();
  return kExitTrouble;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const int status = Dispatch(args, out, err);
    err.flush();
    return status;
  } catch (const TExitError& e) {
    Fail(err, e.what());
    return e.Status;
  } catch (const std::bad_alloc&) {
    return Fail(err, "Out of memory");
  } catch (const std::exception& e) {
    return Fail(err, e.what());
  }
}

}  // namespace cli
