#pragma once
// The protected form (file type 21): the plain image enciphered behind the magic.
#include "brindle5.h"

#include <cstdint>
#include <string>

namespace bl5
{

bool wantsProtectedForm(const BL5_Options* options);
bool isProtectedImage(const unsigned char* data, std::uint64_t size);
// The whole protected image from a plain one.
int sealImage(const std::string& plain, const BL5_Options* options, std::string& sealed);
// The plain image; `size` may include a file trailer after the envelope.
int unsealImage(const unsigned char* data, std::uint64_t size, const BL5_Options* options,
                std::string& plain);

} // namespace bl5
