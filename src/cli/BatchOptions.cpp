/*
 * Splits one command line between the batch and the grow processes it will start. A single pass
 * takes the batch's own options and collects everything else, in order, for grow's parser, which
 * runs once here so that a mistake is found before any process starts. The shard default and the
 * checks for options that exclude each other come after the pass, since options may stand in any
 * order.
 */
#include "BatchOptions.h"

#include "Arguments.h"
#include "UsageError.h"

// The extern declaration in the header gives this constant external linkage; without that include
// it would be private to this file.
const char* const batchUsage =
    "Usage: kelmora-cli batch (--seeds A-B|A,B,C | --count N) [--jobs J] [--shard I/N] [--resume]\n"
    "                         [--cycles T,I,H,HI,S,SI] [--ancestor FILE.obj] [--out DIR]\n"
    "                         [--threads N] [--reference-kernel] [--quiet]\n"
    "                         [--movie [--codec C] [--quality Q] [--frame-size WxH] [--movie-threads N]]\n"
    "\n"
    "Grows one embryo per seed, each exactly as 'kelmora-cli grow --seed S' with the same options\n"
    "would, several at once, and keeps a summary of the batch in batch.json beside the embryo files.\n"
    "  --seeds LIST      the seeds: a range A-B, a list A,B,C, or both (1-10,20,30-32); no seed twice\n"
    "  --count N         N distinct seeds drawn from the clock, as Random Seed draws one (printed)\n"
    "  --jobs J          embryos grown at once, each in its own process with its share of the\n"
    "                    cores (default: 8, at most the cores this process may use)\n"
    "  --shard I/N       grow only seeds I, I+N, I+2N, ... of the list and keep the summary in\n"
    "                    batch.<I>.json (default in a Slurm job array numbered 0 to N-1: the\n"
    "                    task's index and the array's size); 'kelmora-cli batch-merge DIR'\n"
    "                    joins the shards' summaries\n"
    "  --resume          keep the embryos the summary lists as done whose files are complete,\n"
    "                    and grow the rest; without --seeds the summary's seeds are grown\n"
    "  --threads N       cores for the force steps of each embryo (default: its share)\n"
    "  --quiet           no progress line on stderr\n"
    "The other options are grow's (see 'kelmora-cli grow --help'); --seed, --trace and --profile\n"
    "belong to single embryos and are not taken. Exit status 1 when any embryo failed.\n";

namespace {
// Grow options that name one embryo's own output, so a batch cannot pass them to all.
bool singleEmbryoOption(const std::string& name)
{
    return name == "--seed" || name == "--trace" || name == "--profile";
}
} // namespace

bool parseBatchOptions(const std::vector<std::string>& args, BatchOptions& options,
                       const std::function<const char*(const char*)>& getenv)
{
    bool seedsGiven = false;
    bool shardGiven = false;
    // Batch's own options are taken wherever they stand; everything else, in its order, is
    // grow's and is checked by grow's parser.
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Each argument gets a reader of its own, used only to split "--name=value". The walk
        // itself goes by i, so that unknown arguments can be passed on unsplit.
        Arguments one({args[i]});
        const std::string arg = one.next();
        // Takes the text after the equals sign if there is one, otherwise the next argument,
        // moving i past it so that the loop does not read it again as an option. For "--jobs 4" it
        // returns "4"; a final "--jobs" is a usage error.
        const auto value = [&]() -> std::string {
            if (one.hasInlineValue())
                return one.value(arg);
            if (i + 1 == args.size())
                throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            return false;
        } else if (arg == "--seeds") {
            // A repeated --seeds replaces the earlier list and does not extend it.
            options.seeds = parseSeedList(value());
            seedsGiven = true;
        } else if (arg == "--count") {
            // Clock seeds are 0 to 32767, so no more than 32768 of them are distinct.
            options.count = static_cast<int>(parseInteger(value(), arg, 1, 32768));
        } else if (arg == "--jobs") {
            options.jobs = static_cast<int>(parseInteger(value(), arg, 1, 1024));
        } else if (arg == "--shard") {
            options.shard = parseShard(value());
            shardGiven = true;
        } else if (arg == "--resume") {
            // Without this check "--resume=no" would quietly turn resuming on.
            if (one.hasInlineValue())
                throw UsageError(arg + " takes no value");
            options.resume = true;
        } else if (singleEmbryoOption(arg)) {
            throw UsageError(arg + " is an option of single embryos; batch does not take it");
        } else {
            // arg has lost any "=value", so "--threads 4" and "--threads=4" both count. The flag
            // makes growArguments leave out the share of cores it would add.
            options.threadsGiven = options.threadsGiven || arg == "--threads";
            // The whole argument is kept, equals sign included. A separate value such as the 4
            // after "--threads" arrives here on the next round and so stays right behind its
            // option.
            options.growArgs.push_back(args[i]);
        }
    }
    if (!parseGrowOptions(options.growArgs, options.grow))
        return false;
    // The environment is consulted only without --shard, so an explicit shard works inside a Slurm
    // array whose numbering would be refused.
    if (!shardGiven)
        options.shard = shardFromEnvironment(getenv);
    if (seedsGiven && options.count > 0)
        throw UsageError("give --seeds or --count, not both");
    // A resume may go without seeds because planEntries then takes them from the summary.
    if (!seedsGiven && options.count == 0 && !options.resume)
        throw UsageError("give the seeds: --seeds A-B|A,B,C or --count N");
    if (options.count > 0 && options.resume)
        throw UsageError("--count draws new seeds, so there is nothing to resume; give --resume "
                         "alone (the summary's seeds) or with --seeds");
    // Each task of an array would draw its own seeds from the clock: the shards would not
    // share one list.
    if (options.count > 0 && options.shard.count > 1)
        throw UsageError("--count cannot be split in shards; draw the seeds once and give them "
                         "with --seeds");
    return true;
}
