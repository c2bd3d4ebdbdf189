#include "log_kpoexport.h"

#include "log_kporeader.h"

#include "ulvo_brindleitem.h"
#include "ulvo_datetime.h"
#include "ulvo_stringarg.h"

#include <set>

namespace ryn
{

namespace
{

constexpr std::uint16_t kKpoTidLogger = 6;
constexpr std::uint16_t kKpoTidSource = 100;
constexpr std::uint16_t kKpoTidRate = 133;
constexpr std::uint16_t kKpoTidOutput = 107;
constexpr std::uint16_t kKpoTidNotes = 138;
constexpr std::uint16_t kKpoVidName = 1002;

template<class T>
void kpoExportSet(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

void kpoExportText(BL5_Item item, std::uint16_t vid, const ulvo::String& text)
{
    BL5_setUtf16(item, vid, Brindle5::toUtf16(text).c_str());
}

BL5_Item kpoExportScaling(BL5_Item logger, const LogChannelInfo& channel)
{
    const ulvo::RCPtr<LogSensorInfo> sensor = channel.sensor();
    std::uint16_t type = 101;
    const wchar_t* suffix = L"_SC";
    if (sensor && sensor->hasTable())
    {
        type = 102;
        suffix = L"_FT";
    }
    else if (sensor && (sensor->flags & LogSensorInfo::kKindFunctionText))
    {
        type = 132;
        suffix = L"_FS";
    }
    else if (sensor && !sensor->scaling.isLinear())
        type = 288;
    BL5_Item item = Brindle5::Item::appendItem(logger, type);
    if (sensor)
        sensor->writeBrindle(item);
    kpoExportText(item, kKpoVidName, channel.name + suffix);
    if (type == 101 || type == 288)
    {
        const std::uint64_t mask = sensor ? sensor->bitmask : 0;
        kpoExportSet<std::uint16_t>(item, 1048, static_cast<std::uint16_t>(mask));
        kpoExportSet<std::uint32_t>(item, 10016, static_cast<std::uint32_t>(mask));
        kpoExportSet<std::uint64_t>(item, 13500, mask);
    }
    kpoExportSet<double>(item, 1005, sensor ? sensor->min : 0.0);
    kpoExportSet<double>(item, 1006, sensor ? sensor->max : 0.0);
    kpoExportSet<std::uint8_t>(item, 1009, sensor ? (sensor->flags & 1) : 0);
    kpoExportSet<std::uint8_t>(item, 1010, 10);
    return item;
}

ulvo::String kpoConversionNote(const KpoFile& file)
{
    static const wchar_t* const months[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                            L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    const ulvo::SYSTEMTIME now = ulvo::utcToLocal(ulvo::toSystemTime(ulvo::currentFileTime()));
    const ulvo::String date = ulvo::String::Format(L"%u %ls %u", unsigned(now.wDay),
                                                   months[(now.wMonth + 11) % 12], unsigned(now.wYear));
    const ulvo::String time = ulvo::String::Format(L"%u:%02u", unsigned(now.wHour), unsigned(now.wMinute));
    return ulvo::translate(L"PC log of ECU type '%1' version '%2'\r\nConverted to VMF format on %3 at %4\r\n")
               .arg(file.ecuType())
               .arg(file.ecuVersion())
               .arg(date)
               .arg(time) +
           file.notes();
}

} // namespace

void buildKpoExportDocument(const RynKpoReader& reader, Brindle5::LegacySession& session)
{
    BL5_Item logger = Brindle5::Item::appendItem(session.root(), kKpoTidLogger);
    kpoExportSet<std::uint32_t>(logger, 1018,
                                static_cast<std::uint32_t>(reader.file().durationMicroseconds() / 1000));
    // Each stream's group once, however many of its channels are listed.
    std::set<std::uint32_t> written;
    const auto& channels = reader.channels();
    for (std::size_t i = 0; i < channels.size(); ++i)
    {
        const std::uint32_t stream = reader.streamNumberOfChannel(i);
        if (!written.insert(stream).second)
            continue;
        const LogChannelInfo::Ptr group =
            stream < reader.streamDefinitions().size() ? reader.streamDefinitions()[stream] : channels[i];
        const ulvo::String sourceName = group->name + L"_SRC";
        BL5_Item source = Brindle5::Item::appendItem(logger, kKpoTidSource);
        kpoExportText(source, kKpoVidName, sourceName);
        kpoExportSet<std::uint16_t>(source, 1015, static_cast<std::uint16_t>(stream));
        BL5_Item rate = Brindle5::Item::appendItem(logger, kKpoTidRate);
        kpoExportText(rate, kKpoVidName, sourceName);
        kpoExportSet<std::uint8_t>(rate, 1050, 4);
        kpoExportSet<std::uint8_t>(rate, 1010, 10);
        for (std::size_t m = 0; m < channels.size(); ++m)
        {
            if (reader.streamNumberOfChannel(m) != stream)
                continue;
            const LogChannelInfo& channel = *channels[m];
            BL5_Item scaling = kpoExportScaling(logger, channel);
            BL5_Item output = Brindle5::Item::appendItem(logger, kKpoTidOutput);
            kpoExportText(output, kKpoVidName, channel.name);
            char digits[33];
            ulvo::digestToHex(channel.guid.data(), digits);
            BL5_setUtf8(output, 2005, digits);
            kpoExportSet<std::uint8_t>(output, 1050, 4);
            BL5_createReference(output, 1, kKpoVidName, source);
            BL5_createReference(output, 65, kKpoVidName, scaling);
        }
    }
    BL5_Item notes = Brindle5::Item::appendItem(session.root(), kKpoTidNotes);
    kpoExportText(notes, 1135, kpoConversionNote(reader.file()));
}

} // namespace ryn
