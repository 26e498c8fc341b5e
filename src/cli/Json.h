// The little JSON the batch summaries need: a value tree read from text, and quoting for the
// writer. Strings are kept as the bytes they stand for (\u escapes become UTF-8).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class JsonValue {
public:
    enum class Kind { null, boolean, number, string, array, object };

    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    // The member of an object, or nullptr when this is no object or has no such member.
    const JsonValue* find(const std::string& name) const;
};

// Parses a whole JSON text; raises TextError "<what>: <reason> at byte N" when it is not one.
JsonValue parseJson(const std::string& text, const std::string& what);

// text as a JSON string literal, quotes included.
std::string jsonQuote(const std::string& text);
