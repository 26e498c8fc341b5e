// A rendered picture (rows bottom-up, red, green, blue and an unused byte a pixel) converted
// into full-range YUV 4:2:0 planes with the integer steps of FFmpeg's scaler as the movie
// encoder sets it up (bicubic, same size), so that it gives the same bytes. The encoder checks
// that it does before it uses it (AviEncoder); this file knows nothing of FFmpeg.
#pragma once

#include <cstdint>
#include <vector>

// The three planes of one YUV 4:2:0 picture: luma width x height, each chroma plane half that
// in both directions.
struct YuvPlanes {
    std::uint8_t* data[3];
    int stride[3];
};

class FullRangeYuvConversion {
public:
    // width and height even, at least 4.
    FullRangeYuvConversion(int width, int height);

    // Converts on 256-bit lanes where the processor has AVX2, otherwise as convertReference.
    void convert(const unsigned char* bottomUpRgbx, const YuvPlanes& out);
    // The same conversion one value at a time: the reference the lanes are tested against.
    void convertReference(const unsigned char* bottomUpRgbx, const YuvPlanes& out);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    // One picture's chroma rows before the vertical filter: full range, 15 bits.
    void chromaRowsReference(const unsigned char* bottomUpRgbx);
    // Row y before the filter from the upright picture row p.
    void chromaRowAvx2(const unsigned char* p, int y);
    void lumaReference(const unsigned char* bottomUpRgbx, const YuvPlanes& out) const;
    void lumaRowAvx2(const unsigned char* p, std::uint8_t* luma) const;
    // Chroma output row i of both planes, on lanes or one value at a time.
    void filterRow(int i, const YuvPlanes& out, bool lanes) const;
    // Chroma output row i of one plane from its rows before the filter.
    void filterRowReference(int i, const std::vector<std::int16_t>& rows, std::uint8_t* out) const;
    void filterRowRoundedOnce(int i, const std::vector<std::int16_t>& rows, std::uint8_t* out) const;
    void filterRowAvx2(int i, const std::vector<std::int16_t>& rows, std::uint8_t* out) const;
    const unsigned char* uprightRow(const unsigned char* bottomUpRgbx, int y) const;

    int width_;
    int height_;
    int chromaWidth_;
    int chromaHeight_;
    // The vertical chroma filter: taps_ coefficients (sum 4096) for each output row, starting
    // at input row firstRow_[i].
    int taps_ = 0;
    std::vector<int> firstRow_;
    std::vector<std::int16_t> coefficients_;
    // Chroma rows before the vertical filter, chromaWidth_ x height_ each.
    std::vector<std::int16_t> u_;
    std::vector<std::int16_t> v_;
};
