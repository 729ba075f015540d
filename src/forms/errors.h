#pragma once
// Errors raised by the form runtime. A handler does not catch them: the error
// ends the handler at the failing step and the event boundary reports it.
#include <stdexcept>
#include <string>

namespace forms {

class RuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A 16-bit result out of range, or a float that does not fit a 16-bit integer.
class OverflowError : public RuntimeError {
public:
    OverflowError() : RuntimeError("overflow") {}
};

// An index outside a collection or a table.
class SubscriptError : public RuntimeError {
public:
    explicit SubscriptError(const std::string& what = "subscript out of range") : RuntimeError(what) {}
};

}  // namespace forms
