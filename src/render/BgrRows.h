// Rows of the renderer's pixels (red, green, blue and an unused byte) packed into blue, green,
// red bytes, the layout of raw movie frames and of the scaler's fast path to YUV 4:2:0.
#pragma once

// Packs one row of pixels; 16-byte shuffles where the processor has SSSE3.
void packBgr(const unsigned char* rgbx, int pixels, unsigned char* bgr);
// The same one byte at a time: the reference the shuffles are tested against.
void packBgrReference(const unsigned char* rgbx, int pixels, unsigned char* bgr);
