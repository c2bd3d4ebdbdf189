#pragma once
// The trailer checks protocols hand to the gateway as reply checks. Each looks at the reply
// only; a reply shorter than its trailer fails.
#include "ulvocom_protocol.h"

namespace ulvocom::comms
{

// The last byte is the sum of the others modulo 256.
bool checkSum8Trailer(Bytes request, Bytes reply);
// The last two bytes, most significant first, are the CRC-16/CCITT-FALSE of the others.
bool checkCrc16Trailer(Bytes request, Bytes reply);
// The last byte is the low byte of that CRC over the others.
bool checkCrc8Trailer(Bytes request, Bytes reply);

} // namespace ulvocom::comms
