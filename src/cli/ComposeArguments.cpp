/*
 * Converts option texts into values for composing textures and scenes, raising UsageError with the
 * option's name on bad input, and prints composition progress.
 */
#include "ComposeArguments.h"

#include "Arguments.h"
#include "UsageError.h"

#include <climits>
#include <cstdio>
#include <iostream>
#include <unistd.h>

// Negative values wrap modulo 2 to the 32nd, so -1 and 4294967295 give the same state.
uint32_t parseSeed(const std::string& text, const std::string& option)
{
    return static_cast<uint32_t>(parseInteger(text, option, INT_MIN, UINT32_MAX));
}

void parseTextureSize(const std::string& text, const std::string& option, int& width, int& height)
{
    // The first x splits the text: 256x128 gives width 256 and height 128.
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        throw UsageError(option + " wants WIDTHxHEIGHT, not \"" + text + "\"");
    width = static_cast<int>(parseInteger(text.substr(0, x), option, 16, 1024));
    height = static_cast<int>(parseInteger(text.substr(x + 1), option, 16, 1024));
}

// Built from the same table of names on each call, so a method added there shows up in the error
// messages too.
std::string textureMethodChoices()
{
    std::string choices;
    for (const auto& entry : textureMethodNames())
        choices += (choices.empty() ? "" : "|") + entry.second;
    return choices;
}

TextureMethod parseTextureMethod(const std::string& text, const std::string& option)
{
    if (const std::optional<TextureMethod> method = textureMethodNamed(text))
        return *method;
    throw UsageError(option + " wants " + textureMethodChoices() + ", not \"" + text + "\"");
}

CliCompositionProgress::CliCompositionProgress(bool quiet)
    : show_(!quiet && isatty(STDERR_FILENO)), start_(std::chrono::steady_clock::now())
{
}

// Restarts the count for a new composition; the elapsed time still runs from construction.
void CliCompositionProgress::begin(const std::string& text, int steps)
{
    text_ = text;
    steps_ = steps;
    done_ = 0;
}

void CliCompositionProgress::step()
{
    // Counted even when nothing is shown.
    ++done_;
    if (!show_)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    char line[64];
    std::snprintf(line, sizeof line, "[%7.1f s] ", seconds);
    std::cerr << line << text_ << " " << done_ << "/" << steps_ << std::endl;
}
