/*
 * Turns a tagged value into text, integers, floating point, booleans or dates, and compares two
 * such values. Type() maps the active alternative of value_ to a VarType, and the conversions
 * choose their branch by that kind. AsInteger and AsInt64 in the header read an in-range integer
 * in place and come here for the rest; ConvertToInteger goes through AsInt64, while AsDateTime and
 * part of AsBoolean go through AsFloat. Empty and Null convert to zero, false or "" without an
 * error. Text that cannot be read as the wanted kind ends in CannotConvert, which throws.
 */
#include "base/plgVariant.h"

#include <charconv>
#include <cmath>

#include "base/plgError.h"
#include "base/plgText.h"

namespace plg {

namespace {

[[noreturn]] void CannotConvert(VarType from, VarType to) {
    throw ConvertError("Could not convert variant of type (" + VarTypeName(from) + ") into type (" + VarTypeName(to) +
                       ")");
}

// Shortest text that reads back as the same double, with "." as separator.
std::string FloatText(double v) {
    // Whole values print as plain digits, so 42.0 gives "42". The 1e15 bound keeps the cast well
    // inside int64_t, and infinities and NaN fail the test too.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
    char buf[64];
    // to_chars writes no terminating zero, so the string is built from the pointer range.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundBankers(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

}  // namespace

std::string VarTypeName(VarType type) {
    switch (type) {
        case VarType::Empty: return "Empty";
        case VarType::Null: return "Null";
        case VarType::Bool: return "Boolean";
        case VarType::Int: return "Int64";
        case VarType::Float: return "Double";
        case VarType::Text: return "String";
        case VarType::DateTime: return "Date";
    }
    return "Unknown";
}

// A default Variant is Empty, so Null needs its own tag; the two are different kinds and compare
// unequal.
Variant Variant::Null() {
    Variant v;
    v.value_ = NullTag{};
    return v;
}

Variant Variant::FromDateTime(TDateTime value) {
    Variant v;
    // The wrapper keeps a date apart from a plain double, which would make the value a Float.
    v.value_ = DateTag{value};
    return v;
}

VarType Variant::Type() const {
    // These numbers are positions in Storage, so reordering or inserting an alternative there
    // means renumbering here.
    switch (value_.index()) {
        case 0: return VarType::Empty;
        case 1: return VarType::Null;
        case 2: return VarType::Bool;
        case 3: return VarType::Int;
        case 4: return VarType::Float;
        case 5: return VarType::Text;
        default: return VarType::DateTime;
    }
}

std::string Variant::TypeName() const { return VarTypeName(Type()); }

// Booleans count as numbers but dates do not, which decides what operator== may compare across
// kinds.
bool Variant::IsNumeric() const {
    const VarType t = Type();
    return t == VarType::Int || t == VarType::Float || t == VarType::Bool;
}

std::string Variant::AsString() && {
    if (auto* text = std::get_if<std::string>(&value_)) return std::move(*text);
    // The const lvalue picks the copying overload, so this does not call itself.
    return static_cast<const Variant&>(*this).AsString();
}

std::string Variant::AsString() const& {
    switch (Type()) {
        case VarType::Empty:
        case VarType::Null: return "";
        case VarType::Bool: return std::get<bool>(value_) ? "True" : "False";
        case VarType::Int: return IntToStr(std::get<int64_t>(value_));
        case VarType::Float: return FloatText(std::get<double>(value_));
        case VarType::Text: return std::get<std::string>(value_);
        case VarType::DateTime: {
            const double d = std::get<DateTag>(value_).value;
            // The fraction is the time of day and the whole part the day: 45000.5 prints both,
            // 0.25 only the time, and 0 only the date.
            const bool hasTime = d != std::trunc(d);
            const bool hasDate = std::trunc(d) != 0;
            if (hasDate && hasTime) return FormatDateTime("d.m.yyyy h:nn:ss", d);
            if (hasTime) return FormatDateTime("h:nn:ss", d);
            return FormatDateTime("d.m.yyyy", d);
        }
    }
    return "";
}

int64_t Variant::ConvertToInt64() const {
    switch (Type()) {
        case VarType::Empty:
        case VarType::Null: return 0;
        case VarType::Bool: return std::get<bool>(value_) ? -1 : 0;
        case VarType::Int: return std::get<int64_t>(value_);
        case VarType::Float: return RoundBankers(std::get<double>(value_));
        case VarType::DateTime: return RoundBankers(std::get<DateTag>(value_).value);
        case VarType::Text: {
            const std::string& s = std::get<std::string>(value_);
            int64_t v = 0;
            // Whole numbers are tried first because a double cannot hold every int64_t:
            // 9007199254740993 would lose its last digit. "2.5" fails here and is then rounded to
            // 2.
            if (TryStrToInt64(Trim(s), v)) return v;
            double f = 0;
            if (TryStrToFloat(s, f)) return RoundBankers(f);
            CannotConvert(VarType::Text, VarType::Int);
        }
    }
    return 0;
}

int32_t Variant::ConvertToInteger() const {
    // An Int outside 32 bits, such as 2147483648, also arrives here from AsInteger and ends in the
    // overflow error.
    const int64_t v = AsInt64();
    if (v < INT32_MIN || v > INT32_MAX) throw ConvertError("Overflow while converting variant of type (" + TypeName() + ") into type (Integer)");
    return static_cast<int32_t>(v);
}

double Variant::AsFloat() const {
    switch (Type()) {
        case VarType::Empty:
        case VarType::Null: return 0;
        case VarType::Bool: return std::get<bool>(value_) ? -1 : 0;
        case VarType::Int: return static_cast<double>(std::get<int64_t>(value_));
        case VarType::Float: return std::get<double>(value_);
        case VarType::DateTime: return std::get<DateTag>(value_).value;
        case VarType::Text: {
            double f = 0;
            if (TryStrToFloat(std::get<std::string>(value_), f)) return f;
            CannotConvert(VarType::Text, VarType::Float);
        }
    }
    return 0;
}

bool Variant::AsBoolean() const {
    switch (Type()) {
        case VarType::Empty:
        case VarType::Null: return false;
        case VarType::Bool: return std::get<bool>(value_);
        case VarType::Text: {
            const std::string s = Trim(std::get<std::string>(value_));
            if (SameText(s, "True")) return true;
            if (SameText(s, "False")) return false;
            double f = 0;
            if (TryStrToFloat(s, f)) return f != 0;
            CannotConvert(VarType::Text, VarType::Bool);
        }
        default: return AsFloat() != 0;
    }
}

TDateTime Variant::AsDateTime() const {
    // Checked first because AsFloat would accept numeric text such as "1.5" as a date.
    if (Type() == VarType::Text) CannotConvert(VarType::Text, VarType::DateTime);
    return AsFloat();
}

bool Variant::operator==(const Variant& other) const {
    // Only differing numeric kinds are compared as doubles. True reads as -1, so it equals -1 and
    // not 1; two integers fall through to the exact comparison below.
    if (IsNumeric() && other.IsNumeric() && Type() != other.Type()) return AsFloat() == other.AsFloat();
    return value_ == other.value_;
}

}  // namespace plg
