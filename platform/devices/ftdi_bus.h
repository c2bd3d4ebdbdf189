#pragma once
// FTDI USB-serial chips as the USB library reaches them: the list of attached chips and one opened
// chip. The real bus is libftdi1 loaded at run time; tests install an in-process bus instead.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::devices
{

// Where a chip sits on the USB tree; survives closing the chip.
struct UsbLocation
{
    std::uint8_t bus = 0;
    std::uint8_t address = 0;

    bool operator==(const UsbLocation&) const = default;
};

struct FtdiListing
{
    std::string description;
    std::string serialNumber;
    UsbLocation location;
};

// Line format codes as the chip takes them.
enum class FtdiParity
{
    None,
    Odd,
    Even,
    Mark,
    Space
};

// One opened chip. Calls answer false (or a negative count) when the chip refused or is gone.
class FtdiChip
{
public:
    virtual ~FtdiChip() = default;

    // Bytes that arrived within about `waitMs`, at most `size`; 0 when none came, -1 on failure.
    virtual int readSome(std::uint8_t* buffer, std::size_t size, unsigned waitMs) = 0;
    // Bytes the chip took, -1 on failure.
    virtual int write(const std::uint8_t* data, std::size_t size, unsigned timeoutMs) = 0;
    virtual bool setLineFormat(int dataBits, int stopBits, FtdiParity parity) = 0;
    virtual bool setBaudRate(std::uint32_t baudRate) = 0;
    virtual bool disableFlowControl() = 0;
    virtual bool setLatencyTimer(unsigned milliseconds) = 0;
    virtual bool setTransferSizes(unsigned inBytes, unsigned outBytes) = 0;
    virtual bool purgeReceive() = 0;
    // Modem lines in bits 4 to 7 (CTS, DSR, RI, DCD).
    virtual bool modemStatus(std::uint16_t& status) = 0;
    virtual bool setBreak(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual bool setRts(bool on) = 0;
    // Vendor and product id from the chip's EEPROM; false when it cannot be read.
    virtual bool readEepromIds(std::uint16_t& vendorId, std::uint16_t& productId) = 0;
    // Whether the chip still answers.
    virtual bool isPresent() = 0;
    virtual UsbLocation location() const = 0;
};

class FtdiBus
{
public:
    virtual ~FtdiBus() = default;

    // Whether the USB library can be loaded at all.
    virtual bool isAvailable() = 0;
    // Attached chips, opened and unopened alike, in a stable order. Throws std::runtime_error when
    // the library cannot build the list.
    virtual std::vector<FtdiListing> list() = 0;
    // Null when there is no such chip or it cannot be opened.
    virtual std::unique_ptr<FtdiChip> open(int index) = 0;
    virtual std::unique_ptr<FtdiChip> openBySerial(const std::string& serialNumber) = 0;
    // Resets the one chip at `location` so that it enumerates afresh; false when it is not there.
    virtual bool resetDevice(const UsbLocation& location) = 0;
};

// The bus in use: the one installed, else libftdi1.
std::shared_ptr<FtdiBus> ftdiBus();
// Puts `bus` in place of the current one (null: back to libftdi1); answers the previous one.
std::shared_ptr<FtdiBus> installFtdiBus(std::shared_ptr<FtdiBus> bus);

} // namespace platform::devices
