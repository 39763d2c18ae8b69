#pragma once
// The text form of records shared by import and dump: one record per line, values separated by
// tabs, UTF-8, with the escapes \\ \t \n \r standing for a backslash, a tab, a line feed and a
// carriage return inside a value.
#include <string>
#include <string_view>
#include <vector>

namespace kavelor::tools {

// A value with its backslashes, tabs and line ends escaped.
std::string EscapeValue(std::string_view value);
// Undoes EscapeValue. Returns false, with the offending escape in `error`, for a backslash
// followed by anything else or ending the value.
bool UnescapeValue(std::string_view text, std::string& value, std::string& error);
// The cells of a line, split at every tab (a line without tab is one cell).
std::vector<std::string_view> SplitLine(std::string_view line);
// Escaped values joined by tabs, with a line feed at the end.
std::string FormatLine(const std::vector<std::string>& values);

}  // namespace kavelor::tools
