#pragma once

// Delphi-compatible Format: "%" [index ":"] ["-"] [width] ["." precision] type
// with types d u x e f g n m s p and "%%". An indexed specifier ("%0:s")
// takes that argument; a plain one after it takes the argument following it.
// Index, width and precision may be "*" (taken from the argument list).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/plgVariant.h"

namespace plg {

struct FormatSettings {
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";
    std::string CurrencyString = "Kč";
};

// Separators for SQL: "." decimals and "," thousands, whatever the user's locale.
const FormatSettings& InvariantFormatSettings();

class FormatArg {
public:
    enum class Kind { Int, Int64, Float, Text, Pointer };

    FormatArg(int v) : kind_(Kind::Int), int_(v) {}
    FormatArg(long v) : kind_(sizeof(long) == 8 ? Kind::Int64 : Kind::Int), int_(v) {}
    FormatArg(long long v) : kind_(Kind::Int64), int_(v) {}
    FormatArg(unsigned v) : kind_(Kind::Int64), int_(v) {}
    FormatArg(unsigned long v) : kind_(Kind::Int64), int_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long long v) : kind_(Kind::Int64), int_(static_cast<int64_t>(v)) {}
    FormatArg(double v) : kind_(Kind::Float), float_(v) {}
    FormatArg(long double v) : kind_(Kind::Float), float_(static_cast<double>(v)) {}
    // A text argument is read where it lies: Format's arguments live for its
    // call. A temporary string is kept by the argument, which may outlive it.
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
    FormatArg(std::string&& v) : kind_(Kind::Text), own_(std::move(v)), text_(own_), owns_(true) {}
    FormatArg(const FormatArg& a) { *this = a; }
    FormatArg& operator=(const FormatArg& a) {
        if (this == &a) return *this;
        kind_ = a.kind_;
        int_ = a.int_;
        float_ = a.float_;
        own_ = a.own_;
        owns_ = a.owns_;
        text_ = owns_ ? std::string_view(own_) : a.text_;
        fromVariant_ = a.fromVariant_;
        return *this;
    }
    FormatArg(const void* v) : kind_(Kind::Pointer), int_(static_cast<int64_t>(reinterpret_cast<uintptr_t>(v))) {}
    // A Variant goes in as its own kind: integers as integers, floats as
    // floats, anything else as its text.
    FormatArg(const Variant& v);
    FormatArg(bool) = delete;

    Kind kind() const { return kind_; }
    int64_t asInt() const { return int_; }
    double asFloat() const { return float_; }
    std::string_view asText() const { return text_; }
    // A Variant argument also serves "%s" with its text.
    bool fromVariant() const { return fromVariant_; }

private:
    Kind kind_;
    int64_t int_ = 0;
    double float_ = 0;
    std::string own_;
    std::string_view text_;
    bool owns_ = false;
    bool fromVariant_ = false;
};

// Throws plg::ConvertError "Format '<fmt>' invalid or incompatible with argument".
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);
std::string Format(const FormatSettings& settings, std::string_view fmt, std::initializer_list<FormatArg> args);

// Decimal text of x with exactly `decimals` decimals, rounded half away from
// zero on x's 15 significant digits (so 2.675 gives 2.68, as users expect).
std::string FixedDecimal(double x, int decimals, std::string_view decimalSeparator = ".",
                         std::string_view thousandSeparator = "");

}  // namespace plg
