#pragma once

#include <stdexcept>
#include <string>

namespace plg {

// Every failure of the plug-in is an exception carrying a UTF-8 text; the COM
// layer turns it into a failing HRESULT with the text as error information.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised for conversions the host platform reports as its own conversion
// errors ("'x' is not a valid integer value").
class ConvertError : public Error {
public:
    using Error::Error;
};

}  // namespace plg
