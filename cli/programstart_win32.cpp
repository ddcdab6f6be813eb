#include "cli/programstart.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>

#include "platform/system/kwin32text.h"

namespace cli {

namespace {

struct TLocalFree {
  void operator()(LPWSTR* p) const { ::LocalFree(p); }
};

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  const std::unique_ptr<LPWSTR, TLocalFree> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!wide) {
    // The system could not split its own command line: the narrow one is all there is.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
  }
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(dhe::Utf8Text(wide.get()[i]));
  return args;
}

void WriteStandardStreamsAsGiven() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace cli
