#pragma once
// CAN link settings over raw route netlink: the messages, and one request-answer exchange.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::devices::canlink
{

using Message = std::vector<std::uint8_t>;

Message getLinkRequest(int ifIndex, std::uint32_t sequence);
Message setUpRequest(int ifIndex, std::uint32_t sequence, bool up);
// Nominal bit rate, and the data bit rate with CAN FD switched on when `data` is not 0.
Message setBitTimingRequest(int ifIndex, std::uint32_t sequence, std::uint64_t nominal, std::uint64_t data);
Message restartRequest(int ifIndex, std::uint32_t sequence);

struct LinkInfo
{
    std::string kind; // "can", "vcan" ...
    std::uint64_t bitRate = 0;
};

// The link kind and bit rate of an RTM_NEWLINK answer; empty for anything else.
LinkInfo parseLinkAnswer(const std::uint8_t* data, std::size_t size);

// Sends one request and waits for its answer: 0, or the errno value the kernel or the socket
// gave. `answer` receives an RTM_NEWLINK reply when one came.
int exchange(const Message& request, Message* answer);

} // namespace platform::devices::canlink
