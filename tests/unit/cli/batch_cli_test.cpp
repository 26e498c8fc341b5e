// kelmora-cli batch and batch-merge run as a user runs them: every embryo byte for byte as
// grow makes it at any --jobs, a failing embryo that does not stop the others, a stopped batch
// that resumes to the same end, shards that merge into the whole batch, and usage errors.
#include "CliProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A short growth through every phase: about a second per embryo.
const std::string cycles = "3,2,1,1,2,2";

// A file that does not exist gives an empty string, which lets a test poll for a summary not yet
// written. Binary mode keeps the bytes as they are for the comparisons.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a working folder of its own and runs the program to its end through run(). Whole
// output folders are compared as maps from file name to contents, with the timings taken out of
// batch.json, so a missing file, an extra one and a changed one all show up.
class BatchCli : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run side by side apart. A folder left
        // by an earlier process with the same id is removed first.
        work_ = fs::temp_directory_path() / ("kelmora-batch-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override
    {
        // After a failure the folder stays, with the program's output and logs in it, for a look
        // at what went wrong.
        if (!HasFailure())
            fs::remove_all(work_);
    }

    CliFinished run(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        // The counter gives each run its own log folder, so a later run does not overwrite the
        // output of an earlier one.
        return CliProcess(args, work_ / ("log" + std::to_string(++runs_)), {}, env).finish();
    }

    // The summary without its timing fields, which no two runs share.
    static std::string untimed(const fs::path& summary)
    {
        // For example, "seconds": 1.25 becomes "seconds": - and so equals the same entry of
        // another run.
        return std::regex_replace(readFile(summary), std::regex("\"seconds\": [0-9.]+"), "\"seconds\": -");
    }

    // Every file of folder (no logs below it), by name.
    static std::map<std::string, std::string> files(const fs::path& folder)
    {
        // Only batch.json has its timings removed. The summaries of shards, batch.0.json and so
        // on, keep theirs and must be taken out before a comparison.
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::directory_iterator(folder))
            contents[entry.path().filename().string()] =
                entry.path().filename() == "batch.json" ? untimed(entry.path()) : readFile(entry.path());
        return contents;
    }

    // The names of unfinished files; after a failed or stopped batch there must be none.
    static std::vector<std::string> temporaries(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".tmp.") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path work_;
    int runs_ = 0;
};
} // namespace

TEST_F(BatchCli, EveryJobsCountWritesWhatGrowWrites)
{
    const std::string seeds = "1-6";
    for (int seed = 1; seed <= 6; ++seed)
        ASSERT_EQ(run({"grow", "--seed", std::to_string(seed), "--cycles", cycles, "--out", (work_ / "grow").string(),
                       "--quiet"})
                      .status,
                  0);
    // Holds the folder written with one job, summary included; the folder written with four must
    // equal it, so the order in which embryos finish must not show in batch.json.
    std::map<std::string, std::string> one;
    for (const char* jobs : {"1", "4"}) {
        const fs::path out = work_ / (std::string("jobs") + jobs);
        const CliFinished batch =
            run({"batch", "--seeds", seeds, "--cycles", cycles, "--out", out.string(), "--jobs", jobs});
        ASSERT_EQ(batch.status, 0) << batch.err;
        for (int seed = 1; seed <= 6; ++seed) {
            const std::string name = "embryo." + std::to_string(seed) + ".obj";
            EXPECT_EQ(readFile(out / name), readFile(work_ / "grow" / name)) << name << " with --jobs " << jobs;
            // The path is looked for together with its line end, as the program prints one file to
            // a line.
            EXPECT_NE(batch.out.find((out / name).string() + "\n"), std::string::npos) << batch.out;
        }
        EXPECT_NE(batch.out.find((out / "batch.json").string()), std::string::npos);
        if (one.empty())
            one = files(out);
        else
            EXPECT_EQ(files(out), one);
    }
    EXPECT_NE(one["batch.json"].find("\"seed\": 6, \"cycles\": [3,2,1,1,2,2], \"ancestor\": \"indexed_icosa\", "
                                     "\"status\": \"done\""),
              std::string::npos)
        << one["batch.json"];
}

TEST_F(BatchCli, AFailingEmbryoIsReportedAndTheOthersGrow)
{
    const fs::path out = work_ / "out";
    // A folder in the place of seed 2's file: its grow cannot rename the finished file there.
    fs::create_directories(out / "embryo.2.obj");
    const CliFinished batch =
        run({"batch", "--seeds", "1-3", "--cycles", cycles, "--out", out.string(), "--jobs", "2"});
    // One failed embryo makes the whole batch end with 1, though the others are written.
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.err.find("seed 2: cannot write"), std::string::npos) << batch.err;
    EXPECT_TRUE(fs::is_regular_file(out / "embryo.1.obj"));
    EXPECT_TRUE(fs::is_regular_file(out / "embryo.3.obj"));
    EXPECT_TRUE(temporaries(out).empty());
    const std::string summary = readFile(out / "batch.json");
    EXPECT_TRUE(std::regex_search(summary, std::regex("\"seed\": 2, .*\"status\": \"failed\", .*\"file\": null, "
                                                      "\"movie\": null, \"message\": \"cannot write [^\"]+\"")))
        << summary;

    // Resumed, the two done embryos stay and the failed one is grown again.
    fs::remove(out / "embryo.2.obj");
    // An unchanged time of writing shows that the resume left this embryo alone; equal contents
    // would not, since growing it again gives the same bytes.
    const auto kept = fs::last_write_time(out / "embryo.1.obj");
    // No seeds are given: the resume has to take them from the summary in the folder.
    const CliFinished resumed = run({"batch", "--resume", "--cycles", cycles, "--out", out.string()});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(fs::last_write_time(out / "embryo.1.obj"), kept);
    // Only what this run wrote is printed: the embryo grown again and then the summary.
    EXPECT_EQ(resumed.out, (out / "embryo.2.obj").string() + "\n" + (out / "batch.json").string() + "\n");
}

TEST_F(BatchCli, AStoppedBatchResumesToTheSameEnd)
{
    const fs::path whole = work_ / "whole";
    const fs::path stopped = work_ / "stopped";
    const std::vector<std::string> options = {"--seeds", "11-18", "--cycles", cycles, "--jobs", "2"};
    // Puts the shared options after the command, so the whole batch, the stopped one and the
    // resumed one differ only in --resume and the folder.
    auto with = [&](std::vector<std::string> head, const fs::path& out) {
        head.insert(head.end(), options.begin(), options.end());
        head.insert(head.end(), {"--out", out.string()});
        return head;
    };
    ASSERT_EQ(run(with({"batch"}, whole)).status, 0);

    CliProcess batch(with({"batch"}, stopped), work_ / "stopping");
    // Stopped once the first embryo is done and others are growing.
    batch.waitUntil([&] { return readFile(stopped / "batch.json").find("\"done\"") != std::string::npos; });
    batch.signal(SIGTERM);
    const CliFinished first = batch.finish();
    // The program must catch the signal and end by itself. Had it died of SIGTERM, finish() would
    // report 128 + 15 = 143.
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.err.find("--resume"), std::string::npos) << first.err;
    EXPECT_TRUE(temporaries(stopped).empty());
    // Without a pending embryo the batch was over before the signal came, and the resume below
    // would prove nothing.
    EXPECT_NE(readFile(stopped / "batch.json").find("\"pending\""), std::string::npos) << "stopped too late";

    const CliFinished resumed = run(with({"batch", "--resume"}, stopped));
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(files(stopped), files(whole));
}

TEST_F(BatchCli, SlurmArrayShardsMergeIntoTheWholeBatch)
{
    const fs::path whole = work_ / "whole";
    const fs::path shared = work_ / "shared";
    // Six seeds, out of order and with a gap, for four shards, so the shards cannot all be of
    // equal size.
    const std::vector<std::string> batch = {"batch", "--seeds", "5,1-4,9", "--cycles", cycles, "--jobs", "1"};
    auto in = [&](const fs::path& out) {
        std::vector<std::string> args = batch;
        args.insert(args.end(), {"--out", out.string()});
        return args;
    };
    ASSERT_EQ(run(in(whole)).status, 0);
    for (int task = 1; task <= 4; ++task) {
        // The shard is chosen by the environment alone, as in a Slurm array: tasks 1 to 4 of the
        // loop pass the ids 0 to 3, and each leaves a summary named after its id.
        const CliFinished shard =
            run(in(shared), {"SLURM_ARRAY_TASK_ID=" + std::to_string(task - 1), "SLURM_ARRAY_TASK_COUNT=4",
                             "SLURM_ARRAY_TASK_MIN=0", "SLURM_ARRAY_TASK_MAX=3"});
        ASSERT_EQ(shard.status, 0) << shard.err;
        EXPECT_TRUE(fs::exists(shared / ("batch." + std::to_string(task - 1) + ".json")));
    }
    const fs::path fourth = work_ / "batch.3.json";
    // Moved out of the shared folder, so that the merge finds three of the four summaries.
    fs::rename(shared / "batch.3.json", fourth);
    const CliFinished partial = run({"batch-merge", shared.string()});
    EXPECT_EQ(partial.status, 1);
    EXPECT_NE(partial.err.find("shard 3 of 4 is missing"), std::string::npos) << partial.err;
    EXPECT_FALSE(fs::exists(shared / "batch.json")) << "a merge without shard 3 passes for a complete batch";

    fs::rename(fourth, shared / "batch.3.json");
    const CliFinished merged = run({"batch-merge", shared.string()});
    EXPECT_EQ(merged.status, 0) << merged.err;
    std::map<std::string, std::string> mergedFiles = files(shared);
    // The shard summaries stay beside the merged one, but the folder of the whole batch has none;
    // without them the two folders must be equal.
    for (int index = 0; index < 4; ++index)
        mergedFiles.erase("batch." + std::to_string(index) + ".json");
    EXPECT_EQ(mergedFiles, files(whole));
}

TEST_F(BatchCli, CountDrawsDistinctSeedsAndSaysThem)
{
    const fs::path out = work_ / "out";
    const CliFinished batch = run({"batch", "--count", "3", "--cycles", "0,0,0,0,0,0", "--out", out.string()});
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::smatch said;
    // The matches point into batch.err, so batch has to outlive them; they are used down to the
    // file names at the end.
    ASSERT_TRUE(std::regex_search(batch.err, said, std::regex("seeds ([0-9]+),([0-9]+),([0-9]+)\n"))) << batch.err;
    EXPECT_NE(said[1], said[2]);
    EXPECT_NE(said[2], said[3]);
    EXPECT_NE(said[1], said[3]);
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(fs::is_regular_file(out / ("embryo." + said[k].str() + ".obj")));
}

TEST_F(BatchCli, WrongUseIsAUsageError)
{
    const std::string out = (work_ / "out").string();
    // Among these, 1,2,1 repeats a seed, shard 2/2 is out of range because the index counts from
    // 0, and the cycles 1,2 are two numbers where the other tests pass six.
    const std::vector<std::vector<std::string>> cases = {
        {"batch"},
        {"batch", "--seeds", "1-3", "--count", "3"},
        {"batch", "--seeds", "1,2,1"},
        {"batch", "--seeds", "1-3", "--seed", "4"},
        {"batch", "--seeds", "1-3", "--trace", "t.txt"},
        {"batch", "--seeds", "1-3", "--profile"},
        {"batch", "--seeds", "1-3", "--jobs", "0"},
        {"batch", "--seeds", "1-3", "--shard", "2/2"},
        {"batch", "--count", "3", "--shard", "0/2"},
        {"batch", "--count", "3", "--resume"},
        {"batch", "--seeds", "1-3", "--cycles", "1,2"},
        {"batch", "--seeds", "1-3", "--frobnicate"},
        {"batch", "--seeds"},
        {"batch-merge"},
        {"batch-merge", out, out},
    };
    for (const auto& args : cases) {
        const CliFinished r = run(args);
        // Wrong use ends with 2, unlike the 1 of a batch that started properly and failed.
        EXPECT_EQ(r.status, 2) << args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find("Usage: kelmora-cli batch"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(out));
    // Task 7 does not fit an array of 4. The smallest and largest id are not set here, and
    // CliProcess removes them from the inherited environment.
    const CliFinished outside =
        run({"batch", "--seeds", "1-3", "--out", out}, {"SLURM_ARRAY_TASK_ID=7", "SLURM_ARRAY_TASK_COUNT=4"});
    EXPECT_EQ(outside.status, 2) << outside.err;
}

TEST_F(BatchCli, AResumeWithOtherSettingsOrNothingToResumeFails)
{
    const std::string out = (work_ / "out").string();
    // The folder does not exist yet, so there is no summary to resume from. The command itself is
    // well formed, hence 1 and not 2.
    EXPECT_EQ(run({"batch", "--resume", "--out", out}).status, 1);
    ASSERT_EQ(run({"batch", "--seeds", "1", "--cycles", "0,0,0,0,0,0", "--out", out}).status, 0);
    // Just the last of the six numbers differs from the batch in the folder; the resume must
    // refuse, or one folder would hold embryos of two settings.
    const CliFinished other = run({"batch", "--resume", "--cycles", "0,0,0,0,0,1", "--out", out});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("other cycles"), std::string::npos) << other.err;
    // The folder holds batch.json, the summary of a whole batch, which must not be taken for a
    // shard's.
    const CliFinished noShards = run({"batch-merge", out});
    EXPECT_EQ(noShards.status, 1);
    EXPECT_NE(noShards.err.find("no shard summaries"), std::string::npos) << noShards.err;
}
