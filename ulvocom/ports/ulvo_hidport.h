#pragma once
// A byte stream over a USB HID interface: outgoing bytes cut into output reports, incoming input
// reports joined.
#include "ulvo_hiddevice.h"
#include "ulvo_port.h"

#include <cstdint>
#include <vector>

namespace ulvo
{

class HidPort : public PortBase
{
public:
    HidPort();
    ~HidPort() override;

    CommsErrors open(const String& path);
    void close();
    // Whether the interface of an open port is still there; false when closed.
    bool isDevicePresent();

    double byteTime() override;
    std::uint32_t timeout() override;

protected:
    bool isOpenLocked() override;
    CommsErrors statusLocked(std::uint32_t& bytesQueued) override;
    using PortBase::statusLocked;
    void purgeInputLocked() override;
    CommsErrors readLocked(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                           PortCanRunChecker& checker) override;
    CommsErrors writeLocked(const std::uint8_t* data, std::uint32_t count,
                            std::uint32_t* bytesWritten) override;
    CommsErrors setTimeoutLocked(std::uint32_t milliseconds) override;

private:
    void closeLocked();

    HidDevice m_device;
    std::uint32_t m_readTimeout;
    std::vector<std::uint8_t> m_inputReport;
    std::vector<std::uint8_t> m_outputReport;
    String m_devicePath;
};

} // namespace ulvo
