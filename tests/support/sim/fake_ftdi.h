/*
 * Keeps each chip's state in one shared object that the bus, the open handles and the test all
 * point to. A test adds a chip to the bus, sets its answers and feeds it bytes; code using the
 * installed bus lists or opens chips and gets a handle that forwards reads and writes to the chip
 * and records the settings it is given. Those records outlive the handle, so a test can inspect
 * them after the port has closed. The scoped installer has to exist before code asks for the bus,
 * and its destructor puts the previous bus back.
 */
#pragma once
// An in-process FTDI bus: chips that tests feed and inspect, installed in place of libftdi1.
#include "devices/ftdi_bus.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ryn::sim
{

// What the port did to a chip and what the chip will answer; shared by the bus and the open handle.
class FakeFtdiChip
{
public:
    struct LineFormat
    {
        int dataBits = 0;
        int stopBits = 0;
        platform::devices::FtdiParity parity = platform::devices::FtdiParity::None;
    };

    FakeFtdiChip(std::string description, std::string serial, platform::devices::UsbLocation location)
        : m_description(std::move(description)), m_serial(std::move(serial)), m_location(location)
    {
    }

    const std::string& description() const { return m_description; }
    const std::string& serial() const { return m_serial; }
    platform::devices::UsbLocation location() const { return m_location; }

    // Bytes the next reads deliver.
    void feed(const std::vector<std::uint8_t>& bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_incoming.insert(m_incoming.end(), bytes.begin(), bytes.end());
    }
    // Moves the written bytes out and leaves an empty buffer, so each call returns just what was
    // written since the call before.
    std::vector<std::uint8_t> takeWritten()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_written, {});
    }
    std::size_t pendingIncoming()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_incoming.size();
    }

    // Answers the tests set up.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> eepromIds;
    // Each write takes at most this many bytes.
    std::size_t writeLimit = SIZE_MAX;
    // Checked before the queue, so bytes already fed stay queued while reads fail and are
    // delivered once this is cleared.
    bool failReads = false;
    bool failWrites = false;
    bool refuseBaudRate = false;
    // Answers isPresent, modemStatus and the break, DTR and RTS calls. Reads, writes and opening
    // do not look at it, so a test that wants those to fail as well sets failReads, failWrites or
    // the bus's `available`.
    bool present = true;
    std::uint16_t modemLines = 0;

    // What the port asked for.
    std::optional<LineFormat> lineFormat;
    // Empty until the port sets a rate, which tells "never asked" from any real value; a refused
    // rate leaves the earlier one in place.
    std::optional<std::uint32_t> baudRate;
    std::optional<unsigned> latencyMs;
    std::optional<std::pair<unsigned, unsigned>> transferSizes;
    bool flowControlDisabled = false;
    int purges = 0;
    // "break on", "dtr off", "rts on" ... in call order.
    std::vector<std::string> lineEvents;

    // Called through the open handle.
    int readSome(std::uint8_t* buffer, std::size_t size, unsigned waitMs)
    {
        {
            // The lock ends with this block, before the sleep below, so that a test thread can
            // feed bytes while a reader waits.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (failReads)
                return -1;
            if (!m_incoming.empty())
            {
                // Hands over what is there without waiting for a full buffer: with 5 bytes queued
                // and a size of 3, successive reads return 3, 2 and then 0.
                const std::size_t moved = std::min(size, m_incoming.size());
                std::copy_n(m_incoming.begin(), moved, buffer);
                m_incoming.erase(m_incoming.begin(), m_incoming.begin() + static_cast<std::ptrdiff_t>(moved));
                return static_cast<int>(moved);
            }
        }
        // Nothing queued: the chip's status packet takes about a millisecond.
        if (waitMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Returned after one millisecond at most, however long waitMs is. Bytes fed during the
        // sleep are left for the next read, so a caller that wants to wait longer has to call
        // again.
        return 0;
    }

    int write(const std::uint8_t* data, std::size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (failWrites)
            return -1;
        // A short write keeps the front of the data: 10 bytes with a writeLimit of 4 store the
        // first 4 and return 4, and the caller has to send the other 6 again.
        const std::size_t moved = std::min(size, writeLimit);
        m_written.insert(m_written.end(), data, data + moved);
        return static_cast<int>(moved);
    }

    // Drops only the bytes waiting to be read; what the port has written stays for takeWritten.
    void purge()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_incoming.clear();
        ++purges;
    }

private:
    std::string m_description;
    std::string m_serial;
    platform::devices::UsbLocation m_location;
    std::mutex m_mutex;
    std::deque<std::uint8_t> m_incoming;
    std::vector<std::uint8_t> m_written;
};

// The handle the port holds; the chip's state stays with the bus and the test.
class FakeFtdiHandle : public platform::devices::FtdiChip
{
public:
    explicit FakeFtdiHandle(std::shared_ptr<FakeFtdiChip> chip) : m_chip(std::move(chip)) {}

    int readSome(std::uint8_t* buffer, std::size_t size, unsigned waitMs) override
    {
        return m_chip->readSome(buffer, size, waitMs);
    }
    int write(const std::uint8_t* data, std::size_t size, unsigned) override
    {
        return m_chip->write(data, size);
    }
    bool setLineFormat(int dataBits, int stopBits, platform::devices::FtdiParity parity) override
    {
        m_chip->lineFormat = FakeFtdiChip::LineFormat{dataBits, stopBits, parity};
        return true;
    }
    bool setBaudRate(std::uint32_t baudRate) override
    {
        if (m_chip->refuseBaudRate)
            return false;
        m_chip->baudRate = baudRate;
        return true;
    }
    bool disableFlowControl() override
    {
        m_chip->flowControlDisabled = true;
        return true;
    }
    bool setLatencyTimer(unsigned milliseconds) override
    {
        m_chip->latencyMs = milliseconds;
        return true;
    }
    bool setTransferSizes(unsigned inBytes, unsigned outBytes) override
    {
        m_chip->transferSizes = std::make_pair(inBytes, outBytes);
        return true;
    }
    bool purgeReceive() override
    {
        m_chip->purge();
        return true;
    }
    bool modemStatus(std::uint16_t& status) override
    {
        // The status is filled in even when the chip is absent; only the return value tells the
        // caller about that.
        status = m_chip->modemLines;
        return m_chip->present;
    }
    bool setBreak(bool on) override { return lineEvent(on ? "break on" : "break off"); }
    bool setDtr(bool on) override { return lineEvent(on ? "dtr on" : "dtr off"); }
    bool setRts(bool on) override { return lineEvent(on ? "rts on" : "rts off"); }
    bool readEepromIds(std::uint16_t& vendorId, std::uint16_t& productId) override
    {
        // Without ids set by the test the call fails and leaves both outputs untouched.
        if (!m_chip->eepromIds)
            return false;
        vendorId = m_chip->eepromIds->first;
        productId = m_chip->eepromIds->second;
        return true;
    }
    bool isPresent() override { return m_chip->present; }
    platform::devices::UsbLocation location() const override { return m_chip->location(); }

private:
    // Records the change even when the chip is absent, so the log shows attempts as well as
    // successes.
    bool lineEvent(const char* text)
    {
        m_chip->lineEvents.emplace_back(text);
        return m_chip->present;
    }

    std::shared_ptr<FakeFtdiChip> m_chip;
};

class FakeFtdiBus : public platform::devices::FtdiBus
{
public:
    std::shared_ptr<FakeFtdiChip> addChip(const std::string& description, const std::string& serial)
    {
        // Addresses start at 2 and follow the order of adding: the first chip is at {1, 2}, the
        // second at {1, 3}. Chips are never removed, so a position in the list keeps meaning the
        // same chip.
        const auto address = static_cast<std::uint8_t>(m_chips.size() + 2);
        m_chips.push_back(
            std::make_shared<FakeFtdiChip>(description, serial, platform::devices::UsbLocation{1, address}));
        return m_chips.back();
    }

    bool available = true;
    bool failList = false;
    // Chips the port asked to reset, in order.
    std::vector<platform::devices::UsbLocation> resets;

    bool isAvailable() override { return available; }

    // Lists chips in the order they were added, which is the order open() counts its index in. It
    // does not look at `available`; an error is simulated with failList.
    std::vector<platform::devices::FtdiListing> list() override
    {
        if (failList)
            throw std::runtime_error("fake FTDI list failure");
        std::vector<platform::devices::FtdiListing> result;
        for (const auto& chip : m_chips)
            result.push_back({chip->description(), chip->serial(), chip->location()});
        return result;
    }

    std::unique_ptr<platform::devices::FtdiChip> open(int index) override
    {
        if (!available || index < 0 || static_cast<std::size_t>(index) >= m_chips.size())
            return nullptr;
        // Each open makes a new handle on the same chip, so two handles share one incoming queue
        // and one set of records.
        return std::make_unique<FakeFtdiHandle>(m_chips[static_cast<std::size_t>(index)]);
    }

    std::unique_ptr<platform::devices::FtdiChip> openBySerial(const std::string& serialNumber) override
    {
        // When several chips carry the same serial number, the one added first is opened.
        for (const auto& chip : m_chips)
        {
            if (available && chip->serial() == serialNumber)
                return std::make_unique<FakeFtdiHandle>(chip);
        }
        return nullptr;
    }

    // Only notes the request and succeeds for any location, even one no chip has; chip state is
    // not changed.
    bool resetDevice(const platform::devices::UsbLocation& location) override
    {
        resets.push_back(location);
        return true;
    }

private:
    std::vector<std::shared_ptr<FakeFtdiChip>> m_chips;
};

// Installs a fake bus for the life of a test and puts the previous one back.
class ScopedFtdiBus
{
public:
    ScopedFtdiBus()
        : m_bus(std::make_shared<FakeFtdiBus>()), m_previous(platform::devices::installFtdiBus(m_bus))
    {
    }
    // Nested scopes must end in the reverse order of their creation, or an inner one would put
    // back a bus that an outer one has already replaced.
    ~ScopedFtdiBus() { platform::devices::installFtdiBus(m_previous); }
    ScopedFtdiBus(const ScopedFtdiBus&) = delete;
    ScopedFtdiBus& operator=(const ScopedFtdiBus&) = delete;

    FakeFtdiBus& operator*() const { return *m_bus; }
    FakeFtdiBus* operator->() const { return m_bus.get(); }

private:
    // Must stay declared before m_previous: members are initialised in this order, and the
    // initialiser of m_previous installs m_bus.
    std::shared_ptr<FakeFtdiBus> m_bus;
    std::shared_ptr<platform::devices::FtdiBus> m_previous;
};

} // namespace ryn::sim
