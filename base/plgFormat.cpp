#include "base/plgFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/plgError.h"
#include "base/plgText.h"

namespace plg {

// The static object outlives the Formatter objects that keep a reference to it.
const FormatSettings& InvariantFormatSettings() {
    static const FormatSettings settings{".", ",", "Kč"};
    return settings;
}

FormatArg::FormatArg(const Variant& v) : own_(v.AsString()), text_(own_), owns_(true), fromVariant_(true) {
    switch (v.Type()) {
        case VarType::Int:
            kind_ = Kind::Int64;
            int_ = v.AsInt64();
            break;
        case VarType::Float:
        case VarType::DateTime:
            kind_ = Kind::Float;
            float_ = v.AsFloat();
            break;
        default: kind_ = Kind::Text; break;
    }
}

namespace {

// Widths and precisions above this are refused: no text the plug-in builds is near it,
// and a runaway one would build a string of that many characters.
constexpr int64_t kMaxWidth = 100000;

// Digits of |x| rounded half-up at `decimals` places, from its 15
// significant digits. Returns integer and fraction digit strings. On the
// hot path of every figure a list shows: no stdio, one buffer.
void DecimalDigits(double x, int decimals, std::string& intPart, std::string& fracPart) {
    // Callers must filter out NaN and infinity first, as their text has no exponent to find. The
    // sign is dropped here and put back by the caller.
    x = std::fabs(x);
    // d.dddddddddddddde[+-]xx
    char buf[40];
    // Fourteen places after the first digit make 15 significant digits. 2.675 lies slightly below
    // its decimal value in binary, but here it reads 2.67500000000000, so its 5 can round up.
    const char* end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14).ptr;
    const char* e = std::find(static_cast<const char*>(buf), end, 'e');
    const char* exponentText = e + 1;
    if (exponentText < end && *exponentText == '+') ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, end, exponent);
    char significant[15];
    significant[0] = buf[0];
    std::copy(buf + 2, buf + 16, significant + 1);

    // Value = 0.significant * 10^(exponent + 1); digits before the point:
    const int leadingZeros = std::max(0, -(exponent + 1));
    int pointPos = std::max(0, exponent + 1);
    // Digit i of the number written out in full: zeros come before the significant digits of a
    // small value and after those of a large one. For 0.05, exponent is -2 and leadingZeros 1, so
    // position 0 is '0' and position 1 is '5'.
    const auto digitAt = [&](int i) {
        const int k = i - leadingZeros;
        return k >= 0 && k < 15 ? significant[k] : '0';
    };
    const int keep = pointPos + decimals;  // digits to keep
    if (keep < 0) {
        intPart = "0";
        fracPart.assign(static_cast<size_t>(std::max(decimals, 0)), '0');
        return;
    }
    std::string kept;
    kept.reserve(static_cast<size_t>(keep) + 1);
    for (int i = 0; i < keep; ++i) kept += digitAt(i);
    // Rounds on the first dropped digit alone. 2.675 at two places keeps "267", sees '5' and
    // becomes "268".
    if (digitAt(keep) >= '5') {
        int i = keep - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++kept[static_cast<size_t>(i)];
        } else {
            // The carry ran through every kept digit, so the number grows by one place and the
            // point moves with it: 9.995 at two places goes from "999" to "000" to "1000", read as
            // 10.00. With nothing kept, 0.6 at no places becomes "1".
            kept.insert(kept.begin(), '1');
            ++pointPos;
        }
    }
    // For zero no such digit exists and nz is npos; the minimum with pointPos then leaves the
    // integer part empty, and it is written as "0".
    const size_t nz = kept.find_first_not_of('0');
    const size_t intStart = std::min(nz, static_cast<size_t>(pointPos));
    intPart = intStart >= static_cast<size_t>(pointPos) ? std::string("0")
                                                        : kept.substr(intStart, static_cast<size_t>(pointPos) - intStart);
    fracPart = kept.substr(static_cast<size_t>(pointPos));
}

std::string GroupThousands(const std::string& intPart, std::string_view separator) {
    if (separator.empty()) return intPart;
    std::string out;
    const size_t n = intPart.size();
    for (size_t i = 0; i < n; ++i) {
        // Counts from the right: in "1234567" a separator goes in where six and three digits
        // remain, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out.append(separator);
        out += intPart[i];
    }
    return out;
}

// Tells whether rounding left nothing but zeros; callers then omit the minus, so -0.001 at two
// places is "0.00".
bool IsZeroDigits(const std::string& a, const std::string& b) {
    return a.find_first_not_of('0') == std::string::npos && b.find_first_not_of('0') == std::string::npos;
}

std::string Scientific(double x, int precision, const FormatSettings& fs) {
    // Precision counts significant digits, one of them before the point: 12345.678 at 4 gives
    // "1.235E+004". Values outside 1 to 18 fall back to 15.
    if (precision <= 0 || precision > 18) precision = 15;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", precision - 1, x);
    std::string s(buf);
    // Delphi writes at least three exponent digits.
    const size_t e = s.find('E');
    std::string mantissa = s.substr(0, e);
    const char sign = s[e + 1];
    std::string exp = s.substr(e + 2);
    while (exp.size() < 3) exp.insert(exp.begin(), '0');
    mantissa = StringReplaceAll(mantissa, ".", fs.DecimalSeparator);
    return mantissa + "E" + sign + exp;
}

std::string General(double x, int precision, const FormatSettings& fs) {
    if (precision <= 0 || precision > 18) precision = 15;
    if (x == 0) return "0";
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    // Exponent form is used when the integer part needs more digits than the precision allows, or
    // for values below 0.00001.
    if (exponent >= precision || exponent < -5) {
        std::string s = Scientific(x, precision, fs);
        // Strip trailing zeros of the mantissa.
        const size_t e = s.find('E');
        std::string m = s.substr(0, e);
        if (m.find(fs.DecimalSeparator) != std::string::npos) {
            while (!m.empty() && m.back() == '0') m.pop_back();
            // Once the zeros are gone the separator may stand last; 1E15 at precision 15 goes from
            // "1.00000000000000" to "1." to "1" and ends as "1E+15".
            if (m.size() >= fs.DecimalSeparator.size() &&
                m.compare(m.size() - fs.DecimalSeparator.size(), fs.DecimalSeparator.size(), fs.DecimalSeparator) == 0)
                m.erase(m.size() - fs.DecimalSeparator.size());
        }
        std::string exp = s.substr(e + 2);
        const size_t nz = exp.find_first_not_of('0');
        exp = nz == std::string::npos ? "0" : exp.substr(nz);
        return m + "E" + s[e + 1] + exp;
    }
    // Leaves as many decimals as the precision still allows: 1234.5 at precision 6 has exponent 3,
    // so two decimals, "1234.50", and then "1234.5".
    const int decimals = std::max(0, precision - 1 - exponent);
    std::string ip, fp;
    DecimalDigits(x, decimals, ip, fp);
    while (!fp.empty() && fp.back() == '0') fp.pop_back();
    std::string out = (x < 0 && !IsZeroDigits(ip, fp)) ? "-" : "";
    out += ip;
    if (!fp.empty()) out += fs.DecimalSeparator + fp;
    return out;
}

class Formatter {
public:
    Formatter(const FormatSettings& fs, std::string_view fmt, std::initializer_list<FormatArg> args)
        : fs_(fs), fmt_(fmt), args_(args) {}

    std::string Run() {
        // Sized once for the format and its text arguments: a statement grows
        // past the string's own buffer several times otherwise. A short text
        // (a number, a name) stays in that buffer and allocates nothing.
        std::string out;
        size_t delka = fmt_.size();
        for (const FormatArg& a : args_)
            if (a.kind() == FormatArg::Kind::Text) delka += a.asText().size();
        if (delka > out.capacity()) out.reserve(delka);
        size_t i = 0;
        while (i < fmt_.size()) {
            if (fmt_[i] != '%') {
                const size_t dalsi = std::min(fmt_.find('%', i), fmt_.size());
                out.append(fmt_.substr(i, dalsi - i));
                i = dalsi;
                continue;
            }
            ++i;
            if (i >= fmt_.size()) Fail();
            if (fmt_[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            Specifier(i, out);
        }
        return out;
    }

private:
    [[noreturn]] void Fail() const {
        throw ConvertError("Format '" + std::string(fmt_) + "' invalid or incompatible with argument");
    }

    // Each call consumes one argument, so the order of the calls is part of the format's meaning.
    const FormatArg& NextArg() {
        if (next_ >= args_.size()) Fail();
        return *(args_.begin() + next_++);
    }

    // Reads digits or "*" at i; -1 when neither is there.
    int Number(size_t& i) {
        if (i < fmt_.size() && fmt_[i] == '*') {
            ++i;
            const FormatArg& a = NextArg();
            if (a.kind() != FormatArg::Kind::Int && a.kind() != FormatArg::Kind::Int64) Fail();
            // The same cap as a written width; below zero it means none, however far.
            const int64_t v = a.asInt();
            if (v > kMaxWidth) Fail();
            return static_cast<int>(std::max<int64_t>(v, -1));
        }
        if (i >= fmt_.size() || fmt_[i] < '0' || fmt_[i] > '9') return -1;
        int v = 0;
        while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9') {
            v = v * 10 + (fmt_[i] - '0');
            // Checked after every digit, so v stays far below the limit of int however long the
            // number is.
            if (v > kMaxWidth) Fail();
            ++i;
        }
        return v;
    }

    void Specifier(size_t& i, std::string& out) {
        // Optional index: digits followed by ':'.
        {
            size_t j = i;
            const int n = (i < fmt_.size() && fmt_[i] == '*') ? -1 : Number(j);
            if (n >= 0 && j < fmt_.size() && fmt_[j] == ':') {
                next_ = static_cast<size_t>(n);
                i = j + 1;
            }
        }
        bool left = false;
        if (i < fmt_.size() && fmt_[i] == '-') {
            left = true;
            ++i;
        }
        const int width = Number(i);
        int precision = -1;
        if (i < fmt_.size() && fmt_[i] == '.') {
            ++i;
            precision = Number(i);
            if (precision < 0) precision = 0;
        }
        if (i >= fmt_.size()) Fail();
        const char type = static_cast<char>(fmt_[i] | 0x20);
        ++i;
        const FormatArg& a = NextArg();
        // The common plain "%s" goes straight into the output.
        if (type == 's' && precision < 0 && width <= 0) {
            if (a.kind() != FormatArg::Kind::Text && !a.fromVariant()) Fail();
            out += a.asText();
            return;
        }
        std::string body = Convert(type, a, precision);
        const size_t len = width > 0 ? CharLength(body) : 0;
        if (width > 0 && len < static_cast<size_t>(width)) {
            const std::string pad(static_cast<size_t>(width) - len, ' ');
            body = left ? body + pad : pad + body;
        }
        out += body;
    }

    // Works on digits without a sign, so -42 with "%.5d" gives "-00042".
    static std::string ZeroPad(std::string digits, int precision) {
        if (precision > 0 && static_cast<int>(digits.size()) < precision)
            digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
        return digits;
    }

    bool IsInt(const FormatArg& a) const {
        return a.kind() == FormatArg::Kind::Int || a.kind() == FormatArg::Kind::Int64;
    }

    std::string Convert(char type, const FormatArg& a, int precision) {
        switch (type) {
            case 'd': {
                if (!IsInt(a)) Fail();
                const int64_t v = a.asInt();
                const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                return (v < 0 ? "-" : "") + ZeroPad(std::to_string(mag), precision);
            }
            case 'u': {
                if (!IsInt(a)) Fail();
                uint64_t v = static_cast<uint64_t>(a.asInt());
                if (a.kind() == FormatArg::Kind::Int) v = static_cast<uint32_t>(a.asInt());
                return ZeroPad(std::to_string(v), precision);
            }
            case 'x': {
                if (!IsInt(a) && a.kind() != FormatArg::Kind::Pointer) Fail();
                uint64_t v = static_cast<uint64_t>(a.asInt());
                if (a.kind() == FormatArg::Kind::Int) v = static_cast<uint32_t>(a.asInt());
                return IntToHex(v, precision);
            }
            case 'p': {
                if (a.kind() != FormatArg::Kind::Pointer) Fail();
                return IntToHex(static_cast<uint64_t>(a.asInt()), static_cast<int>(sizeof(void*) * 2));
            }
            case 's': {
                if (a.kind() != FormatArg::Kind::Text && !a.fromVariant()) Fail();
                if (precision >= 0) return CharLeft(a.asText(), static_cast<size_t>(precision));
                return std::string(a.asText());
            }
            case 'f':
            case 'n':
            case 'm':
            case 'e':
            case 'g': {
                if (a.kind() != FormatArg::Kind::Float) Fail();
                return FloatSpec(type, a.asFloat(), precision);
            }
            default: Fail();
        }
    }

    std::string FloatSpec(char type, double x, int precision) const {
        if (std::isnan(x)) return "NAN";
        if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
        switch (type) {
            case 'e': return Scientific(x, precision < 0 ? 15 : precision, fs_);
            case 'g': return General(x, precision < 0 ? 15 : precision, fs_);
            // Two decimals when none are given, and at most 18.
            case 'f': return FixedDecimal(x, precision < 0 ? 2 : std::min(precision, 18), fs_.DecimalSeparator);
            case 'n':
                return FixedDecimal(x, precision < 0 ? 2 : std::min(precision, 18), fs_.DecimalSeparator,
                                    fs_.ThousandSeparator);
            default:  // 'm': Czech currency layout "1 234,50 Kč"
                return FixedDecimal(x, precision < 0 ? 2 : std::min(precision, 18), fs_.DecimalSeparator,
                                    fs_.ThousandSeparator) +
                       " " + fs_.CurrencyString;
        }
    }

    const FormatSettings& fs_;
    std::string_view fmt_;
    std::initializer_list<FormatArg> args_;
    size_t next_ = 0;
};

}  // namespace

std::string FixedDecimal(double x, int decimals, std::string_view decimalSeparator, std::string_view thousandSeparator) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    std::string ip, fp;
    DecimalDigits(x, decimals, ip, fp);
    // The sign is decided after rounding, from the digits that will be shown.
    std::string out = (x < 0 && !IsZeroDigits(ip, fp)) ? "-" : "";
    out += GroupThousands(ip, thousandSeparator);
    // Without decimals there is no separator either, so 2.5 at 0 gives "3".
    if (decimals > 0) {
        out.append(decimalSeparator);
        out += fp;
    }
    return out;
}

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
    return Formatter(InvariantFormatSettings(), fmt, args).Run();
}

std::string Format(const FormatSettings& settings, std::string_view fmt, std::initializer_list<FormatArg> args) {
    return Formatter(settings, fmt, args).Run();
}

}  // namespace plg
