/*
 * Reads JSON text into a tree of JsonValue and quotes strings for writing. parseJson runs a
 * recursive descent parser with a single position, at_, that only moves forward: parseValue looks
 * at the next character, picks the kind of value and calls itself for members and items. The first
 * error raises TextError with the position reached, so a caller gets a whole tree or none.
 * jsonQuote is the counterpart of parseString: what it escapes, parseString turns back into the
 * same bytes.
 */
#include "Json.h"

#include "model/TextError.h"

#include <cstdio>
#include <cstdlib>

const JsonValue* JsonValue::find(const std::string& name) const
{
    if (kind != Kind::object)
        return nullptr;
    const auto member = members.find(name);
    // The pointer leads into this object's own map, so it must not be used after the object is
    // gone.
    return member == members.end() ? nullptr : &member->second;
}

namespace {
// Summaries nest three levels; a deeper text is no summary, and the bound keeps the recursion
// small for any input.
constexpr int maximumDepth = 32;

class JsonParser {
public:
    JsonParser(const std::string& text, const std::string& what) : text_(text), what_(what) {}

    JsonValue document()
    {
        JsonValue value = parseValue(0);
        skipBlanks();
        // Only blanks may follow the value: "{} x" fails at byte 3, counted from 0.
        if (at_ != text_.size())
            fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& reason) const
    {
        throw TextError(what_ + ": " + reason + " at byte " + std::to_string(at_));
    }

    void skipBlanks()
    {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool take(char c)
    {
        // Blanks are skipped even when the answer is false, so a failed take may still move at_,
        // though only over blanks.
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c)
    {
        if (!take(c))
            fail(std::string("expected '") + c + "'");
    }

    bool takeWord(const char* word)
    {
        const std::string w(word);
        // Near the end of the text compare sees fewer characters and reports a difference, so no
        // length check is needed. What follows the word is left to the caller: "truex" reads as
        // true and then fails at the x.
        if (text_.compare(at_, w.size(), w) != 0)
            return false;
        at_ += w.size();
        return true;
    }

    JsonValue parseValue(int depth)
    {
        // The outermost value has depth 0, so a value at depth 32 is still read and one at depth
        // 33 fails.
        if (depth > maximumDepth)
            fail("nested too deeply");
        skipBlanks();
        if (at_ == text_.size())
            fail("unexpected end");
        JsonValue value;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            value.kind = JsonValue::Kind::object;
            // The empty object is settled here because the loop demands a member name after the
            // brace and after each comma; {"a":1,} therefore fails.
            if (take('}'))
                return value;
            do {
                skipBlanks();
                if (at_ == text_.size() || text_[at_] != '"')
                    fail("expected a member name");
                std::string name = parseString();
                expect(':');
                // A repeated name replaces the earlier value: {"a":1,"a":2} keeps 2.
                value.members[name] = parseValue(depth + 1);
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++at_;
            value.kind = JsonValue::Kind::array;
            if (take(']'))
                return value;
            do
                value.items.push_back(parseValue(depth + 1));
            while (take(','));
            expect(']');
        } else if (c == '"') {
            value.kind = JsonValue::Kind::string;
            value.text = parseString();
        } else if (takeWord("true")) {
            value.kind = JsonValue::Kind::boolean;
            value.boolean = true;
        } else if (takeWord("false")) {
            value.kind = JsonValue::Kind::boolean;
        } else if (takeWord("null")) {
            value.kind = JsonValue::Kind::null;
        } else {
            // Whatever starts no other kind is tried as a number, so a stray character is reported
            // by parseNumber as "expected a value".
            value.kind = JsonValue::Kind::number;
            value.number = parseNumber();
        }
        return value;
    }

    double parseNumber()
    {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        // Steps over a run of digits and tells whether there was at least one.
        auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            return at_ > from;
        };
        if (!digits())
            fail("expected a value");
        // The comma expression steps over the point before looking for digits, so "1." fails and
        // "1.5" passes.
        if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits()))
            fail("expected digits after '.'");
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            if (!digits())
                fail("expected an exponent");
        }
        // strtod gets only the characters checked above, since it accepts more than JSON does: of
        // "0x10" it sees "0", and the caller then fails at the x.
        return std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
    }

    unsigned parseHex4()
    {
        // at_ never passes the end of the text, so this subtraction cannot wrap around.
        if (text_.size() - at_ < 4)
            fail("short \\u escape");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            // Each digit shifts the earlier ones up by four bits: 00e9 grows through 0, 0 and 0xe
            // to 0xe9.
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= static_cast<unsigned>(h - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return code;
    }

    static void appendUtf8(std::string& out, unsigned code)
    {
        // The ranges follow the number of bytes UTF-8 needs: 0xE9 takes two, C3 A9. The four-byte
        // form is reached only through a surrogate pair, because four hex digits end at 0xFFFF.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string parseString()
    {
        // Callers have already seen the opening quote at at_, so it is skipped unchecked.
        ++at_;
        std::string out;
        while (true) {
            if (at_ == text_.size())
                fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"')
                return out;
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // UTF-8 text would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ == text_.size())
                fail("unterminated string");
            const char e = text_[at_++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = parseHex4();
                if (code >= 0xD800 && code < 0xDC00) {
                    if (!takeWord("\\u"))
                        fail("lone surrogate");
                    const unsigned low = parseHex4();
                    if (low < 0xDC00 || low >= 0xE000)
                        fail("lone surrogate");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code < 0xE000) {
                    fail("lone surrogate");
                }
                appendUtf8(out, code);
                break;
            }
            default:
                fail("bad escape");
            }
        }
    }

    // Both are references, so the parser must not outlive its arguments; parseJson uses it within
    // a single expression.
    const std::string& text_;
    const std::string& what_;
    std::size_t at_ = 0;
};
} // namespace

JsonValue parseJson(const std::string& text, const std::string& what)
{
    return JsonParser(text, what).document();
}

std::string jsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}
