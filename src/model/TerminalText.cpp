/*
 * Rewrites bytes so that control characters and broken UTF-8 appear as visible text. Both public
 * functions go through appendEscaped, which walks the bytes once and asks printableUtf8Length
 * whenever it stands at a byte of 0x80 or more. A length of 0 means that this byte alone is
 * escaped and the walk goes on at the next one.
 */
#include "model/TerminalText.h"

#include <cstdio>

namespace {
// Length of the valid UTF-8 sequence of a printable character at bytes[i], or 0.
std::size_t printableUtf8Length(std::string_view bytes, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned code = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and above would pass 0x10FFFF, so
    // none of them counts as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 0x03 and gives 0x03 * 64 + 0x29
        // = 0xE9.
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool c1Control = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || c1Control || code > 0x10FFFF)
        return 0;
    return length;
}

void appendEscaped(std::string& out, std::string_view bytes, bool quoted)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F) {
            // Doubled so that a backslash followed by n in the file cannot be confused with the
            // escape for a line feed.
            if (c == '\\' || (quoted && c == '"'))
                out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (const std::size_t length = c >= 0x80 ? printableUtf8Length(bytes, i) : 0) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
        }
        ++i;
    }
}
} // namespace

std::string escapedForTerminal(std::string_view bytes)
{
    std::string out;
    appendEscaped(out, bytes, false);
    return out;
}

std::string quotedExcerpt(std::string_view bytes, std::size_t maxBytes)
{
    const bool cut = bytes.size() > maxBytes;
    std::string out = "\"";
    // The cut counts bytes, not characters, so a multi-byte character split by it shows its
    // leading bytes as \x escapes.
    appendEscaped(out, cut ? bytes.substr(0, maxBytes) : bytes, true);
    out += '"';
    if (cut)
        out += "...";
    return out;
}
