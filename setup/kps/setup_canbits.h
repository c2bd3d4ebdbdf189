#pragma once
// Where a CAN signal item starts in the byte-wise bit numbering that message layouts draw: bit k
// of byte B is 8·B + k, the least significant bit of a little-endian signal and the most
// significant bit of a big-endian one.
#include <cstdint>

namespace ryn::kps
{

// `lsb` is the position the item stores (value 8054), `length` its bit length (6074).
int byteWiseStartBit(int lsb, int length, bool bigEndian);

} // namespace ryn::kps
