#include "ulvocom_replychecks.h"

#include "ulvo_crc16.h"

namespace ulvocom::comms
{

bool checkSum8Trailer(Bytes, Bytes reply)
{
    return !reply.empty() && frames::sum8(reply.first(reply.size() - 1)) == reply.back();
}

bool checkCrc16Trailer(Bytes, Bytes reply)
{
    if (reply.size() < 2)
        return false;
    const std::uint16_t crc = ulvo::crc16(reply.data(), static_cast<std::uint32_t>(reply.size() - 2));
    return reply[reply.size() - 2] == (crc >> 8) && reply.back() == (crc & 0xFF);
}

bool checkCrc8Trailer(Bytes, Bytes reply)
{
    if (reply.empty())
        return false;
    return reply.back() == (ulvo::crc16(reply.data(), static_cast<std::uint32_t>(reply.size() - 1)) & 0xFF);
}

} // namespace ulvocom::comms
