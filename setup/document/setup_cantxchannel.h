#pragma once
// The CAN transmit messages of a KVT setup. Until the transmit model is built, it reads and
// writes nothing, so a commit leaves the setup's transmit items as they are.
#include "brindle5/brindle5.h"

#include <cstdint>

namespace ryn
{

class CanTxChannel
{
public:
    void clear() {}
    void read(BL5_Item) {}
    void write(BL5_Item) const {}
    // The message of a port; none yet.
    const void* messageForPort(int) const { return nullptr; }
};

} // namespace ryn
