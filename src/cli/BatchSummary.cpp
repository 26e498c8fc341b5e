/*
 * Turns the summary of a batch into JSON text and back, and joins the summaries of several shards
 * into one list. Saving goes through toJson to an atomic file write; loading reads the file and
 * hands its text to fromJson, where a SummaryReader checks members before their values are stored
 * and raises TextError at the first mismatch. Both directions take the status words from
 * statusName, so writer and reader agree. mergeShards works on summaries already in memory and
 * relies on their shard numbers being consistent.
 */
#include "BatchSummary.h"

#include "Json.h"

#include "model/AtomicFile.h"
#include "model/TextError.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace {
// Marks the file as ours and names the layout, so that a later layout can still read this one.
constexpr int summaryFormat = 1;

// The comma goes before each count but the first, so 12, 6, 3, 3, 4, 4 becomes [12,6,3,3,4,4].
std::string cyclesJson(const std::array<int, 6>& cycles)
{
    std::string out = "[";
    for (std::size_t i = 0; i < cycles.size(); ++i)
        out += (i ? "," : "") + std::to_string(cycles[i]);
    return out + "]";
}

// An empty path is written as a bare null, which optionalText turns back into an empty string on
// reading.
std::string optionalPath(const std::string& path)
{
    return path.empty() ? "null" : jsonQuote(path);
}

// Keeps the name of the source so that each failure message begins with it. As fail does not
// return, a helper that returns has a checked value to give.
class SummaryReader {
public:
    explicit SummaryReader(const std::string& what) : what_(what) {}

    [[noreturn]] void fail(const std::string& reason) const { throw TextError(what_ + ": " + reason); }

    // A missing member and one of the wrong kind fail with the same message. The result is a
    // reference, not a copy, so the parsed document has to outlive its use.
    const JsonValue& member(const JsonValue& object, const char* name, JsonValue::Kind kind) const
    {
        const JsonValue* value = object.find(name);
        if (!value || value->kind != kind)
            fail(std::string("no valid \"") + name + "\"");
        return *value;
    }

    // Both bounds are allowed values. The number arrives as a double and is tested before the
    // cast, so 2.5 or a value beyond the range fails instead of being cut to fit.
    long integer(const JsonValue& object, const char* name, long low, long high) const
    {
        const double n = member(object, name, JsonValue::Kind::number).number;
        if (n != std::floor(n) || n < low || n > high)
            fail(std::string("\"") + name + "\" is no whole number from " + std::to_string(low) + " to " +
                 std::to_string(high));
        return static_cast<long>(n);
    }

    // Only an explicit null counts as "no text"; a member that is absent falls through to member
    // and fails.
    std::string optionalText(const JsonValue& object, const char* name) const
    {
        const JsonValue* value = object.find(name);
        if (value && value->kind == JsonValue::Kind::null)
            return std::string();
        return member(object, name, JsonValue::Kind::string).text;
    }

    std::array<int, 6> cycles(const JsonValue& object) const
    {
        const JsonValue& list = member(object, "cycles", JsonValue::Kind::array);
        std::array<int, 6> cycles{};
        // The size is checked first because the loop below indexes the list by the positions of
        // the array.
        if (list.items.size() != cycles.size())
            fail("\"cycles\" wants six counts");
        for (std::size_t i = 0; i < cycles.size(); ++i) {
            const JsonValue& n = list.items[i];
            // The upper limit of 9999 is the one --cycles has on the command line, so any counts
            // accepted there can be read back.
            if (n.kind != JsonValue::Kind::number || n.number != std::floor(n.number) || n.number < 0 ||
                n.number > 9999)
                fail("\"cycles\" wants six counts from 0 to 9999");
            cycles[i] = static_cast<int>(n.number);
        }
        return cycles;
    }

    // Tries each status against its written word. A new status has to join this list as well as
    // the switch in statusName, or summaries holding it cannot be read.
    BatchEntry::Status status(const JsonValue& entry) const
    {
        const std::string& name = member(entry, "status", JsonValue::Kind::string).text;
        for (const auto s : {BatchEntry::Status::pending, BatchEntry::Status::done, BatchEntry::Status::failed})
            if (name == statusName(s))
                return s;
        fail("unknown status \"" + name + "\"");
    }

private:
    std::string what_;
};
} // namespace

// These words are stored in summaries, so changing one makes files already written unreadable.
// Pending leaves the switch and shares the final return.
const char* statusName(BatchEntry::Status status)
{
    switch (status) {
    case BatchEntry::Status::done:
        return "done";
    case BatchEntry::Status::failed:
        return "failed";
    case BatchEntry::Status::pending:
        break;
    }
    return "pending";
}

// The count alone decides: shard 0 of 4 gives batch.0.json, while a count of 1 gives batch.json.
std::string summaryFileName(Shard shard)
{
    return shard.count == 1 ? "batch.json" : "batch." + std::to_string(shard.index) + ".json";
}

std::string BatchSummary::toJson() const
{
    std::ostringstream out;
    out << "{\n  \"kelmoraBatch\": " << summaryFormat << ",\n";
    // A whole batch gets no shard members, and fromJson then keeps the default shard, index 0 of
    // 1.
    if (shard.count != 1)
        out << "  \"shard\": " << shard.index << ",\n  \"shards\": " << shard.count << ",\n";
    out << "  \"cycles\": " << cyclesJson(cycles) << ",\n"
        << "  \"ancestor\": " << jsonQuote(ancestor) << ",\n"
        << "  \"movie\": " << (movie ? "true" : "false") << ",\n"
        << "  \"embryos\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each entry repeats the cycles and ancestor of the batch. fromJson takes both from the
        // top level and does not read these copies.
        const BatchEntry& e = entries[i];
        char seconds[32];
        // Two decimals are kept, so a time of 1.239 comes back as 1.24 after saving and loading.
        std::snprintf(seconds, sizeof seconds, "%.2f", e.seconds);
        out << (i ? ",\n" : "\n") << "    {\"seed\": " << e.seed << ", \"cycles\": " << cyclesJson(cycles)
            << ", \"ancestor\": " << jsonQuote(ancestor) << ", \"status\": \"" << statusName(e.status)
            << "\", \"cells\": " << e.cells << ", \"triangles\": " << e.triangles << ", \"seconds\": " << seconds
            << ", \"file\": " << optionalPath(e.file) << ", \"movie\": " << optionalPath(e.movie)
            << ", \"message\": " << jsonQuote(e.message) << "}";
    }
    out << (entries.empty() ? "]\n}\n" : "\n  ]\n}\n");
    return out.str();
}

BatchSummary BatchSummary::fromJson(const std::string& text, const std::string& what)
{
    const JsonValue root = parseJson(text, what);
    const SummaryReader in(what);
    if (root.kind != JsonValue::Kind::object)
        in.fail("no batch summary");
    // The layout number is checked before the other members, so a file of another layout is
    // reported as such and not as one with a bad member.
    if (in.integer(root, "kelmoraBatch", 0, std::numeric_limits<int>::max()) != summaryFormat)
        in.fail("a batch summary of another layout");
    BatchSummary summary;
    // Either name makes both required. The count is read first because it bounds the index: with 4
    // shards the index may be 0 to 3. The count starts at 2 since a batch of 1 is written without
    // these members.
    if (root.find("shard") || root.find("shards")) {
        summary.shard.count = static_cast<int>(in.integer(root, "shards", 2, std::numeric_limits<int>::max()));
        summary.shard.index = static_cast<int>(in.integer(root, "shard", 0, summary.shard.count - 1));
    }
    summary.cycles = in.cycles(root);
    summary.ancestor = in.member(root, "ancestor", JsonValue::Kind::string).text;
    summary.movie = in.member(root, "movie", JsonValue::Kind::boolean).boolean;
    for (const JsonValue& item : in.member(root, "embryos", JsonValue::Kind::array).items) {
        if (item.kind != JsonValue::Kind::object)
            in.fail("an embryo entry is no object");
        BatchEntry e;
        // The whole range of int is accepted, negative seeds included.
        e.seed = static_cast<int>(
            in.integer(item, "seed", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        e.status = in.status(item);
        e.cells = in.integer(item, "cells", 0, std::numeric_limits<int>::max());
        e.triangles = in.integer(item, "triangles", 0, std::numeric_limits<int>::max());
        e.seconds = in.member(item, "seconds", JsonValue::Kind::number).number;
        e.file = in.optionalText(item, "file");
        e.movie = in.optionalText(item, "movie");
        e.message = in.member(item, "message", JsonValue::Kind::string).text;
        summary.entries.push_back(e);
    }
    return summary;
}

void BatchSummary::save(const std::string& path) const
{
    writeFileAtomically(path, toJson());
}

// The path also serves as the source name, so errors in the content name the file just as errors
// in opening it do.
BatchSummary BatchSummary::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw TextError("cannot read " + path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw TextError("cannot read " + path);
    return fromJson(text.str(), path);
}

// Shard and entries are left out of the comparison, so two shards of the same batch count as
// having the same settings.
bool BatchSummary::sameSettings(const BatchSummary& other) const
{
    return cycles == other.cycles && ancestor == other.ancestor && movie == other.movie;
}

// Settings and shard count come from the first summary, so the caller must pass summaries that
// agree on them. The result keeps the default shard and therefore reads as a whole batch. With no
// summaries the count is unknown, and both results stay empty.
BatchSummary mergeShards(const std::vector<BatchSummary>& shards, std::vector<int>& missingShards)
{
    BatchSummary merged;
    missingShards.clear();
    if (shards.empty())
        return merged;
    merged.cycles = shards.front().cycles;
    merged.ancestor = shards.front().ancestor;
    merged.movie = shards.front().movie;
    const int count = shards.front().shard.count;
    // One slot per shard index, null where no summary was given. The pointers refer into shards,
    // which stays unchanged during the merge.
    std::vector<const BatchSummary*> byIndex(static_cast<std::size_t>(count), nullptr);
    for (const BatchSummary& s : shards)
        byIndex[static_cast<std::size_t>(s.shard.index)] = &s;
    for (int i = 0; i < count; ++i)
        if (!byIndex[static_cast<std::size_t>(i)])
            missingShards.push_back(i);
    // Entry j of shard i stood at position i + j * count of the whole list.
    for (std::size_t j = 0;; ++j) {
        bool any = false;
        // Each round takes entry j of every shard in index order. With seeds 10 to 14 in two
        // shards, shard 0 holds 10, 12, 14 and shard 1 holds 11, 13; the rounds add 10, 11, then
        // 12, 13, then 14.
        for (const BatchSummary* s : byIndex) {
            if (s && j < s->entries.size()) {
                merged.entries.push_back(s->entries[j]);
                any = true;
            }
        }
        // Shards may differ in length, so a single exhausted one does not end the merge; a round
        // in which none had an entry does.
        if (!any)
            return merged;
    }
}
