#pragma once
// What an ECU keeps beside its plain memory for the history-log and developer services: the
// engine history log behind its edit lock, the serial area that takes a limited number of
// programmings, and a recorder of the writes to watched items with the time they came. Memory
// writes reach it through `onWrite`, from a simulated ECU's dispatch or a test's script.
#include <cstdint>
#include <string>
#include <vector>

namespace ryn::sim
{

class SimEcuServices
{
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Recorded
    {
        std::string item;
        Bytes bytes;
        std::uint64_t atMs = 0;
    };

    // The two bytes at `address` (little-endian) open the lock while they hold `code`, whether
    // they came in one write or byte by byte.
    void setEditLock(std::uint32_t address, std::uint16_t code)
    {
        m_lockAddress = address;
        m_unlockCode = code;
    }
    bool editUnlocked() const { return m_unlocked; }
    // The lock's value after each write of its last byte, in order.
    const std::vector<std::uint16_t>& lockWrites() const { return m_lockWrites; }
    Bytes& historyLog() { return m_historyLog; }
    // With a lock, an upload lands only while it is open.
    bool writeHistoryLog(const Bytes& bytes);

    // `length` bytes from `address`; after `programmings` byte writes the area takes no more.
    void setSerialArea(std::uint32_t address, std::uint32_t length, std::uint32_t programmings)
    {
        m_serialAddress = address;
        m_serialLength = length;
        m_serialLimit = programmings;
    }
    std::uint32_t serialProgrammings() const { return m_serialProgrammings; }

    // A failed memory cell: writes to it do not land.
    void setStuck(std::uint32_t address) { m_stuck.push_back(address); }

    void watch(const std::string& item, std::uint32_t address) { m_watched.push_back({item, address}); }
    const std::vector<Recorded>& recorded() const { return m_recorded; }
    std::vector<Recorded> recordedFor(const std::string& item) const;

    // Applies a write to `memory`, or leaves it out where the ECU would not store it.
    void onWrite(Bytes& memory, std::uint32_t address, const Bytes& bytes, std::uint64_t nowMs);

private:
    struct Watched
    {
        std::string item;
        std::uint32_t address;
    };

    void followLock(const Bytes& memory, std::uint32_t address, std::size_t count);
    bool inSerialArea(std::uint32_t address) const
    {
        return address >= m_serialAddress && address - m_serialAddress < m_serialLength;
    }

    std::uint32_t m_lockAddress = 0xFFFFFFFF;
    std::uint16_t m_unlockCode = 0;
    bool m_unlocked = false;
    std::vector<std::uint16_t> m_lockWrites;
    Bytes m_historyLog;
    std::uint32_t m_serialAddress = 0xFFFFFFFF;
    std::uint32_t m_serialLength = 0;
    std::uint32_t m_serialLimit = 0;
    std::uint32_t m_serialProgrammings = 0;
    std::vector<std::uint32_t> m_stuck;
    std::vector<Watched> m_watched;
    std::vector<Recorded> m_recorded;
};

} // namespace ryn::sim
