// Bytes from a file made safe to show on a terminal: a crafted file must not be able to send
// escape sequences (retitle the window, move the cursor) through an error message or `info`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes with every control character, DEL, C1 control and byte that is not part of valid
// UTF-8 written as an escape (\n, \r, \t, \\, \xHH); printable text, UTF-8 included, unchanged.
std::string escapedForTerminal(std::string_view bytes);

// An excerpt of file bytes for a message: escaped as above, in double quotes (a quote inside is
// written \"), cut after maxBytes bytes of the original with "..." after the closing quote.
std::string quotedExcerpt(std::string_view bytes, std::size_t maxBytes = 40);
