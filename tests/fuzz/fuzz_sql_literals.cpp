// The SQL literal helpers on texts and numbers from the input. A quoted text
// stays exactly one literal: read back by the server's rules (N, an
// apostrophe, doubled apostrophes inside, a closing apostrophe at the end)
// it gives the text itself.

#include <cstdint>
#include <string>

#include "base/plgError.h"
#include "base/plgSql.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// The text of a literal read as SQL Server reads it, and whether the
// literal ended exactly at the end of the input.
bool ReadLiteral(const std::string& sql, size_t start, std::string& text) {
    if (start >= sql.size() || sql[start] != '\'') return false;
    text.clear();
    for (size_t i = start + 1; i < sql.size(); ++i) {
        if (sql[i] != '\'') {
            text += sql[i];
            continue;
        }
        if (i + 1 < sql.size() && sql[i + 1] == '\'') {
            text += '\'';
            ++i;
            continue;
        }
        return i + 1 == sql.size();  // the literal closed: nothing may follow
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plg::fuzz::Input in(data, size);
    const std::string text = in.Text();
    std::string back;

    const std::string n = plg::plgQuotedStrN(text);
    if (n.size() < 3 || n[0] != 'N' || !ReadLiteral(n, 1, back) || back != text)
        plg::fuzz::Fail("plgQuotedStrN is not one literal of the text");
    const std::string q = plg::plgQuotedStr(text);
    if (!ReadLiteral(q, 0, back) || back != text) plg::fuzz::Fail("plgQuotedStr is not one literal of the text");

    const std::string bin = plg::plgBinSQL(text);
    if (bin.size() != 2 + 2 * text.size() || bin.compare(0, 2, "0x") != 0) plg::fuzz::Fail("plgBinSQL length");
    if (bin.find_first_not_of("0123456789ABCDEF", 2) != std::string::npos) plg::fuzz::Fail("plgBinSQL digits");

    const double value = in.Value<double>();
    const std::string numberFormat = in.Text();
    // The format is the plug-in's own text; any it may hold must not crash.
    try {
        (void)plg::plgCisloSQL(numberFormat, value);
    } catch (const plg::Error&) {
    }
    for (bool quoted : {false, true}) {
        try {
            const std::string date = quoted ? plg::plgDatumSQL(value) : plg::plgDatumCasSQL(false, value);
            if (date.find(';') != std::string::npos) plg::fuzz::Fail("date literal with a statement separator");
        } catch (const plg::Error&) {
        }
    }
    return 0;
}
