// Reads an AVI back through libavformat and libavcodec: the stream header and decoded frames.
#pragma once

#include <string>
#include <vector>

struct AviStreamInfo {
    int videoStreams = 0;
    int otherStreams = 0;
    int rateNumerator = 0;
    int rateDenominator = 0;
    long long frameCount = 0;
    int width = 0;
    int height = 0;
    std::string codec;
    // Each decoded frame as top-down RGB, 3 bytes a pixel.
    std::vector<std::vector<unsigned char>> frames;
};

// Empty codec name when the file cannot be read.
AviStreamInfo probeAvi(const std::string& path);
