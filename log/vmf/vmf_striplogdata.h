#pragma once
// A log's document without its markers and channel data, as the setup kept from it.
#include "ulvo_brindlesession.h"

#include <cstdint>

namespace ryn
{

// From the root's first child of `tid` only: its marker items, then its channel data items.
void stripLogData(Brindle5::Session& session, std::uint16_t tid);

} // namespace ryn
