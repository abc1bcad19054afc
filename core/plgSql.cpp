/*
 * Builds SQL text literals: it's becomes 'it''s', or N'it''s' as Unicode.
 */
#include "core/plgSql.h"

#include "core/plgText.h"

namespace plg {

std::string plgQuotedStr(std::string_view text) { return "'" + StringReplaceAll(text, "'", "''") + "'"; }

std::string plgQuotedStrN(std::string_view text) { return "N" + plgQuotedStr(text); }

}  // namespace plg
