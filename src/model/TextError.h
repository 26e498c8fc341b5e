// The system's own failures: one exception type carrying the user-facing message exactly.
#pragma once

#include <stdexcept>
#include <string>

class TextError : public std::runtime_error {
public:
    explicit TextError(const std::string& message) : std::runtime_error(message) {}
};
