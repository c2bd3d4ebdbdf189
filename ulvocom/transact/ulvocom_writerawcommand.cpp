#include "ulvocom_writerawcommand.h"

#include "ulvocom_calibration.h"
#include "ulvocom_connectedecu.h"

#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace ulvocom
{

namespace
{

std::uint32_t timeOfDayMs()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return std::uint32_t((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 + ms);
}

std::uint64_t position(const EcuDataRef& ref)
{
    return (std::uint64_t(ref.page) << 48) + ref.start();
}

// Restores the switch also when the write throws.
class WriteProtectionOff
{
public:
    WriteProtectionOff() : m_was(Calibration::writeProtection()) { Calibration::setWriteProtection(false); }
    ~WriteProtectionOff() { Calibration::setWriteProtection(m_was); }
    WriteProtectionOff(const WriteProtectionOff&) = delete;
    WriteProtectionOff& operator=(const WriteProtectionOff&) = delete;

private:
    bool m_was;
};

} // namespace

WriteRawCommand::WriteRawCommand(Ecu& ecu, const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                                 const std::vector<std::uint8_t>& flags, const EcuRaw& itemMask)
    : m_ecu(&ecu), m_ref(ref), m_timeOfDay(timeOfDayMs()), m_itemMask(itemMask)
{
    const std::size_t n = ref.byteCount;
    std::vector<std::uint8_t> current(n), currentFlags(n);
    if (n != 0)
        ecu.readBytes(ref, current, currentFlags);
    current.resize(n);
    currentFlags.resize(n, 0);
    m_dataDifference.resize(n);
    m_flagDifference.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::uint8_t next = i < bytes.size() ? bytes[i] : 0;
        const std::uint8_t nextFlag = i < flags.size() ? flags[i] : 0;
        // A protected byte keeps its value, so the step leaves it alone.
        const bool protectedByte = Calibration::writeProtection() && (currentFlags[i] & 0x80);
        m_dataDifference[i] = protectedByte ? 0 : std::uint8_t(current[i] ^ next);
        m_flagDifference[i] = protectedByte ? 0 : std::uint8_t(currentFlags[i] ^ nextFlag);
    }
}

void WriteRawCommand::apply()
{
    Ecu* ecu = m_ecu.get();
    if (!ecu)
        return;
    const WriteProtectionOff off;
    thread_local std::vector<std::uint8_t> bytes, flags;
    ecu->readBytes(m_ref, bytes, flags);
    bytes.resize(m_ref.byteCount);
    flags.resize(m_ref.byteCount, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] ^= m_dataDifference[i];
        flags[i] ^= m_flagDifference[i];
    }
    ecu->writeThrough(m_ref, bytes, flags);
}

bool WriteRawCommand::mergeWith(Command& earlier)
{
    auto* other = dynamic_cast<WriteRawCommand*>(&earlier);
    if (!other || other->m_ecu.get() != m_ecu.get())
        return false;
    const std::uint64_t start = std::min(position(m_ref), position(other->m_ref));
    const std::uint64_t end =
        std::max(position(m_ref) + m_ref.byteCount, position(other->m_ref) + other->m_ref.byteCount);
    if (position(m_ref) > position(other->m_ref) + other->m_ref.byteCount ||
        position(other->m_ref) > position(m_ref) + m_ref.byteCount || m_ref.page != other->m_ref.page)
        return false;
    const auto length = ulvo::narrow_cast<std::uint32_t>(end - start);
    std::vector<std::uint8_t> data(length, 0), flags(length, 0);
    for (const WriteRawCommand* part : {other, this})
    {
        const std::size_t offset = position(part->m_ref) - start;
        for (std::size_t i = 0; i < part->m_dataDifference.size(); ++i)
        {
            data[offset + i] ^= part->m_dataDifference[i];
            flags[offset + i] ^= part->m_flagDifference[i];
        }
    }
    m_ref.address = other->m_ref.address < m_ref.address ? other->m_ref.address : m_ref.address;
    m_ref.byteCount = length;
    m_dataDifference = std::move(data);
    m_flagDifference = std::move(flags);
    m_timeOfDay = std::min(m_timeOfDay, other->m_timeOfDay);
    return true;
}

ulvo::String WriteRawCommand::text() const
{
    const std::uint32_t s = m_timeOfDay / 1000;
    const ulvo::String time = ulvo::translate("%1:%2:%3.%4")
                                  .arg(s / 3600, 2, 10, L'0')
                                  .arg(s / 60 % 60, 2, 10, L'0')
                                  .arg(s % 60, 2, 10, L'0')
                                  .arg(m_timeOfDay % 1000, 3, 10, L'0');
    ulvo::String item = ulvo::translate("Unspecified");
    if (const Ecu* ecu = m_ecu.get(); ecu && ecu->definition())
        if (const auto& items = ecu->definition()->itemsAt(m_ref); !items.empty())
            item = items.front()->displayName();
    return ulvo::translate("%1: Modified \"%2\"").arg(time).arg(item);
}

} // namespace ulvocom
