// The batch summary: what it writes reads back unchanged, what is no summary is refused with
// its reason, and shards merge back into the order of the whole batch.
#include "BatchSummary.h"
#include "Json.h"

#include "model/TextError.h"

#include <gtest/gtest.h>

namespace {
BatchSummary sample()
{
    // The tests below rely on these literals and on the order done, failed, pending. The texts
    // hold characters that JSON must escape (quotes, backslash, tab, newline, control character 1)
    // and one outside ASCII.
    BatchSummary s;
    s.cycles = {12, 6, 3, 3, 4, 4};
    s.ancestor = "dir with \"quotes\"\\and\tTab/ancêtre.obj";
    s.movie = true;
    BatchEntry done;
    done.seed = -5;
    done.status = BatchEntry::Status::done;
    done.cells = 1234;
    done.triangles = 2464;
    done.seconds = 7.25;
    done.file = "embryo.-5.obj";
    done.movie = "../movies/embryo.-5.avi";
    BatchEntry failed;
    failed.seed = 2147483647;
    failed.status = BatchEntry::Status::failed;
    failed.message = std::string("cannot write x: No space\nleft\x01");
    // Only the seed is set; everything else keeps its default, such as the empty file name checked
    // after reading back.
    BatchEntry pending;
    pending.seed = 0;
    s.entries = {done, failed, pending};
    return s;
}

std::vector<int> seedsOf(const BatchSummary& s)
{
    std::vector<int> seeds;
    for (const BatchEntry& e : s.entries)
        seeds.push_back(e.seed);
    return seeds;
}
} // namespace

TEST(BatchSummary, ReadsBackWhatItWrites)
{
    for (const Shard shard : {Shard{0, 1}, Shard{2, 3}}) {
        BatchSummary written = sample();
        written.shard = shard;
        const BatchSummary read = BatchSummary::fromJson(written.toJson(), "test");
        // Equal texts cover the fields without a check of their own. A field that toJson left out
        // would be absent from both texts, which is why some are also compared directly.
        EXPECT_EQ(read.toJson(), written.toJson());
        EXPECT_EQ(read.ancestor, written.ancestor);
        EXPECT_EQ(read.shard.index, shard.index);
        EXPECT_EQ(read.shard.count, shard.count);
        ASSERT_EQ(read.entries.size(), 3u);
        EXPECT_EQ(read.entries[1].message, written.entries[1].message);
        EXPECT_EQ(read.entries[0].movie, "../movies/embryo.-5.avi");
        EXPECT_TRUE(read.entries[2].file.empty());
    }
}

TEST(BatchSummary, RefusesWhatIsNoSummary)
{
    const std::string good = sample().toJson();
    // Each call changes the first match in a fresh copy of the good text, so a case differs from a
    // valid summary in one place. If the written layout changes and the pattern is gone, the
    // expectation names it.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // The pattern "seed": 0 fits only the pending entry, as the other seeds are -5 and 2147483647.
    // Shard 3 of 3 is one too far, since indices end at 2.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"trailing text", good + "x"},
        {"an array", "[]"},
        {"another layout", replaced("\"kelmoraBatch\": 1", "\"kelmoraBatch\": 2")},
        {"five cycles", replaced("[12,6,3,3,4,4]", "[12,6,3,3,4]")},
        {"unknown status", replaced("\"failed\"", "\"lost\"")},
        {"fractional seed", replaced("\"seed\": 0", "\"seed\": 0.5")},
        {"seed out of range", replaced("\"seed\": 0", "\"seed\": 2147483648")},
        {"no message", replaced(", \"message\": \"\"}", "}")},
        {"shard beyond shards", replaced("\"cycles\"", "\"shard\": 3, \"shards\": 3, \"cycles\"")},
        {"lone surrogate", replaced("ancêtre", "\\ud800")},
        {"deep nesting", std::string(100, '[') + std::string(100, ']')},
    };
    for (const auto& c : cases) {
        try {
            BatchSummary::fromJson(c.text, "summary.json");
            ADD_FAILURE() << c.name << " was read";
        } catch (const TextError& error) {
            // rfind from position 0 matches only at the start, so the message must begin with the
            // source name passed to fromJson. An exception of another type is not caught here and
            // fails the test.
            EXPECT_EQ(std::string(error.what()).rfind("summary.json: ", 0), 0u) << error.what();
        }
    }
}

TEST(BatchSummary, JsonEscapesReadAsTheirCharacters)
{
    const JsonValue v = parseJson(R"({"s": "a\u00e9\ud83d\ude00\/\"\\\n", "n": -1.5e2, "t": true, "z": null})", "t");
    EXPECT_EQ(v.find("s")->text, "a\xc3\xa9\xf0\x9f\x98\x80/\"\\\n");
    EXPECT_EQ(v.find("n")->number, -150);
    EXPECT_TRUE(v.find("t")->boolean);
    EXPECT_EQ(v.find("z")->kind, JsonValue::Kind::null);
    // A key that is absent gives a null pointer, unlike a key whose value is null, which gives a
    // JsonValue of kind null.
    EXPECT_EQ(v.find("none"), nullptr);
}

TEST(BatchSummary, ShardsMergeIntoTheOrderOfTheWholeList)
{
    // The list is unsorted, so a merge that sorted the seeds would fail.
    const std::vector<int> list = {9, 4, 7, 1, 3, 8, 2};
    for (int count = 1; count <= 4; ++count) {
        std::vector<BatchSummary> shards;
        // The shards are handed over last first, so the merge has to go by their index, not by the
        // order of arrival.
        for (int index = count - 1; index >= 0; --index) {
            BatchSummary s;
            s.shard = Shard{index, count};
            for (const int seed : shareOf(list, s.shard)) {
                BatchEntry e;
                e.seed = seed;
                s.entries.push_back(e);
            }
            shards.push_back(s);
        }
        std::vector<int> missing;
        EXPECT_EQ(seedsOf(mergeShards(shards, missing)), list) << count << " shards";
        EXPECT_TRUE(missing.empty());
        // With three or more shards, at least two remain after one is taken out.
        if (count < 3)
            continue;
        shards.erase(shards.begin() + 1); // shard count - 2
        const std::vector<int> merged = seedsOf(mergeShards(shards, missing));
        EXPECT_EQ(missing, std::vector<int>{count - 2});
        // With three shards, shard 1 is missing and takes positions 1 and 4 with it, seeds 4 and
        // 3; the rest must stay in list order: 9, 7, 1, 8, 2.
        std::vector<int> expected;
        for (std::size_t k = 0; k < list.size(); ++k)
            if (static_cast<int>(k % static_cast<std::size_t>(count)) != count - 2)
                expected.push_back(list[k]);
        EXPECT_EQ(merged, expected);
    }
}
