#pragma once
// The RK1's USB-serial adapter as its link uses it: one serial port, opened by the adapter's
// place in the driver's list, with the USB product id that tells the RK1 models apart.
#include "ulvo_ftdiport.h"
#include "ulvo_serialportbase.h"

#include <cstdint>

namespace ryn
{

class IRK1Device
{
public:
    virtual ~IRK1Device();

    virtual ulvo::SerialPortBase& port() = 0;
    // Line rate and total read and write time-outs, kept for the next open when closed.
    virtual void setLine(std::uint32_t baudRate, std::uint32_t readTimeoutMs,
                         std::uint32_t writeTimeoutMs) = 0;
    virtual ulvo::CommsErrors open(int index) = 0;
    virtual void close() = 0;
    // The product id the adapter's EEPROM gave when it opened.
    virtual std::uint16_t productId() = 0;
    virtual void setUsbTransferSizes(std::uint32_t inBytes, std::uint32_t outBytes) = 0;
};

// The adapter through libftdi1.
class FtdiRK1Device : public IRK1Device
{
public:
    ulvo::SerialPortBase& port() override { return port_; }
    void setLine(std::uint32_t baudRate, std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override;
    ulvo::CommsErrors open(int index) override { return port_.open(index); }
    void close() override { port_.close(); }
    std::uint16_t productId() override { return port_.productId(); }
    void setUsbTransferSizes(std::uint32_t inBytes, std::uint32_t outBytes) override
    {
        port_.setUsbTransferSizes(inBytes, outBytes);
    }

private:
    ulvo::FtdiPort port_;
};

// Total time-outs of that many milliseconds, whatever the transfer's length.
void setSerialLine(ulvo::SerialPortBase& port, std::uint32_t baudRate, std::uint32_t readTimeoutMs,
                   std::uint32_t writeTimeoutMs);

} // namespace ryn
