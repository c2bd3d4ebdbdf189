#pragma once
// Record forms of typed values and bit masks in definition files.
#include <cstdint>

namespace ulvocom
{

class OrtArchive;

// The low 32 bits of the mask, zero-extended when read. A mask wider than that is written cut,
// after a warning when the archive goes to a file.
void serializeRecordMask32(OrtArchive& archive, std::uint64_t& mask);

} // namespace ulvocom
