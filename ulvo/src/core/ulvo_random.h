#pragma once
// Cryptographic random bytes, for the salts and initialisation vectors of encrypted archives.
#include <cstdint>
#include <span>

namespace ulvo
{

// Fills every byte from the kernel's random generator; should that be unavailable, byte by byte
// from std::random_device. Cannot fail.
void fillRandom(std::span<std::uint8_t> bytes);

} // namespace ulvo
