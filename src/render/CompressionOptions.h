// How the movie writer compresses its frames: our stand-in for the system's compression options
// record, and the chooser that asks the user for them.
#pragma once

#include <string>

enum class MovieCodec {
    raw,   // uncompressed bottom-up 24-bit frames
    mjpeg, // Motion JPEG
    mpeg4, // MPEG-4 Part 2, labelled XVID
    ffv1,  // FFV1, lossless
    h264,  // H.264, when the encoder is installed
};

struct CompressionOptions {
    MovieCodec codec = MovieCodec::raw;
    // 1 (smallest file) to 100 (best picture); 0 leaves the choice to the codec. Raw and FFV1
    // frames are exact and ignore it.
    int quality = 0;
};

// Asks for the compression options when a movie is opened without reusing the previous ones.
class CompressionChooser {
public:
    virtual ~CompressionChooser() = default;
    // Fills options, which arrive cleared; false when the user cancels.
    virtual bool chooseCompression(CompressionOptions& options) = 0;
};

// The names the command line uses: "raw", "mjpeg", "mpeg4", "ffv1", "h264".
const char* movieCodecName(MovieCodec codec);
// False when name is none of them.
bool movieCodecFromName(const std::string& name, MovieCodec& codec);
