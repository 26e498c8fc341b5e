/*
 * Reads the argument list front to back with one index that next() and value() both advance, so
 * value() belongs right after the next() that returned its option. Text after an equals sign waits
 * in inlineValue_ and is handed out before the list is touched.
 */
#include "Arguments.h"

#include "UsageError.h"

#include <cerrno>
#include <cstdlib>

std::string Arguments::next()
{
    std::string arg = args_[index_++];
    inlineValue_ = PendingValue();
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
        inlineValue_ = PendingValue{true, arg.substr(equals + 1)};
        arg.resize(equals);
    }
    return arg;
}

std::string Arguments::value(const std::string& option)
{
    if (inlineValue_.has_value) {
        inlineValue_.has_value = false;
        return inlineValue_.text;
    }
    if (done())
        throw UsageError(option + " needs a value");
    return args_[index_++];
}

std::string Arguments::pathValue(const std::string& option)
{
    std::string path = value(option);
    if (path.empty())
        throw UsageError(option + " wants a path, not \"\"");
    return path;
}

long parseInteger(const std::string& text, const std::string& option, long low, long high)
{
    char* end = nullptr;
    // strtol reports overflow through errno and never resets it, so an old ERANGE would reject a
    // good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high)
        throw UsageError(option + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                         ", not \"" + text + "\"");
    return value;
}
