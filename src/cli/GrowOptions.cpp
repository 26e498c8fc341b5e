/*
 * Turns the arguments of the grow command into a GrowOptions and holds its usage text.
 * parseGrowOptions walks the arguments once, storing each value as it is checked, and looks at
 * combinations of options only after the last one. Bad input raises UsageError, which growCommand
 * answers with the message and the usage text.
 */
#include "GrowOptions.h"

#include "Arguments.h"
#include "UsageError.h"

#include <climits>
#include <sstream>

// The defaults, codec names and limits here are plain text, so a change to the parser or to the
// default options has to be repeated by hand.
const char* const growUsage =
    "Usage: kelmora-cli grow [--seed N|random] [--cycles T,I,H,HI,S,SI] [--ancestor FILE.obj]\n"
    "                        [--out DIR] [--trace FILE] [--threads N] [--reference-kernel]\n"
    "                        [--profile] [--quiet]\n"
    "                        [--movie [--codec raw|mjpeg|mpeg4|ffv1|h264] [--quality Q] [--frame-size WxH]\n"
    "                                [--movie-threads N]]\n"
    "\n"
    "Grows one embryo and writes embryo.<seed>.obj (and embryo.<seed>.avi with --movie).\n"
    "  --seed N|random   the random seed (default: random, drawn from the clock)\n"
    "  --cycles LIST     cycles of threshold growth, interaction growth, hydro PCD, hydro\n"
    "                    interaction PCD, shrinkage PCD and shrinkage interaction PCD\n"
    "                    (default 12,6,3,3,4,4: an embryo of mostly 1000 to 2500 cells,\n"
    "                    grown in under a second to 20 seconds, by the embryo and the cores)\n"
    "  --ancestor FILE   grow from an embryo file instead of the built-in icosahedron\n"
    "  --out DIR         write the files into DIR (default: the program's embryos/ and movies/)\n"
    "  --trace FILE      one line per growth step: frame, cells, triangles, position and\n"
    "                    channel hashes\n"
    "  --threads N       cores for the force steps (default: all, less the movie's rendering\n"
    "                    processes and its writer; also KELMORA_THREADS)\n"
    "  --reference-kernel  the literal force steps: the pair loop, then cell after cell on one\n"
    "                    thread (also KELMORA_KERNEL=reference)\n"
    "  --profile         print the time spent per kind of operation on stderr at the end\n"
    "  --quiet           no progress on stderr\n"
    "  --movie           record the growth as an AVI movie, one frame per step\n"
    "  --codec C         the movie's compression: raw, mjpeg (default), mpeg4, ffv1 or h264\n"
    "  --quality Q       1 (smallest file) to 100 (best picture); 0 the codec's default\n"
    "  --frame-size WxH  frame size in pixels, rounded down to multiples of 4 (default 640x480)\n"
    "  --movie-threads N threads rendering movie frames beside the growth (default: automatic;\n"
    "                    also KELMORA_MOVIE_THREADS); 0 renders each frame on the growth's thread\n";

namespace {
// Splits at commas and demands exactly six counts, each from 0 to 9999.
std::array<int, 6> parseCycles(const std::string& text)
{
    std::array<int, 6> cycles{};
    std::stringstream list(text);
    std::string item;
    std::size_t n = 0;
    while (std::getline(list, item, ',')) {
        // Tested before the write, so a seventh item raises the error instead of landing past the
        // end of the array.
        if (n == cycles.size())
            throw UsageError("--cycles wants six counts, not \"" + text + "\"");
        // The progress texts hold cycle numbers of at most four digits.
        cycles[n++] = static_cast<int>(parseInteger(item, "--cycles", 0, 9999));
    }
    // getline yields no item after a final comma, so "1,2,3,4,5,6," also counts six and needs the
    // second test. An empty text has already failed the first one, so back is not called on it.
    if (n != cycles.size() || text.back() == ',')
        throw UsageError("--cycles wants six counts, not \"" + text + "\"");
    return cycles;
}

// Both sides must lie between 4 and 4096. They are stored as given; the rounding to multiples of 4
// that the usage text mentions does not happen here.
void parseFrameSize(const std::string& text, GrowOptions& options)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        throw UsageError("--frame-size wants WIDTHxHEIGHT, not \"" + text + "\"");
    options.frameWidth = static_cast<int>(parseInteger(text.substr(0, x), "--frame-size", 4, 4096));
    options.frameHeight = static_cast<int>(parseInteger(text.substr(x + 1), "--frame-size", 4, 4096));
}
} // namespace

// Returns false when help is asked for, which ends the parse at once, so later arguments go
// unchecked and options may be partly filled. When an option with a value is repeated, the last
// one wins.
bool parseGrowOptions(const std::vector<std::string>& args, GrowOptions& options)
{
    Arguments in(args);
    bool movieOption = false;
    while (!in.done()) {
        const std::string arg = in.next();
        if (arg == "--help" || arg == "-h") {
            return false;
        } else if (arg == "--seed") {
            const std::string value = in.value(arg);
            // Assigned for each --seed, so a number after an earlier "random" switches the random
            // draw off again.
            options.randomSeed = (value == "random");
            if (!options.randomSeed)
                options.seed = static_cast<int>(parseInteger(value, arg, INT_MIN, INT_MAX));
        } else if (arg == "--cycles") {
            options.cycles = parseCycles(in.value(arg));
        } else if (arg == "--ancestor") {
            options.ancestor = in.pathValue(arg);
        } else if (arg == "--out") {
            options.outDir = in.pathValue(arg);
        } else if (arg == "--trace") {
            options.tracePath = in.pathValue(arg);
        } else if (arg == "--threads") {
            // The range starts at 1 because grow treats a count of 0 as its own case, in which it
            // asks for the environment's warning.
            options.threads = static_cast<int>(parseInteger(in.value(arg), arg, 1, 1024));
        } else if (arg == "--reference-kernel") {
            options.referenceKernel = true;
        } else if (arg == "--profile") {
            options.profile = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--movie") {
            options.movie = true;
        } else if (arg == "--codec") {
            options.codec = in.value(arg);
            // The names are checked here so that a misspelt codec fails as a usage error, before
            // any folder or file is made.
            if (options.codec != "raw" && options.codec != "mjpeg" && options.codec != "mpeg4" &&
                options.codec != "ffv1" && options.codec != "h264")
                throw UsageError("--codec wants raw, mjpeg, mpeg4, ffv1 or h264, not \"" + options.codec + "\"");
            // Only noted for now, since --movie may still follow.
            movieOption = true;
        } else if (arg == "--quality") {
            options.quality = static_cast<int>(parseInteger(in.value(arg), arg, 0, 100));
            movieOption = true;
        } else if (arg == "--movie-threads") {
            // Unlike --threads, 0 is a valid choice: it renders each frame on the growth's own
            // thread.
            options.movieThreads = static_cast<int>(parseInteger(in.value(arg), arg, 0, 64));
            movieOption = true;
        } else if (arg == "--frame-size") {
            parseFrameSize(in.value(arg), options);
            movieOption = true;
        } else {
            throw UsageError("unknown argument \"" + arg + "\"");
        }
        // Flags such as --quiet do not fetch a value, so one attached to them is still pending
        // here and is refused rather than silently dropped.
        if (in.hasInlineValue())
            throw UsageError(arg + " takes no value");
    }
    // Checked after the loop so that order does not matter: "--codec raw --movie" passes, while
    // "--codec raw" alone is refused.
    if (movieOption && !options.movie)
        throw UsageError("--codec, --quality, --frame-size and --movie-threads go with --movie");
    return true;
}
