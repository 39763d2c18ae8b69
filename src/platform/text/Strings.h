#pragma once
// Small byte-string helpers shared by every layer: message patterns, blanks, ASCII case.
#include <initializer_list>
#include <string>
#include <string_view>

namespace kavelor::text {

// Replaces each "%s" of `pattern` by the next argument, in order; a "%s" without an argument
// is dropped. The arguments are copied as they are (no further "%s" is read in them).
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace kavelor::text
