// kelmora-cli batch: grows many embryos, several at once, each in a grow process of its own,
// and keeps their summary up to date; kelmora-cli batch-merge joins the summaries of shards.
#include "BatchOptions.h"
#include "BatchProgress.h"
#include "BatchSummary.h"
#include "CliOutputFolders.h"
#include "GrowthProcesses.h"
#include "Subcommands.h"
#include "UsageError.h"

#include "model/EmbryoFileHeader.h"
#include "model/TextError.h"
#include "runs/OutputNames.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sched.h>
#include <set>

namespace fs = std::filesystem;

namespace {
// The best --jobs measured on a 16-core machine; fewer where fewer cores may be used.
constexpr int defaultJobs = 8;
// Stands in the summary when no --ancestor was given. A resume compares its settings with those in
// the summary, so a run without the option has to record the same name each time.
constexpr const char* builtInAncestorName = "indexed_icosa";

volatile std::sig_atomic_t stopSignal = 0;

// Does nothing but store the number, since little else is allowed in a signal handler. Signal
// numbers are above zero, so 0 can mean that no stop was asked for; growAll reads the variable on
// every round.
void requestStop(int signal)
{
    stopSignal = signal;
}

// SIGINT and SIGTERM ask the batch to stop: the running embryos get the same signal, no new
// one starts, and the summary keeps what is done. No SA_RESTART, so that a wait wakes at once.
class StopRequests {
public:
    StopRequests()
    {
        struct sigaction action {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previousInt_);
        ::sigaction(SIGTERM, &action, &previousTerm_);
    }
    // Puts back the handlers found at construction, so signals are caught here only while growAll
    // runs and act as before once report() prints.
    ~StopRequests()
    {
        ::sigaction(SIGINT, &previousInt_, nullptr);
        ::sigaction(SIGTERM, &previousTerm_, nullptr);
    }

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

// Counts the cores in this process's affinity mask, not those of the machine, so a limit set by
// taskset or a job scheduler is respected. The result is at least 1, also when the mask cannot be
// read, because growAll divides these cores among the jobs.
int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return 1;
}

// A grow killed part way leaves its files under temporary names carrying its process id
// (temporaryNameFor): remove those of one child.
void removeTemporaries(const std::string& folder, const std::string& name, pid_t pid)
{
    // The dot after the process id matters: without it the prefix for process 12 would also match
    // the files of process 123, which may still be growing. A folder that cannot be opened only
    // makes the loop empty.
    const std::string prefix = name + ".tmp." + std::to_string(pid) + ".";
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            fs::remove(entry.path(), ec);
}

std::string joinSeeds(const std::vector<int>& seeds)
{
    std::string out;
    for (const int seed : seeds)
        out += (out.empty() ? "" : ",") + std::to_string(seed);
    return out;
}

// Why a grow process failed, in one line: its last message, or how it ended.
std::string failureMessage(const FinishedGrowth& growth)
{
    // A signal is reported before any text is looked at, since what the process printed earlier
    // need not say why it died.
    if (growth.signal != 0)
        return std::string("ended by signal ") + std::to_string(growth.signal) + " (" + strsignal(growth.signal) + ")";
    std::string last;
    std::size_t start = 0;
    // Keeps the last line that is not blank, and copes with a final line that has no newline. From
    // "step 1\nkelmora-cli grow: disk full\n\n" it keeps the second line, and the prefix is cut
    // below to leave "disk full", as record() prints a prefix of its own.
    while (start < growth.errors.size()) {
        std::size_t end = growth.errors.find('\n', start);
        if (end == std::string::npos)
            end = growth.errors.size();
        const std::string line = growth.errors.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            last = line;
        start = end + 1;
    }
    const std::string prefix = "kelmora-cli grow: ";
    if (last.rfind(prefix, 0) == 0)
        last.erase(0, prefix.size());
    if (last.empty())
        last = "grow ended with exit status " + std::to_string(growth.exitStatus);
    return last;
}

// One run of the batch command. planEntries settles which seeds there are and which are done
// already, growAll runs the others as processes, record turns each ended process into its summary
// entry, and report gives the exit status. The summary is saved before the first start and after
// each recorded ending, so the file on disk follows the run closely even if this process is
// killed.
class Batch {
public:
    explicit Batch(const BatchOptions& options) : options_(options), folders_(outputFoldersFor(options.grow.outDir))
    {
        summary_.cycles = options.grow.cycles;
        // Settings go into summary_ before run() is called, because planEntries compares them with
        // those of an earlier summary.
        summary_.ancestor = options.grow.ancestor.empty() ? builtInAncestorName : options.grow.ancestor;
        summary_.movie = options.grow.movie;
        summary_.shard = options.shard;
        summaryPath_ = folders_.embryos + "/" + summaryFileName(options.shard);
    }

    int run()
    {
        planEntries();
        // Has to follow planEntries, which reads the earlier summary from this same path; saving
        // first would overwrite what a resume needs. Saving before any growth also puts the whole
        // seed list on disk, which matters for seeds drawn from the clock.
        summary_.save(summaryPath_);
        std::vector<std::size_t> queue;
        // The queue holds indexes into summary_.entries, so failed entries are tried again along
        // with those never started, and results land in place without changing the order of the
        // list.
        for (std::size_t k = 0; k < summary_.entries.size(); ++k)
            if (summary_.entries[k].status != BatchEntry::Status::done)
                queue.push_back(k);
        growAll(queue);
        std::cout << summaryPath_ << std::endl;
        return report();
    }

private:
    // Builds summary_.entries in seed order. Seeds come from the clock, from this shard's share of
    // --seeds, or, for a resume without --seeds, from the earlier summary. That summary is this
    // shard's own file, so its seeds are taken as they stand and not shared out a second time.
    void planEntries()
    {
        std::vector<int> seeds;
        if (options_.count > 0) {
            seeds = drawClockSeeds(options_.count);
            std::cerr << "kelmora-cli batch: seeds " << joinSeeds(seeds) << "\n";
        } else if (!options_.seeds.empty()) {
            seeds = shareOf(options_.seeds, options_.shard);
        }
        std::map<int, BatchEntry> kept;
        if (options_.resume) {
            if (fs::exists(summaryPath_)) {
                const BatchSummary previous = BatchSummary::load(summaryPath_);
                // Raised before run() saves anything, so a resume with the wrong options leaves
                // the earlier summary as it was.
                if (!previous.sameSettings(summary_))
                    throw TextError(summaryPath_ + " lists a batch of other cycles, ancestor or movie choice; "
                                                   "resume it with its own options");
                if (options_.seeds.empty())
                    for (const BatchEntry& e : previous.entries)
                        seeds.push_back(e.seed);
                // Being listed as done is not enough: an embryo whose files were deleted or
                // replaced since then fails complete() and is grown again.
                for (const BatchEntry& e : previous.entries)
                    if (e.status == BatchEntry::Status::done && complete(e))
                        kept[e.seed] = e;
            } else if (options_.seeds.empty()) {
                throw TextError("nothing to resume: " + summaryPath_ + " does not exist");
            }
        }
        // The order follows the seed list, not the map, because merging shards relies on each
        // entry's place in its share. A kept entry is copied whole with its counts; any other seed
        // gets a fresh entry, which drops an old failure message.
        for (const int seed : seeds) {
            const auto k = kept.find(seed);
            BatchEntry entry;
            entry.seed = seed;
            summary_.entries.push_back(k != kept.end() ? k->second : entry);
        }
        kept_ = kept.size();
    }

    // The entry's files are there and the embryo file is the one the entry describes.
    bool complete(const BatchEntry& e) const
    {
        // An entry made without a movie does not count as complete when this run wants one, so its
        // embryo is grown again.
        if (e.file.empty() || (options_.grow.movie && e.movie.empty()))
            return false;
        const std::string file = folders_.embryos + "/" + e.file;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec) ||
            (options_.grow.movie && !fs::is_regular_file(folders_.embryos + "/" + e.movie, ec)))
            return false;
        try {
            // The seed and both counts are compared, so a file left under the same name by another
            // run is noticed. An unreadable header means not complete, which costs a new growth
            // but does not end the batch.
            const EmbryoFileHeader header = readEmbryoFileHeader(file);
            return header.seed == e.seed && header.cellCount == e.cells && header.triangleCount == e.triangles;
        } catch (const std::exception&) {
            return false;
        }
    }

    // The arguments of one grow process: the user's grow options in their order, then the seed and
    // --quiet, as the processes would otherwise mix their progress on one terminal. A thread count
    // is added only when the user gave none.
    std::vector<std::string> growArguments(int seed, int threads) const
    {
        std::vector<std::string> args{"grow"};
        args.insert(args.end(), options_.growArgs.begin(), options_.growArgs.end());
        args.insert(args.end(), {"--seed", std::to_string(seed), "--quiet"});
        if (!options_.threadsGiven)
            args.insert(args.end(), {"--threads", std::to_string(threads)});
        return args;
    }

    void growAll(const std::vector<std::size_t>& queue)
    {
        if (queue.empty())
            return;
        const int cores = usableCores();
        const int wanted = options_.jobs > 0 ? options_.jobs : std::min(defaultJobs, cores);
        // No more jobs than queued embryos, so that a short queue gets more threads for each. With
        // 16 cores and no --jobs, 20 embryos run 8 at a time with 16 / 8 = 2 threads, while 3
        // embryos run together with 16 / 3 = 5 threads. With more jobs than cores the division
        // gives 0 and is raised to 1.
        const int jobs = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(wanted), queue.size()));
        const int threads = std::max(1, cores / jobs);

        StopRequests stopRequests;
        stopSignal = 0;
        BatchProgress progress(!options_.grow.quiet, summary_.entries.size(), kept_);
        GrowthProcesses processes;
        // A finished process is known by its seed, and this leads back to its entry. It depends on
        // the seeds of a batch being distinct, since a second entry with the same seed would
        // replace the first here.
        std::map<int, std::size_t> entryOfSeed;
        std::size_t next = 0;
        int forwarded = 0;
        while (true) {
            // Fills free places until the job limit, the end of the queue or a stop request. After
            // a stop nothing new starts, but the outer loop goes on until the running processes
            // have ended, so that each still gets its entry recorded.
            while (stopSignal == 0 && processes.running() < static_cast<std::size_t>(jobs) && next < queue.size()) {
                const BatchEntry& entry = summary_.entries[queue[next++]];
                entryOfSeed[entry.seed] = queue[next - 1];
                processes.start(entry.seed, growArguments(entry.seed, threads));
            }
            // The first stop signal is passed on to the children once; forwarded then stays set,
            // so later signals are not sent again from here.
            if (stopSignal != 0 && forwarded == 0) {
                forwarded = stopSignal;
                processes.signalAll(forwarded);
            }
            if (processes.running() == 0)
                break;
            for (const FinishedGrowth& growth : processes.wait(250)) {
                // Both flags are tested because a signal can arrive during the wait, before it has
                // been forwarded. A terminal's Ctrl-C may reach the children directly, and their
                // ending then has to count as stopped, not as failed.
                record(summary_.entries[entryOfSeed[growth.seed]], growth, forwarded != 0 || stopSignal != 0, progress);
                summary_.save(summaryPath_);
            }
            progress.show(done_, failed_, processes.running());
        }
        progress.finish();
        stopped_ = stopSignal;
    }

    // Fills in the entry of one ended process. It is done only if the exit status is 0 and the
    // embryo file's header can be read; this holds during a stop too, so an embryo that finished
    // just in time is kept. Otherwise leftovers are removed and the entry becomes pending or
    // failed.
    void record(BatchEntry& entry, const FinishedGrowth& growth, bool stopping, BatchProgress& progress)
    {
        entry.seconds = growth.seconds;
        entry.message.clear();
        if (growth.exitStatus == 0) {
            entry.file = grownEmbryoName(entry.seed);
            // The movie is stored relative to the embryo folder, which is where complete() looks
            // from. With embryos in a/e and movies in a/m the entry holds "../m/" and the name, so
            // both folders can be moved together.
            entry.movie =
                options_.grow.movie
                    ? (fs::path(folders_.movies) / movieName(entry.seed)).lexically_relative(folders_.embryos).string()
                    : std::string();
            try {
                const EmbryoFileHeader header = readEmbryoFileHeader(folders_.embryos + "/" + entry.file);
                entry.cells = header.cellCount;
                entry.triangles = header.triangleCount;
                entry.status = BatchEntry::Status::done;
                ++done_;
                // The progress line has to go first, or the child's output would be appended to it
                // on a terminal.
                progress.clear();
                std::cout << growth.output << std::flush;
                return;
            } catch (const std::exception& error) {
                // The grow reported success but its file cannot be read. The message set here
                // makes the entry failed below, even while the batch is stopping.
                entry.message = error.what();
            }
        }
        removeTemporaries(folders_.embryos, grownEmbryoName(entry.seed), growth.pid);
        removeTemporaries(folders_.movies, movieName(entry.seed), growth.pid);
        // File names and counts may have been filled in above before the header proved unreadable,
        // so they are reset for every entry that is not done.
        entry.file.clear();
        entry.movie.clear();
        entry.cells = 0;
        entry.triangles = 0;
        // An embryo cut short by the stop goes back to pending and leaves failed_ alone, so that
        // it is not reported as an error and a resume grows it.
        if (stopping && entry.message.empty()) {
            entry.status = BatchEntry::Status::pending;
            return;
        }
        if (entry.message.empty())
            entry.message = failureMessage(growth);
        entry.status = BatchEntry::Status::failed;
        ++failed_;
        progress.clear();
        std::cerr << "kelmora-cli batch: seed " << entry.seed << ": " << entry.message << std::endl;
    }

    // Counts from the entries and not from done_ and failed_, so it describes the whole batch.
    // Adding a comparison adds 1 when it is true. The result is 1 after a stop or any failure.
    int report() const
    {
        std::size_t pending = 0;
        std::size_t failed = 0;
        for (const BatchEntry& e : summary_.entries) {
            pending += e.status == BatchEntry::Status::pending;
            failed += e.status == BatchEntry::Status::failed;
        }
        if (stopped_ != 0)
            std::cerr << "kelmora-cli batch: stopped by " << strsignal(stopped_) << "; " << pending << " of "
                      << summary_.entries.size() << " embryos not grown (--resume grows them)\n";
        if (failed > 0)
            std::cerr << "kelmora-cli batch: " << failed << " of " << summary_.entries.size() << " embryos failed; see "
                      << summaryPath_ << "\n";
        return (stopped_ != 0 || failed > 0) ? 1 : 0;
    }

    // Held by reference, so the caller's options must outlive the Batch; batchCommand keeps them
    // in a local for the whole run.
    const BatchOptions& options_;
    OutputFolders folders_;
    BatchSummary summary_;
    std::string summaryPath_;
    std::size_t kept_ = 0;
    std::size_t done_ = 0;
    std::size_t failed_ = 0;
    int stopped_ = 0;
};

// batch.<I>.json, I in decimal digits.
bool isShardSummaryName(const std::string& name)
{
    const std::string head = "batch.";
    const std::string tail = ".json";
    // The fixed parts take 6 + 5 = 11 characters and the name must be longer, so "batch.json" with
    // 10, the merged file itself, is passed over and "batch.3.json" with 12 is taken. This check
    // also keeps the substr lengths below from wrapping.
    if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string index = name.substr(head.size(), name.size() - head.size() - tail.size());
    return index.find_first_not_of("0123456789") == std::string::npos;
}

// Joins DIR/batch.<I>.json into DIR/batch.json; says which seeds failed or were not grown, and
// which shards have no summary.
int mergeBatch(const std::string& folder)
{
    std::vector<BatchSummary> shards;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!isShardSummaryName(name))
            continue;
        BatchSummary shard = BatchSummary::load(entry.path().string());
        // A renamed or copied summary would put its seeds at the wrong places of the merged list,
        // so the shard recorded inside has to produce the file's own name.
        if (shard.shard.count == 1 || summaryFileName(shard.shard) != name)
            throw TextError(entry.path().string() + " is not the summary of the shard its name gives");
        shards.push_back(std::move(shard));
    }
    // An unreadable folder gives an empty loop and sets ec, so this comes before the test for no
    // shards, which would otherwise hide the real cause.
    if (ec)
        throw TextError("cannot read the folder " + folder + ": " + ec.message());
    if (shards.empty())
        throw TextError("no shard summaries batch.<I>.json in " + folder);
    // Sorted by index because the size check below takes the first shard as the longest. Seven
    // seeds in 3 shards give sizes 3, 2 and 2, which pass; sizes 2, 3 and 2 would not.
    std::sort(shards.begin(), shards.end(),
              [](const BatchSummary& a, const BatchSummary& b) { return a.shard.index < b.shard.index; });
    for (const BatchSummary& s : shards) {
        if (s.shard.count != shards.front().shard.count || !s.sameSettings(shards.front()))
            throw TextError(folder + " holds shards of different batches (batch." + std::to_string(s.shard.index) +
                            ".json differs from batch." + std::to_string(shards.front().shard.index) + ".json)");
        // Interleaved shares of one list differ in length by one at most, the longer first.
        if (s.entries.size() > shards.front().entries.size() || s.entries.size() + 1 < shards.front().entries.size())
            throw TextError("batch." + std::to_string(s.shard.index) +
                            ".json is not a share of the seed list the other shards come from");
    }
    std::vector<int> missing;
    const BatchSummary merged = mergeShards(shards, missing);
    std::set<int> seen;
    for (const BatchEntry& e : merged.entries)
        if (!seen.insert(e.seed).second)
            throw TextError("seed " + std::to_string(e.seed) + " stands in two shards of " + folder);
    // Without a shard's summary its seeds cannot even be named, so a merged file would pass for a
    // smaller batch that is complete: none is written then.
    const std::string path = folder + "/batch.json";
    // The counts below are printed in either case, so the user learns the state of the shards that
    // are there.
    if (missing.empty()) {
        merged.save(path);
        std::cout << path << std::endl;
    }

    std::size_t done = 0;
    std::vector<int> notGrown;
    std::vector<int> failedSeeds;
    for (const BatchEntry& e : merged.entries) {
        if (e.status == BatchEntry::Status::done) {
            ++done;
        } else if (e.status == BatchEntry::Status::failed) {
            failedSeeds.push_back(e.seed);
            std::cerr << "kelmora-cli batch-merge: seed " << e.seed << " failed: " << e.message << "\n";
        } else {
            notGrown.push_back(e.seed);
        }
    }
    const int count = shards.front().shard.count;
    for (const int i : missing)
        std::cerr << "kelmora-cli batch-merge: shard " << i << " of " << count << " is missing (no batch." << i
                  << ".json)\n";
    if (!notGrown.empty())
        std::cerr << "kelmora-cli batch-merge: not grown yet: seeds " << joinSeeds(notGrown) << "\n";
    if (!failedSeeds.empty())
        std::cerr << "kelmora-cli batch-merge: failed: seeds " << joinSeeds(failedSeeds) << "\n";
    std::cerr << "kelmora-cli batch-merge: " << shards.size() << " of " << count << " shards, " << merged.entries.size()
              << " embryos: " << done << " done, " << failedSeeds.size() << " failed, " << notGrown.size()
              << " not grown\n";
    if (!missing.empty())
        std::cerr << "kelmora-cli batch-merge: " << path << " not written: the seeds of the missing shards are unknown\n";
    // Succeeds only when every shard is present and every embryo is done, so a script can test the
    // status before it uses batch.json.
    return (missing.empty() && notGrown.empty() && failedSeeds.empty()) ? 0 : 1;
}

const char* const mergeUsage =
    "Usage: kelmora-cli batch-merge DIR\n"
    "\n"
    "Joins the summaries DIR/batch.<I>.json of the shards of one batch into DIR/batch.json, the\n"
    "embryos in the order of the batch's seed list, and names the seeds that failed or were not\n"
    "grown. When a shard has no summary it names the shard and writes no batch.json, since the\n"
    "seeds of that shard are unknown. Exit status 1 when any embryo is not done or a shard is missing.\n";
} // namespace

// Exit status 2 with the usage text means the command line was wrong and nothing was started.
// Status 1 stands for an error while running, or for a batch that run() reports as stopped or with
// failures. Asking for help prints to stdout and counts as success.
int batchCommand(const std::vector<std::string>& args)
{
    BatchOptions options;
    try {
        if (!parseBatchOptions(args, options, [](const char* name) { return std::getenv(name); })) {
            std::cout << batchUsage;
            return 0;
        }
    } catch (const UsageError& error) {
        std::cerr << "kelmora-cli batch: " << error.what() << "\n" << batchUsage;
        return 2;
    }
    try {
        return Batch(options).run();
    } catch (const std::exception& error) {
        std::cerr << "kelmora-cli batch: " << error.what() << "\n";
        return 1;
    }
}

int batchMergeCommand(const std::vector<std::string>& args)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << mergeUsage;
        return 0;
    }
    // A leading dash is taken for a mistyped option, so a folder named -x has to be given as ./-x.
    if (args.size() != 1 || args[0].empty() || args[0].rfind('-', 0) == 0) {
        std::cerr << "kelmora-cli batch-merge: give one folder DIR\n" << mergeUsage;
        return 2;
    }
    try {
        return mergeBatch(args[0]);
    } catch (const std::exception& error) {
        std::cerr << "kelmora-cli batch-merge: " << error.what() << "\n";
        return 1;
    }
}
