// Wrong use of kelmora-cli: every case exits with status 2 before any work, with the first line
// of its message as listed, and leaves the working folder as it was.
#include "CliProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Runs kelmora-cli once for each entry of a table and judges the run by its exit status, the first
// line of its err text, its empty output and the untouched working folder. The table is plain
// data, so a new refusal needs a new entry and no new code. One loop feeds each entry's arguments
// to a CliProcess, waits for it with finish() and then makes the checks. The runs share one
// working folder and one log folder, kept apart because the first has to stay empty.
struct UsageCase {
    // One element for each argument after the program name. An empty string is an argument of its
    // own, and an empty list runs the program bare.
    std::vector<std::string> args;
    // Compared whole but without its newline; later lines of the message are not compared.
    const char* firstLine;
};

// Out-of-range values sit just beyond a limit, such as 127 where 128 is the least and 101 where
// 100 is the most. Cases about a movie option's value pass --movie as well, otherwise the refusal
// for the missing --movie could come instead; the last two entries leave it out on purpose.
// Nothing here creates x.obj, a.obj or b.obj, so the arguments have to be refused before a file is
// opened.
const UsageCase usageCases[] = {
    // no command, an unknown command, bare subcommands that need something
    {{}, "Usage: kelmora-cli COMMAND [OPTIONS]"},
    {{"frobnicate"}, "kelmora-cli: unknown command \"frobnicate\""},
    {{"info"}, "kelmora-cli info: info needs an embryo file"},
    {{"render"}, "kelmora-cli render: render needs an embryo file"},
    {{"texture"}, "kelmora-cli texture: texture needs -o IMAGE"},
    {{"scene"}, "kelmora-cli scene: scene needs --foreground F.obj"},
    {{"batch"}, "kelmora-cli batch: give the seeds: --seeds A-B|A,B,C or --count N"},
    {{"batch-merge"}, "kelmora-cli batch-merge: give one folder DIR"},
    // missing values
    {{"grow", "--seed"}, "kelmora-cli grow: --seed needs a value"},
    {{"batch", "--seeds"}, "kelmora-cli batch: --seeds needs a value"},
    {{"render", "x.obj"}, "kelmora-cli render: render needs -o IMAGE"},
    // empty values where a path is wanted
    {{"grow", "--ancestor", ""}, "kelmora-cli grow: --ancestor wants a path, not \"\""},
    {{"grow", "--out", ""}, "kelmora-cli grow: --out wants a path, not \"\""},
    {{"grow", "--trace="}, "kelmora-cli grow: --trace wants a path, not \"\""},
    {{"render", "x.obj", "-o", ""}, "kelmora-cli render: -o wants a path, not \"\""},
    {{"texture", "-o", ""}, "kelmora-cli texture: -o wants a path, not \"\""},
    // wrong types
    {{"grow", "--seed", "12abc"},
     "kelmora-cli grow: --seed wants a whole number from -2147483648 to 2147483647, not \"12abc\""},
    {{"grow", "--cycles", "1,2,3"}, "kelmora-cli grow: --cycles wants six counts, not \"1,2,3\""},
    {{"grow", "--movie", "--frame-size", "640"}, "kelmora-cli grow: --frame-size wants WIDTHxHEIGHT, not \"640\""},
    {{"grow", "--movie", "--codec", "divx"},
     "kelmora-cli grow: --codec wants raw, mjpeg, mpeg4, ffv1 or h264, not \"divx\""},
    {{"render", "x.obj", "--size", "abc", "-o", "a.png"},
     "kelmora-cli render: --size wants a whole number from 128 to 2500, not \"abc\""},
    {{"render", "x.obj", "-o", "a.png", "--texture-method", "wavy"},
     "kelmora-cli render: --texture-method wants default|spherical|plane|cubical|cylindrical|environment, not "
     "\"wavy\""},
    // numbers out of range
    {{"grow", "--cycles", "1,2,3,4,5,10000"},
     "kelmora-cli grow: --cycles wants a whole number from 0 to 9999, not \"10000\""},
    {{"grow", "--threads", "0"}, "kelmora-cli grow: --threads wants a whole number from 1 to 1024, not \"0\""},
    {{"grow", "--movie", "--quality", "101"},
     "kelmora-cli grow: --quality wants a whole number from 0 to 100, not \"101\""},
    {{"render", "x.obj", "--size", "127", "-o", "a.png"},
     "kelmora-cli render: --size wants a whole number from 128 to 2500, not \"127\""},
    {{"batch", "--count", "0"}, "kelmora-cli batch: --count wants a whole number from 1 to 32768, not \"0\""},
    // unknown options, values given to flags, extra arguments
    {{"grow", "--frobnicate"}, "kelmora-cli grow: unknown argument \"--frobnicate\""},
    {{"grow", "--quiet=yes"}, "kelmora-cli grow: --quiet takes no value"},
    {{"info", "--size", "3"}, "kelmora-cli info: unknown option --size"},
    {{"info", "a.obj", "b.obj"}, "kelmora-cli info: info takes one file"},
    // movie options without --movie
    {{"grow", "--codec", "raw"},
     "kelmora-cli grow: --codec, --quality, --frame-size and --movie-threads go with --movie"},
    {{"grow", "--frame-size", "64x64"},
     "kelmora-cli grow: --codec, --quality, --frame-size and --movie-threads go with --movie"},
};
} // namespace

TEST(CliUsageErrors, ExitTwoWithTheirFirstLineAndTouchNothing)
{
    // Named for this process: other builds on the machine may run the same test at once.
    const std::string id = std::to_string(getpid());
    const fs::path work = fs::path(::testing::TempDir()) / ("usage_errors_work." + id);
    // The logs go beside the working folder, not into it, since anything inside would fail the
    // emptiness check.
    const fs::path logs = fs::path(::testing::TempDir()) / ("usage_errors_logs." + id);
    // Process ids come round again, so a folder left by an interrupted run may have this name; its
    // files would fail the first case. Removing a folder that does not exist is no error.
    fs::remove_all(work);
    fs::create_directories(work);
    for (const UsageCase& c : usageCases) {
        std::string shown;
        // The quotes keep empty arguments visible in a failure: grow, --out and an empty value
        // show as 'grow' '--out' ''.
        for (const std::string& arg : c.args)
            shown += " '" + arg + "'";
        CliProcess cli(c.args, logs, work);
        const CliFinished run = cli.finish();
        EXPECT_EQ(2, run.status) << shown;
        // Without a newline find() gives npos and substr() then takes the whole text, so a
        // one-line message without an ending still compares.
        EXPECT_EQ(c.firstLine, run.err.substr(0, run.err.find('\n'))) << shown;
        EXPECT_EQ("", run.out) << shown;
        // The folder is not emptied between cases, so a file left by one case fails the later ones
        // too; the first failure names the culprit.
        EXPECT_TRUE(fs::is_empty(work)) << shown;
    }
    fs::remove_all(work);
    fs::remove_all(logs);
}
