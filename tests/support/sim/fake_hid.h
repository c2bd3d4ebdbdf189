/*
 * Serves scripted input reports and collects output reports through one shared record per
 * interface. A test adds an interface and keeps the returned pointer; code under test finds it by
 * path, opens a channel and works on that same record. Answers come back at once, since the
 * time-outs passed to the channel are ignored. Unplugging is played by clearing `present`, which
 * hides the interface from the system's lookups but leaves open channels working, so their answers
 * have to be changed separately.
 */
#pragma once
// An in-process HID system: interfaces whose input reports tests queue and whose output reports
// they inspect, installed in place of hidraw.
#include "devices/hid_system.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ryn::sim
{

struct FakeHidInterface
{
    std::string path;
    platform::devices::HidInfo info;
    bool present = true;
    bool refuseOpen = false;
    // Whole input reports, report id byte first, handed out one per read.
    std::deque<std::vector<std::uint8_t>> input;
    // Returned when the input queue is empty; a test changes it to make a reader see something
    // other than a time-out once the queued reports are used up.
    platform::devices::HidIo readAnswerWhenEmpty = platform::devices::HidIo::TimedOut;
    // Reports written before `writeAnswer` takes over.
    std::size_t writesAccepted = SIZE_MAX;
    // Also the answer for writes beyond the limit, which are not recorded. Left at Done, such
    // writes look successful but are missing from `written`.
    platform::devices::HidIo writeAnswer = platform::devices::HidIo::Done;
    std::vector<std::vector<std::uint8_t>> written;
    int flushes = 0;
    int opens = 0;
};

class FakeHidChannel : public platform::devices::HidChannel
{
public:
    explicit FakeHidChannel(std::shared_ptr<FakeHidInterface> device) : m_device(std::move(device)) {}

    platform::devices::HidIo readReport(std::uint8_t* report, std::size_t length, unsigned) override
    {
        if (m_device->input.empty())
            return m_device->readAnswerWhenEmpty;
        // The whole report leaves the queue whatever the buffer size. A 3-byte report read into 65
        // bytes fills the first 3 and zeroes the other 62; a report longer than the buffer loses
        // its tail.
        const std::vector<std::uint8_t> next = std::move(m_device->input.front());
        m_device->input.pop_front();
        std::fill(report, report + length, 0);
        std::copy_n(next.begin(), std::min(length, next.size()), report);
        return platform::devices::HidIo::Done;
    }
    platform::devices::HidIo writeReport(const std::uint8_t* report, std::size_t length, unsigned) override
    {
        // The limit is compared with the reports now held in `written`: with writesAccepted at 2
        // the third write gets writeAnswer, and clearing `written` makes room for two more.
        if (m_device->written.size() < m_device->writesAccepted)
        {
            m_device->written.emplace_back(report, report + length);
            return platform::devices::HidIo::Done;
        }
        return m_device->writeAnswer;
    }
    bool flush() override
    {
        m_device->input.clear();
        ++m_device->flushes;
        return true;
    }

private:
    std::shared_ptr<FakeHidInterface> m_device;
};

class FakeHidSystem : public platform::devices::HidSystem
{
public:
    // An interface of the given ids with 65-byte reports both ways, unnumbered.
    std::shared_ptr<FakeHidInterface> addInterface(std::uint16_t vendorId, std::uint16_t productId,
                                                   const std::string& product, const std::string& serial = "")
    {
        auto device = std::make_shared<FakeHidInterface>();
        // Numbered by how many were added before: /dev/hidraw0, then /dev/hidraw1. Entries are
        // never erased, so a path is not handed out twice.
        device->path = "/dev/hidraw" + std::to_string(m_interfaces.size());
        device->info.vendorId = vendorId;
        device->info.productId = productId;
        // The report id byte plus 64 bytes of data.
        device->info.inputReportLength = 65;
        device->info.outputReportLength = 65;
        device->info.product = product;
        device->info.serialNumber = serial;
        m_interfaces.push_back(device);
        return device;
    }

    std::vector<std::string> interfacePaths() override
    {
        std::vector<std::string> paths;
        for (const auto& device : m_interfaces)
        {
            if (device->present)
                paths.push_back(device->path);
        }
        return paths;
    }
    std::optional<platform::devices::HidInfo> info(const std::string& path) override
    {
        const auto device = find(path);
        return device ? std::optional<platform::devices::HidInfo>(device->info) : std::nullopt;
    }
    std::unique_ptr<platform::devices::HidChannel> open(const std::string& path) override
    {
        const auto device = find(path);
        if (!device || device->refuseOpen)
            return nullptr;
        // Counts successful opens only; a refused or missing interface has already returned.
        ++device->opens;
        return std::make_unique<FakeHidChannel>(device);
    }
    bool exists(const std::string& path) override { return find(path) != nullptr; }

private:
    // Skips absent interfaces, so info, open and exists all treat an unplugged path as unknown.
    // Setting `present` again brings back the same path with its queued reports and counters.
    std::shared_ptr<FakeHidInterface> find(const std::string& path) const
    {
        for (const auto& device : m_interfaces)
        {
            if (device->present && device->path == path)
                return device;
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<FakeHidInterface>> m_interfaces;
};

// Installs a fake HID system for the life of a test and puts the previous one back. m_system must
// stay declared before m_previous, whose initialiser installs it.
class ScopedHidSystem
{
public:
    ScopedHidSystem()
        : m_system(std::make_shared<FakeHidSystem>()),
          m_previous(platform::devices::installHidSystem(m_system))
    {
    }
    ~ScopedHidSystem() { platform::devices::installHidSystem(m_previous); }
    ScopedHidSystem(const ScopedHidSystem&) = delete;
    ScopedHidSystem& operator=(const ScopedHidSystem&) = delete;

    FakeHidSystem* operator->() const { return m_system.get(); }

private:
    std::shared_ptr<FakeHidSystem> m_system;
    std::shared_ptr<platform::devices::HidSystem> m_previous;
};

} // namespace ryn::sim
