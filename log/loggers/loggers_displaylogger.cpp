#include "loggers_displaylogger.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidScreen = 105;
constexpr std::uint16_t kTidScreenTable = 109;
constexpr std::uint16_t kRecordTableKind = 30;

BL5_Item firstWith16(BL5_Item parent, std::uint16_t tid, std::uint16_t vid, std::uint16_t value)
{
    for (int i = 0; i < BL5_getItemCount(parent, tid); ++i)
    {
        BL5_Item item = BL5_getItem(parent, tid, i);
        const auto stored = vmf::readValue<std::uint16_t>(item, vid);
        if (stored && *stored == value)
            return item;
    }
    return nullptr;
}

} // namespace

DisplayLoggerProcessor::DisplayLoggerProcessor() : LoggerProcessor(kLoggerType) {}

void DisplayLoggerProcessor::setLoggerSerial(const LoggerInfo& info)
{
    LoggerProcessor::setLoggerSerial(info);
    m_notes.setLoggerType(L"Display Logger");
}

bool DisplayLoggerProcessor::processSetup()
{
    const auto info = ulvo::logging::Level::Info;
    BL5_Item logger = loggerItem();
    if (!logger)
    {
        report(ulvo::translate("Invalid logger type in setup file."), info);
        return false;
    }
    writeLoggerInfoItem(logger);
    BL5_Item screen = firstWith16(logger, kTidScreen, vmf::kVidWord1029, 0);
    if (!screen)
    {
        report(ulvo::translate("Failed to find screen 0."), info);
        return false;
    }
    if (vmf::hasValue(screen, 2001))
    {
        m_notes.addEntry(L"notes/main/log/setup_file", L"Setup File");
        m_notes.setValueAt(L"notes/main/log/setup_file", vmf::readText(screen, 2001));
    }
    BL5_Item table = firstWith16(screen, kTidScreenTable, 1019, kRecordTableKind);
    if (!table)
    {
        report(ulvo::translate("Failed to find record table."), info);
        return false;
    }
    m_framePeriod = ulvo::Rational(vmf::valueOr<std::uint16_t>(table, vmf::kVidMilliseconds, 10), 1000);
    std::vector<std::uint16_t> codes;
    if (!readRecordTable(table, codes))
        return false;
    createTableDecoder(codes);
    return true;
}

void DisplayLoggerProcessor::configureSource(logger::ChannelRecord& record)
{
    const std::uint8_t kind = record.kind();
    record.searchContainers = false;
    record.matchByByteIndex = false;
    record.sourceType = 0;
    if (kind == 1)
        record.sourceType = 161;
    else if (kind == 2)
        record.sourceType = 205;
    else if (kind == 8 || kind == 9)
        record.sourceType = 235;
    else if (kind == 3 || kind == 5 || (kind >= 0x10 && kind <= 0x2F))
    {
        record.sourceType = vmf::kTidSource;
        record.searchContainers = true;
        record.matchByByteIndex = kind != 5;
    }
    else if (kind >= 0x30 && kind <= 0x3F)
        record.sourceType = 239;
}

} // namespace ryn
