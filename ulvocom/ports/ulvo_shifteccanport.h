#pragma once
// The Shiftec CAN adapter: fixed-size binary packets over an FTDI USB-serial link at 2 Mbaud.
#include <array>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "ulvo_canport.h"
#include "ulvo_ftdiport.h"
#include "ulvo_guarded.h"

namespace ulvo
{

// Whether an FTDI device is a Shiftec CAN adapter, which the FTDI list leaves out.
bool isShiftecDevice(const FtdiDeviceInfo& device);
void removeShiftecDevices(std::vector<FtdiDeviceInfo>& devices);

struct ShiftecCanOptions
{
    using Range = std::pair<std::uint32_t, std::uint32_t>; // low and high, inclusive
    // A bus-off status packet discards the link's pending input.
    bool flushOnBusOff = false;
    // Received frames must fall into a range of their type's list.
    bool filter = false;
    // One list each for frame types 0, 1, 2, 128 and any other type.
    std::array<std::vector<Range>, 5> acceptance;
};

class ShiftecCanPort : public CanPort
{
public:
    static constexpr std::uint32_t kBaudRate = 2000000;

    explicit ShiftecCanPort(int deviceIndex, ShiftecCanOptions options = {});
    ~ShiftecCanPort() override;
    ShiftecCanPort(const ShiftecCanPort&) = delete;
    ShiftecCanPort& operator=(const ShiftecCanPort&) = delete;

    bool isOpen() override;
    CanBitRate nearestBitRate(const CanBitRate& requested) override;
    CanStatus open(const CanBitRate& rate) override;
    void close() override;
    CanStatus clear() override;
    CanStatus status() override;
    CanStatus read(CanFrame& frame, std::uint64_t* timestampNs, std::int32_t timeoutMs) override;
    CanStatus write(const CanFrame& frame) override;
    CanStatus reapplySettings() override;
    // A read ends only by a frame, an error or its time-out.
    void cancelRead() override;
    bool isUsable() override;

private:
    using Packet = std::array<std::uint8_t, 19>;
    using InPacket = std::array<std::uint8_t, 15>;

    bool linkAlive() const;
    void closeLocked();
    void discardInputLocked();
    void keepAlive();
    CommsErrors sendPacket(Packet packet, std::size_t checkIndex);
    CommsErrors sendConfiguration();
    // One pass of the read loop; true when `frame` was filled.
    bool readPacket(CanFrame& frame, std::uint64_t& timestampNs, CanStatus& errorBits);
    bool acceptFrame(const InPacket& packet, CanFrame& frame);
    void takeStatus(const InPacket& packet, CanStatus& errorBits);
    void resync(const InPacket& packet);
    void dropBytes(std::uint32_t count);

    std::mutex m_lock;
    const int m_deviceIndex;
    const ShiftecCanOptions m_options;
    RefCountedGuardedPtr<FtdiPort> m_link;
    Packet m_configuration{};
    CanStatus m_statusFlags = 0;
    InPacket m_lastStatus{};
    // The start of a packet found inside a bad one, completed by the next read.
    std::vector<std::uint8_t> m_carry;
    std::chrono::steady_clock::time_point m_keepAliveStart;
};

} // namespace ulvo
