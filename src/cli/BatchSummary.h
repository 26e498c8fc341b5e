// The summary of a batch, batch.json (or batch.<I>.json for shard I): the settings every embryo
// of the batch was grown with, and one entry per seed in the order of the seed list, updated as
// the embryos finish.
#pragma once

#include "BatchSeeds.h"

#include <array>
#include <string>
#include <vector>

struct BatchEntry {
    enum class Status { pending, done, failed };

    int seed = 0;
    Status status = Status::pending;
    long cells = 0;
    long triangles = 0;
    // Wall time of the embryo's growth.
    double seconds = 0;
    // The embryo file and the movie, relative to the summary's folder; empty when not written.
    std::string file;
    std::string movie;
    // Why a failed embryo failed.
    std::string message;
};

struct BatchSummary {
    std::array<int, 6> cycles{};
    // The ancestor file as given, or "indexed_icosa" for the built-in ancestor.
    std::string ancestor;
    bool movie = false;
    // count 1: a whole batch, written as batch.json.
    Shard shard;
    std::vector<BatchEntry> entries;

    std::string toJson() const;
    // Raises TextError naming what when the text is no batch summary.
    static BatchSummary fromJson(const std::string& text, const std::string& what);

    // Writes the summary atomically; raises TextError with the system's reason.
    void save(const std::string& path) const;
    // Raises TextError when the file cannot be read or is no batch summary.
    static BatchSummary load(const std::string& path);

    // True when other has the same cycles, ancestor and movie choice.
    bool sameSettings(const BatchSummary& other) const;
};

// "batch.json", or "batch.<I>.json" for shard I of a batch split in shards.
std::string summaryFileName(Shard shard);

const char* statusName(BatchEntry::Status status);

// The entries' order of the whole batch, rebuilt from the interleaved shares of its shards;
// shards holds each present shard's summary (at most one per index). missingShards receives the
// indexes with no summary; their seeds cannot be named, so the result leaves them out.
BatchSummary mergeShards(const std::vector<BatchSummary>& shards, std::vector<int>& missingShards);
