#pragma once
// An opened FTDI chip with the driver behaviour the ports rely on: a read waits for the whole count
// until the read time-out, and the bytes received but not yet read can be counted.
#include "devices/ftdi_bus.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::devices
{

class FtdiHandle
{
public:
    explicit FtdiHandle(std::unique_ptr<FtdiChip> chip);

    FtdiChip& chip() { return *m_chip; }

    void setTimeouts(unsigned readMs, unsigned writeMs);
    // Waits until `count` bytes came or the read time-out passed; `got` says how many came. False
    // when the chip failed (the bytes before the failure are still counted).
    bool read(std::uint8_t* buffer, std::size_t count, std::size_t& got);
    bool write(const std::uint8_t* data, std::size_t count, std::size_t& written);
    // Bytes received and not yet read.
    bool queueStatus(std::size_t& count);
    bool purgeReceive();

private:
    std::size_t takeReceived(std::uint8_t* buffer, std::size_t count);

    std::unique_ptr<FtdiChip> m_chip;
    // What a queue query pulled from the chip ahead of the next read.
    std::vector<std::uint8_t> m_received;
    unsigned m_readTimeout = 0;
    unsigned m_writeTimeout = 0;
};

} // namespace platform::devices
