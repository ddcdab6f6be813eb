// Command lines in the registry's notation and freedesktop desktop entries built from them.
#pragma once

#include <string>
#include <vector>

namespace app {

// One argument of a command line, in double quotes: a quote inside it is written \" and the
// backslashes just before a quote, or before the closing quote, are doubled. A name without
// quotes or trailing backslashes simply gets its quotes around it.
std::string QuoteCommandArgument(const std::string& argument);

// Splits a command line into its arguments, undoing QuoteCommandArgument: arguments are
// separated by blanks or tabs outside quotes.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// One argument of a desktop entry's Exec line, quoted by that format's rules: in double quotes,
// with '"', '`', '$' and '\' escaped by a backslash and '%' written "%%".
std::string DesktopExecArgument(const std::string& argument);

// A value of a desktop entry with the format's string escapes: \\ \n \t \r, and \s for a
// leading blank.
std::string DesktopEscapeString(const std::string& value);

// A desktop entry that offers "name" for every file: the command's arguments, where an
// argument "%1" (the file) becomes the field code %f.
std::string DesktopEntryText(const std::string& name, const std::vector<std::string>& command);

}  // namespace app
