// The background embryo files of texture synthesis and scene composition: how many a user may
// choose, and the shuffled order in which they are picked.
#pragma once

#include <string>
#include <vector>

constexpr int minimumBackgroundFiles = 50;
// The largest list a selection holds; a longer one is refused before any file is read.
constexpr int maximumBackgroundFiles = 1000;

// Raises TextError "Please select at least 50 background texture embryos" for fewer than 50
// files, and a message naming the limit for more than 1000.
void checkBackgroundCount(std::size_t count);

// The indices 0 .. count-1, then 4 x count swaps of entries a and b, each swap drawing
// a = nextRandom mod count and then b = nextRandom mod count from the shared generator.
std::vector<int> selectionOrder(int count);
