#pragma once

// A small value type for host values: Empty, Null, bool, integer, float,
// text and date-time. Conversions follow the host platform: Null and Empty
// read as 0 or "", booleans as -1/0.

#include <cstdint>
#include <string>
#include <variant>

#include "base/plgDateTime.h"

namespace plg {

enum class VarType { Empty, Null, Bool, Int, Float, Text, DateTime };

class Variant {
public:
    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(int v) : value_(static_cast<int64_t>(v)) {}
    Variant(long v) : value_(static_cast<int64_t>(v)) {}
    Variant(long long v) : value_(static_cast<int64_t>(v)) {}
    Variant(unsigned v) : value_(static_cast<int64_t>(v)) {}
    Variant(double v) : value_(v) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(std::string_view v) : value_(std::string(v)) {}

    static Variant Null();
    static Variant FromDateTime(TDateTime value);

    VarType Type() const;
    bool IsEmpty() const { return Type() == VarType::Empty; }
    bool IsNull() const { return Type() == VarType::Null; }
    bool IsNullOrEmpty() const { return IsEmpty() || IsNull(); }
    bool IsNumeric() const;

    // Null/Empty read as "", 0, 0.0, false. Impossible conversions throw
    // plg::ConvertError "Could not convert variant of type (X) into type (Y)".
    std::string AsString() const&;
    // A value about to go away hands its text over instead of copying it.
    std::string AsString() &&;
    // The text a Text value holds, read in place; nullptr for the other kinds.
    const std::string* IfText() const { return std::get_if<std::string>(&value_); }
    // An integer is read in place; the other kinds convert out of line.
    int32_t AsInteger() const {
        const int64_t* n = std::get_if<int64_t>(&value_);
        return n && *n >= INT32_MIN && *n <= INT32_MAX ? static_cast<int32_t>(*n) : ConvertToInteger();
    }
    int64_t AsInt64() const {
        const int64_t* n = std::get_if<int64_t>(&value_);
        return n ? *n : ConvertToInt64();
    }
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;

    // Name of the kind as the host platform reports it ("Null", "String", ...).
    std::string TypeName() const;

    // Same kind and value; numbers of different kinds compare by value.
    bool operator==(const Variant& other) const;

private:
    int32_t ConvertToInteger() const;
    int64_t ConvertToInt64() const;

    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    struct DateTag {
        double value;
        bool operator==(const DateTag&) const = default;
    };
    using Storage = std::variant<std::monostate, NullTag, bool, int64_t, double, std::string, DateTag>;
    Storage value_;
};

std::string VarTypeName(VarType type);

}  // namespace plg
