// Hands a fuzzer's bytes to a reader that takes a file path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to this process's scratch file and returns its path.
const std::string& fuzzInputFile(const uint8_t* data, std::size_t size);
