#pragma once

// The user's regional settings and the system's code pages.

#include <string>

namespace plg::platform {

// The user's regional settings (numbers and dates for display).
struct Locale {
    std::string DecimalSeparator = ",";
    std::string ThousandSeparator = "\xC2\xA0";  // no-break space
    std::string ShortDateFormat = "d.M.yyyy";
    std::string DateSeparator = ".";
    std::string CurrencyString = "Kč";
};

class Regional {
public:
    static constexpr const char* kServiceName = "locale and code pages";
    virtual ~Regional() = default;

    virtual Locale UserLocale() = 0;
    // 8-bit text in the given code page to UTF-8; and back (unmappable -> '?').
    virtual std::string CodePageToUtf8(const std::string& bytes, int codePage) = 0;
    virtual std::string Utf8ToCodePage(const std::string& text, int codePage) = 0;
    // Code page of the system's ANSI texts.
    virtual int AnsiCodePage() = 0;
};

}  // namespace plg::platform
