#pragma once
// The run-length coding of one network packet item.
//
// A coded form is one byte with the number of run bytes, those bytes (the table), then the body.
// In the body a byte outside the table stands for itself; a table byte is followed by its count:
// one byte when the run is shorter than 256, otherwise a zero byte and a 16-bit little-endian
// count. Only byte values that mostly come in runs go into the table, so a form with an empty
// table is the plain bytes behind one zero byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Codes `plain`. The result never exceeds 2n + 256 bytes.
std::vector<uint8_t> EncodeRunLength(std::span<const uint8_t> plain);

// Decodes a coded form. A truncated form decodes as far as it goes; a result that would grow
// beyond `limit` bytes raises PIX_ERR_DATA_LENGTH, since a few bytes from a peer can otherwise
// ask for any amount of memory.
std::vector<uint8_t> DecodeRunLength(std::span<const uint8_t> coded, size_t limit);
