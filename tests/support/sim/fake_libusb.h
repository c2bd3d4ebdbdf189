/*
 * Plays USB devices from shared records that hold both the scripted answers and a log of the calls
 * made. A test adds a device, fills in its strings and bulk answers, and then lets the code under
 * test open it by location; the handle takes answers from the record and appends to its logs. The
 * record outlives the handle, so the logs can be read after closing. No call waits: an unscripted
 * read fails at once with the library's error code.
 */
#pragma once
// An in-process USB bus: devices with scripted string descriptors and bulk transfers, installed in
// place of libusb-1.0.
#include "devices/usb_bus.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ryn::sim
{

// A string descriptor as a device returns it: the raw bytes and how many of them it sends.
struct FakeUsbString
{
    std::vector<std::uint8_t> bytes;
    // Kept apart from the size of `bytes` so that a test can play a device that reports a wrong
    // length or a negative error. It starts at 0, so a descriptor built by hand has to set it.
    int returned = 0;

    // A well-formed descriptor of UTF-16 text.
    static FakeUsbString of(const std::u16string& text)
    {
        FakeUsbString result;
        // The length byte counts itself and the type byte, 3 for a string. "AB" becomes 6, 3,
        // 0x41, 0, 0x42, 0, low byte of each unit first. One byte of length has room for at most
        // 126 units.
        result.bytes = {static_cast<std::uint8_t>(2 + 2 * text.size()), 3};
        for (char16_t unit : text)
        {
            result.bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            result.bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        result.returned = static_cast<int>(result.bytes.size());
        return result;
    }
};

// One device's answers and what was done to it; shared by the bus and its open handles.
struct FakeUsbDevice
{
    platform::devices::UsbDeviceRecord record;
    // By string index; index 0 is the language table.
    std::map<std::uint8_t, FakeUsbString> strings;
    bool refuseOpen = false;
    bool refuseClaim = false;
    bool refuseClearHalt = false;
    // Each bulk read hands out the next answer: bytes, or a negative error when `error` is set.
    struct BulkAnswer
    {
        // Ignored when `error` is not 0. An answer with neither is a transfer of zero bytes, which
        // differs from an empty queue.
        std::vector<std::uint8_t> bytes;
        int error = 0;
    };
    std::deque<BulkAnswer> bulkReads;
    // What a bulk write answers; a value of 1 or more is capped at the size written.
    int bulkWriteResult = 1 << 30;

    // Counted by the handle's constructor and destructor, so opens minus closes is the number of
    // handles still open, and refused opens do not count.
    int opens = 0;
    int closes = 0;
    std::vector<int> configurations;
    std::vector<std::uint8_t> clearedHalts;
    std::vector<std::uint8_t> readEndpoints;
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> writes;
};

class FakeUsbHandle : public platform::devices::UsbHandle
{
public:
    explicit FakeUsbHandle(std::shared_ptr<FakeUsbDevice> device) : m_device(std::move(device))
    {
        ++m_device->opens;
    }
    ~FakeUsbHandle() override { ++m_device->closes; }

    int readStringDescriptor(std::uint8_t index, std::uint16_t, std::uint8_t* buffer,
                             std::size_t size) override
    {
        const auto found = m_device->strings.find(index);
        if (found == m_device->strings.end())
            return -9; // a stalled control pipe
        const FakeUsbString& answer = found->second;
        // A negative `returned` is raised to 0 before the conversion, which would otherwise turn
        // it into a huge size. With 6 bytes and `returned` at 10, a large buffer gets 6 bytes but
        // the caller is told 10; with -9 nothing is copied and -9 goes back.
        const std::size_t copied =
            std::min({size, answer.bytes.size(), std::size_t(std::max(answer.returned, 0))});
        std::copy_n(answer.bytes.begin(), copied, buffer);
        return answer.returned;
    }
    void setConfiguration(int value) override { m_device->configurations.push_back(value); }
    bool claimInterface(int) override { return !m_device->refuseClaim; }
    bool clearHalt(std::uint8_t endpoint) override
    {
        // Logged even when the clear is refused.
        m_device->clearedHalts.push_back(endpoint);
        return !m_device->refuseClearHalt;
    }
    int bulkRead(std::uint8_t endpoint, std::uint8_t* buffer, std::size_t size, unsigned) override
    {
        m_device->readEndpoints.push_back(endpoint);
        if (m_device->bulkReads.empty())
            return -7; // the library's time-out
        // Answers go out in queue order whichever endpoint asks; the endpoint is only logged. Each
        // one is used up whole, so bytes that do not fit the buffer are dropped rather than kept
        // for the next read.
        FakeUsbDevice::BulkAnswer answer = std::move(m_device->bulkReads.front());
        m_device->bulkReads.pop_front();
        if (answer.error != 0)
            return answer.error;
        const std::size_t moved = std::min(size, answer.bytes.size());
        std::copy_n(answer.bytes.begin(), moved, buffer);
        return static_cast<int>(moved);
    }
    int bulkWrite(std::uint8_t endpoint, const std::uint8_t* data, std::size_t size, unsigned) override
    {
        // The full data is logged before the result is worked out, so failed and short writes
        // appear here too.
        m_device->writes.emplace_back(endpoint, std::vector<std::uint8_t>(data, data + size));
        const int result = m_device->bulkWriteResult;
        // For 10 bytes, a result of 4 answers 4 and the large default answers 10; zero and
        // negative values go back unchanged.
        return result > 0 ? static_cast<int>(std::min<std::size_t>(size, std::size_t(result))) : result;
    }
    std::string errorText(int code) override { return "fake error " + std::to_string(code); }

private:
    std::shared_ptr<FakeUsbDevice> m_device;
};

class FakeUsbBus : public platform::devices::UsbBus
{
public:
    bool available = true;
    // Makes initialise() fail while isAvailable() still says yes: the library is there but does
    // not start.
    bool starts = true;

    // The new device has no strings, so every descriptor read fails until the test adds them. The
    // record may be changed through the returned pointer, and the next devices() call shows the
    // change.
    std::shared_ptr<FakeUsbDevice> addDevice(std::uint16_t vendorId, std::uint16_t productId)
    {
        auto device = std::make_shared<FakeUsbDevice>();
        // The first device gets address 2, the second 3, so locations differ and open() can tell
        // devices apart.
        const auto address = static_cast<std::uint8_t>(m_devices.size() + 2);
        device->record.location = {1, address};
        device->record.vendorId = vendorId;
        device->record.productId = productId;
        device->record.fileName = "/dev/bus/usb/001/00" + std::to_string(address);
        m_devices.push_back(device);
        return device;
    }

    bool isAvailable() override { return available; }
    bool initialise() override { return available && starts; }
    std::vector<platform::devices::UsbDeviceRecord> devices() override
    {
        std::vector<platform::devices::UsbDeviceRecord> result;
        for (const auto& device : m_devices)
            result.push_back(device->record);
        return result;
    }
    std::unique_ptr<platform::devices::UsbHandle>
    open(const platform::devices::UsbLocation& location) override
    {
        for (const auto& device : m_devices)
        {
            if (device->record.location == location)
                return device->refuseOpen ? nullptr : std::make_unique<FakeUsbHandle>(device);
        }
        return nullptr;
    }

private:
    std::vector<std::shared_ptr<FakeUsbDevice>> m_devices;
};

// Installs a fake USB bus for the life of a test and puts the previous one back. m_bus must stay
// declared before m_previous, whose initialiser installs it.
class ScopedUsbBus
{
public:
    ScopedUsbBus()
        : m_bus(std::make_shared<FakeUsbBus>()), m_previous(platform::devices::installUsbBus(m_bus))
    {
    }
    ~ScopedUsbBus() { platform::devices::installUsbBus(m_previous); }
    ScopedUsbBus(const ScopedUsbBus&) = delete;
    ScopedUsbBus& operator=(const ScopedUsbBus&) = delete;

    FakeUsbBus* operator->() const { return m_bus.get(); }

private:
    std::shared_ptr<FakeUsbBus> m_bus;
    std::shared_ptr<platform::devices::UsbBus> m_previous;
};

} // namespace ryn::sim
