#include "export_mz90.h"

#include "export_bytes.h"
#include "export_filecommit.h"
#include "export_image.h"
#include "export_privatecopy.h"
#include "export_rk3exporter.h"
#include "export_schedule.h"

#include "ulvo_crc16.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include <algorithm>

namespace ryn
{

void Mz90ChannelTable::load(BL5_Item loggerItem)
{
    *this = Mz90ChannelTable();
    const int count = BL5_getItemCount(loggerItem, vmf::kTidSource);
    for (int i = 0; i < count; ++i)
    {
        const std::uint16_t type =
            vmf::valueOr<std::uint16_t>(BL5_getItem(loggerItem, vmf::kTidSource, i), vmf::kVidKind, 0);
        types.push_back(type);
        numbers.push_back(type == 3 ? type3Count++ : 0);
    }
}

int exportMz90Setup(Brindle5::LegacySession& session, const ulvo::String& path)
{
    BL5_Item callerLogger = exportLoggerItem(session, 29);
    if (!callerLogger)
        return kExportNoLoggerItem;
    ExportPrivateCopy copy(session, callerLogger);
    BL5_Item logger = copy.logger();
    Mz90ChannelTable table;
    table.load(logger);

    ExportBytes out;
    out.zeros(30);
    static constexpr char text[] = "MZ90 01v00 SETUP";
    out.setText(0, std::string_view(text, sizeof text));
    out.set8(19, 1);
    out.set16(20, 30);

    const vmf::NamedChildren named(logger, vmf::kTidRate);
    std::vector<std::uint8_t> rates;
    std::uint8_t lowest = 0xFF;
    std::uint8_t highest = 0;
    for (std::size_t i = 0; i < table.types.size(); ++i)
    {
        rates.push_back(exportChannelRate(named, BL5_getItem(logger, vmf::kTidSource, static_cast<int>(i))));
        if (rates.back() != 0xFF)
        {
            lowest = std::min(lowest, rates.back());
            highest = std::max(highest, rates.back());
        }
    }
    const RateRange range = narrowRateRange(lowest, highest);
    exportLowerStoredRates(logger, range.top);
    const std::vector<std::uint8_t> image = saveSessionImage(copy.session());

    RateBuckets buckets = makeRateBuckets();
    for (std::size_t i = 0; i < rates.size(); ++i)
    {
        // The logger records type-3 channels only; others have no entry it could read.
        if (rates[i] == 0xFF || table.types[i] != 3)
            continue;
        const ulvo::String name =
            vmf::readText(BL5_getItem(logger, vmf::kTidSource, static_cast<int>(i)), vmf::kVidName);
        buckets[range.clamp(rates[i]) - range.base].entries.push_back(
            narrowEntry(table.numbers[i] + 1, 1, 254, name, table.numbers[i]));
    }
    out.set16(20, static_cast<std::uint16_t>(out.size()));
    writeRecordSchedule(buckets, false, out);
    out.set16(22, static_cast<std::uint16_t>(out.size()));
    out.put8(0);
    out.set16(24, static_cast<std::uint16_t>(out.size()));
    appendCompressedImage(image, out, false);
    out.set32(26, static_cast<std::uint32_t>(out.size()));
    out.set16(17, recordByteCount(buckets));
    out.set8(19, range.timeBase);
    out.put16(ulvo::crc16(out.bytes().data(), static_cast<std::uint32_t>(out.size())));

    commitExportFile(path, out.bytes());
    return range.narrowed ? kExportRatesNarrowed : 0;
}

} // namespace ryn
