#pragma once

// What every base64 decoder of ours answers: the bytes of one well-formed
// base64 text, nothing for anything else. Run against the Linux (OpenSSL)
// and the Windows (CryptoAPI) implementation alike.

#include <optional>
#include <string>
#include <vector>

namespace plg::test {

struct Base64Case {
    std::string Text;
    std::optional<std::string> Bytes;  // nullopt: refused
};

inline std::vector<Base64Case> Base64Contract() {
    using std::nullopt;
    using s = std::string;
    std::vector<Base64Case> cases = {
        {"", s()},
        {" \r\n", s()},
        {"Zm9v", s("foo")},
        {"Zm9vYg==", s("foob")},
        {"Zm9vYmE=", s("fooba")},
        {"Zm9v\r\nYmFy\n", s("foobar")},
        {"  Zm9vYg==  \n", s("foob")},
        {"Zm 9v\tYg =\n=", s("foob")},
        {"+/+/", s("\xfb\xff\xbf")},
        {"AA==", s("\0", 1)},
        // junk, anywhere
        {"Zm9v!", nullopt},
        {"Zm*9v", nullopt},
        {"UEsDBAAA-this is not base64 at all !!", nullopt},
        {"Zm9-", nullopt},
        {"Zm9_", nullopt},
        {"Zm9v\v", nullopt},
        {"Zm9\xc3\xa1", nullopt},
        {s("Zm9v\0Zm9v", 9), nullopt},
        // padding inside the text, or a second text after the first
        {"QQ==QUJD", nullopt},
        {"QUI=QUI=", nullopt},
        {"Zm9vYg==Zm9v", nullopt},
        {"=Zm9", nullopt},
        {"Zm=v", nullopt},
        // groups cut short or padded too much
        {"Zm9vY", nullopt},
        {"Zm9vYg=", nullopt},
        {"Zm9vY===", nullopt},
        {"====", nullopt},
        // bits set past the last byte
        {"Zm9vYh==", nullopt},
        {"Zm9vYmF=", nullopt},
    };
    // Junk far into a long text, past any chunk a decoder reads at a time.
    s longText(3 * 65536, 'A');
    cases.push_back({longText, s(3 * 65536 / 4 * 3, '\0')});
    cases.push_back({longText + "!AAA", nullopt});
    cases.push_back({longText + "AA==AAAA", nullopt});
    return cases;
}

}  // namespace plg::test
