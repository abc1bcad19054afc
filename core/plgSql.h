#pragma once

// SQL literals. Every text value and object name put into SQL goes through
// plgQuotedStrN.

#include <string>
#include <string_view>

namespace plg {

// Doubles every single quote and encloses the text in single quotes.
std::string plgQuotedStr(std::string_view text);
// "N" + plgQuotedStr: a Unicode literal.
std::string plgQuotedStrN(std::string_view text);

}  // namespace plg
