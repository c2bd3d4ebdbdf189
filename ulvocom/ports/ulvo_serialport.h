#pragma once
// A serial port on a tty device, read and written synchronously with total time-outs.
#include "devices/serial_line.h"
#include "ulvo_serialportbase.h"

#include <string>

namespace ulvo
{

class SerialPort : public SerialPortBase
{
public:
    SerialPort() = default;
    explicit SerialPort(const SerialSettings& settings) : SerialPortBase(settings) {}
    ~SerialPort() override;

    // Opens and configures the device (a path such as /dev/ttyUSB0); the port stays closed unless
    // every step succeeded.
    CommsErrors open(const std::string& deviceName);
    void close();

    std::uint32_t timeout() override;
    std::uint32_t modemStatus() override;

protected:
    using PortBase::statusLocked;
    bool isOpenLocked() override;
    CommsErrors statusLocked(std::uint32_t& bytesQueued) override;
    void purgeInputLocked() override;
    CommsErrors readLocked(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                           PortCanRunChecker& checker) override;
    CommsErrors writeLocked(const std::uint8_t* data, std::uint32_t count,
                            std::uint32_t* bytesWritten) override;
    CommsErrors setTimeoutLocked(std::uint32_t milliseconds) override;
    CommsErrors configureLocked(const SerialSettings& settings) override;
    CommsErrors modemControlLocked(std::uint32_t code) override;

private:
    CommsErrors lineErrorsLocked();
    void reportRead(const std::uint8_t* buffer, std::uint32_t got, CommsErrors flags);

    platform::SerialLine m_line;
    // ANDed into the driver's error bits; parity code 5 masks RxParity.
    std::uint32_t m_errorMask = ~0u;
    platform::SerialLineCounts m_counts;
};

} // namespace ulvo
