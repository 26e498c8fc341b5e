// The token reader streams a file block by block; reading it must give exactly what reading the
// same bytes from memory gives, wherever the block boundaries fall.
#include "model/EmbryoFileError.h"
#include "model/TokenReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Records of every kind the readers take, some words long enough to straddle a block boundary,
// more than 300 KB in all.
std::string manyRecords()
{
    std::string text;
    for (int i = 0; text.size() < 300000; ++i) {
        text += "v " + std::to_string(i * 0.125) + " -" + std::to_string(i % 97) + "e-3 +" + std::to_string(i) + "\r\n";
        text += "#neighbors: 2 " + std::to_string(i) + " " + std::to_string(i + 1) + "\n";
        if (i % 50 == 0)
            text += std::string(7000 + i % 1000, 'w') + " 7, \t\n";
    }
    return text;
}

// Reads the records with every operation the readers use and returns what each gave.
std::vector<std::string> readAll(TokenReader& in)
{
    std::vector<std::string> read;
    for (int i = 0;; ++i) {
        try {
            read.push_back(in.token("a keyword"));
            read.push_back(std::to_string(in.singleFloat("x")));
            read.push_back(std::to_string(in.singleFloat("y")));
            read.push_back(std::to_string(in.integer("z")));
            in.skipLine(8000);
            read.push_back(in.line(8000, "a neighbour line"));
            if (i % 50 == 0) {
                read.push_back(in.token("a long word"));
                read.push_back(std::to_string(in.leadingInteger("a face corner")));
                in.skipLine(8000);
            }
        } catch (const EmbryoFileError& error) {
            read.push_back(error.what());
            return read;
        }
    }
}
} // namespace

TEST(TokenReader, StreamingGivesWhatMemoryGives)
{
    const std::string text = manyRecords();
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + ".records.txt";
    std::ofstream(path, std::ios::binary) << text;
    TokenReader fromFile(path);
    TokenReader fromMemory(path, text.data(), text.size());
    const std::vector<std::string> streamed = readAll(fromFile);
    const std::vector<std::string> loaded = readAll(fromMemory);
    EXPECT_GT(streamed.size(), 5000u);
    EXPECT_EQ(loaded, streamed);
    EXPECT_EQ(path + ": the file ends before a keyword", streamed.back());
    std::remove(path.c_str());
}
