// The trace of a growth: one line per frame capture with the cell and triangle counts and
// hashes of the positions and channels, so that two builds can be compared step by step.
#pragma once

#include <cstdint>
#include <string>

class embryos;

// 64-bit FNV-1a over the IEEE float32 little-endian bytes of x, y, z of every cell in use.
uint64_t positionHash(const embryos& embryo);
// The same over channel1, peak1, channel2, peak2, channel3, peak3 of every cell in use.
uint64_t channelHash(const embryos& embryo);

// "<frame> <cellCount> <triangleCount> <posHash> <chanHash>\n", hashes as 16 lowercase hex digits.
std::string traceLine(int frame, const embryos& embryo);
