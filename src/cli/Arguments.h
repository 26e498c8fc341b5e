// Walks the arguments of a subcommand: options with values ("--out DIR" or "--out=DIR"),
// flags and positional arguments.
#pragma once

#include <string>
#include <vector>

class Arguments {
public:
    explicit Arguments(std::vector<std::string> args) : args_(std::move(args)) {}

    bool done() const { return index_ >= args_.size(); }
    // The next argument; for "--name=value" only "--name", the value kept for value().
    std::string next();
    // The value of the option just taken by next().
    std::string value(const std::string& option);
    // The value of an option that names a file or folder: an empty one is a usage error, for
    // it would quietly mean "here" or "nothing" instead.
    std::string pathValue(const std::string& option);
    // True when the option just taken carried "=value", which a flag must not.
    bool hasInlineValue() const { return inlineValue_.has_value; }

private:
    struct PendingValue {
        bool has_value = false;
        std::string text;
    };
    std::vector<std::string> args_;
    std::size_t index_ = 0;
    PendingValue inlineValue_;
};

// Parses a whole decimal integer within [low, high]; raises UsageError naming the option.
long parseInteger(const std::string& text, const std::string& option, long low, long high);
