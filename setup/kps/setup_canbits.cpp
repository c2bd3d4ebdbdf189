#include "setup_canbits.h"

namespace ryn::kps
{

int byteWiseStartBit(int lsb, int length, bool bigEndian)
{
    if (!bigEndian)
        return lsb;
    // Items count big-endian bits from the top of the message; remainders toward zero as the
    // stored positions were written.
    const int d = lsb + 8 - 2 * (lsb % 8) - length;
    return d + 7 - 2 * (d % 8);
}

} // namespace ryn::kps
