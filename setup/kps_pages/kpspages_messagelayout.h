#pragma once
// The bit layout of a CAN message item for one multiplexor value: its multiplexors, the signals
// of their groups of that value and its own signals; items flagged 6129 are left out, and a
// flagged message shows nothing.
#include "import_canmessageview.h"

#include "brindle5/brindle5.h"

#include <cstdint>

namespace ryn
{

void loadMessageItem(CanMessageView::Layout& layout, BL5_Item message, std::uint32_t multiplexorValue);

} // namespace ryn
