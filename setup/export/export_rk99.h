#pragma once
// The binary setup file of the RK99 loggers and their older models, in both versions: big-endian
// offsets, fixed input and option blocks, channel tables, schedule, compressed setup, checksum.
#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

inline constexpr int kExportNoRk99Logger = 14;

// 0 written, 15 written with narrowed rates, 14 no logger item of type 3, 12 or 16. The file's
// checksum byte goes to `checksum` when given. The session root is current afterwards. Throws
// ulvo::Exception, writing nothing, for a file longer than its 16-bit length field holds.
int exportRk99Setup(Brindle5::LegacySession& session, const ulvo::String& path,
                    std::uint8_t* checksum = nullptr);

} // namespace ryn
