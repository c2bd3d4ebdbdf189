#include "export_rk99.h"

#include "export_bytes.h"
#include "export_filecommit.h"
#include "export_image.h"
#include "export_privatecopy.h"
#include "export_schedule.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::uint16_t kRk99TidInputBlock = 142;
constexpr std::uint16_t kRk99TidInput = 110;

struct Rk99Channel
{
    BL5_Item item = nullptr;
    std::uint8_t rate = 0xFF;
    std::uint8_t sizeFlag = 0;
};

std::uint8_t rk99Byte(BL5_Item item, std::uint16_t vid)
{
    return vmf::valueOr<std::uint8_t>(item, vid, 0);
}

struct Rk99Reference
{
    std::uint8_t byte = 0;
    BL5_Item output = nullptr;
};

// The referenced item's place among its own type, plus 1; an unnamed input gives `unnamed`.
Rk99Reference rk99Reference(BL5_Item logger, BL5_Item input, std::uint8_t unnamed)
{
    const ulvo::String name = vmf::readText(input, vmf::kVidName);
    if (!input || name.empty())
        return {unnamed, nullptr};
    BL5_Item output =
        BL5_findShallowUtf16(logger, vmf::kTidOutput, vmf::kVidName, Brindle5::toUtf16(name).c_str());
    if (!output)
        return {0, nullptr};
    BL5_Item target = BL5_getReference(output, vmf::kRefBase);
    if (!target)
        target = output;
    std::int32_t index = 0;
    BL5_getTid(target, &index);
    return {static_cast<std::uint8_t>(index + 1), output};
}

void writeInputBlock(BL5_Item logger, BL5_Item block, ExportBytes& out)
{
    BL5_Item first = BL5_getItem(block, kRk99TidInput, 0);
    if (!first)
        first = block;
    const bool paired = rk99Byte(first, 1058) != 0;
    BL5_Item second = paired ? BL5_getItem(block, kRk99TidInput, 1) : nullptr;
    const Rk99Reference one = rk99Reference(logger, first, 1);
    const Rk99Reference two = paired ? rk99Reference(logger, second, 0) : Rk99Reference{};
    const std::uint16_t firstValue = vmf::valueOr<std::uint16_t>(first, 1089, 0);
    out.put8(one.byte);
    out.put16be(firstValue);
    out.put8(two.byte);
    out.put16be(second ? vmf::valueOr<std::uint16_t>(second, 1089, 0) : firstValue);

    std::uint8_t flags = rk99Byte(first, 1057) != 1 ? 0x01 : 0;
    if (one.output)
    {
        BL5_Item sized = BL5_getReference(one.output, vmf::kRefSensor);
        const std::uint8_t size = rk99Byte(sized ? sized : one.output, vmf::kVidEightBit);
        flags |= size == 1 ? 0x10 : size == 9 ? 0x20 : 0;
    }
    if (second)
    {
        flags |= 0x02;
        if (rk99Byte(first, 1058) == 1)
            flags |= 0x04;
        if (rk99Byte(second, 1057) == 2)
            flags |= 0x08;
        const std::uint8_t size = two.output ? rk99Byte(two.output, vmf::kVidEightBit) : 0;
        flags |= size == 1 ? 0x40 : size != 0 ? 0x80 : 0;
    }
    out.put8(flags);
}

} // namespace

int exportRk99Setup(Brindle5::LegacySession& session, const ulvo::String& path, std::uint8_t* checksum)
{
    std::uint16_t loggerType = 0;
    BL5_Item callerLogger = nullptr;
    for (const std::uint16_t type : {3, 12, 16})
        if ((callerLogger = exportLoggerItem(session, type)))
        {
            loggerType = type;
            break;
        }
    if (!callerLogger)
        return kExportNoRk99Logger;
    const bool version2 = loggerType == 16;
    const bool extended = (rk99Byte(callerLogger, vmf::kVidTableIndex) & 0x80) != 0;
    ExportPrivateCopy copy(session, callerLogger);
    copy.restoreRootAtEnd();
    BL5_Item logger = copy.logger();

    const int channelCount = BL5_getItemCount(logger, vmf::kTidSource);
    if (channelCount > 255)
        throw ulvo::Exception(ulvo::translate("Too many channels for this logger: %0").arg(channelCount));
    std::vector<Rk99Channel> channels(static_cast<std::size_t>(channelCount));
    const vmf::NamedChildren rates(logger, vmf::kTidRate);
    for (int i = 0; i < channelCount; ++i)
    {
        Rk99Channel& channel = channels[static_cast<std::size_t>(i)];
        channel.item = BL5_getItem(logger, vmf::kTidSource, i);
        const ulvo::String name = vmf::readText(channel.item, vmf::kVidName);
        BL5_Item rate = name.empty() ? nullptr : rates.find(name);
        channel.rate = rate ? vmf::valueOr<std::uint8_t>(rate, vmf::kVidTableIndex, 0xFF) : 0xFF;
        channel.sizeFlag = rate ? rk99Byte(rate, vmf::kVidEightBit) : 0;
    }
    const std::size_t n = channels.size();
    const std::size_t w = version2 ? 4 : 2;
    const std::size_t L = extended ? 167 : 157;

    ExportBytes out;
    out.zeros(156);
    out.setText(0, version2 ? "RK99 v2.00 KVTP file\x1A" : "RK99 v1.00 KVTP file\x1A");
    const std::size_t offsets[] = {43, 44, 156, L, L + 1, L + 1 + w * n, L + 1 + (w + 1) * n};
    for (std::size_t k = 0; k < 7; ++k)
        out.set16be(23 + 2 * k, static_cast<std::uint16_t>(offsets[k]));

    std::uint8_t mask = 0;
    for (std::uint8_t i = 0; i < 8; ++i)
        for (const Rk99Channel& channel : channels)
            if (vmf::valueOr<std::uint16_t>(channel.item, vmf::kVidComcode, 0) == 0xFC10 + 2 * i)
            {
                if (rk99Byte(channel.item, vmf::kVidByte1083))
                    mask |= static_cast<std::uint8_t>(1u << i);
                break;
            }
    out.set8(43, mask);

    ExportBytes blocks;
    for (int j = 0; j < 8; ++j)
        if (BL5_Item block = BL5_getItem(logger, kRk99TidInputBlock, j))
            writeInputBlock(logger, block, blocks);
    std::copy(blocks.bytes().begin(), blocks.bytes().end(), out.bytes().begin() + 44);

    out.put8(rk99Byte(logger, vmf::kVidTableIndex));
    if (extended)
    {
        out.put16(static_cast<std::uint16_t>(vmf::valueOr<std::uint32_t>(logger, 10025, 0)));
        out.put16be(static_cast<std::uint16_t>(vmf::valueOr<std::uint32_t>(logger, 10017, 0)));
        out.put16be(static_cast<std::uint16_t>(vmf::valueOr<std::uint32_t>(logger, 10018, 0)));
        out.put16be(static_cast<std::uint16_t>(vmf::valueOr<std::uint32_t>(logger, 10026, 1408) << 5));
        out.put16be(static_cast<std::uint16_t>(vmf::valueOr<std::uint32_t>(logger, 10027, 1408) << 5));
    }

    out.put8(static_cast<std::uint8_t>(n));
    // Version 2 fills its fields for one block of 64 channels; the others repeat the last one.
    std::array<std::uint8_t, 4> record{};
    for (std::size_t i = 0; i < n; ++i)
    {
        const Rk99Channel& channel = channels[i];
        if (!version2)
        {
            std::uint16_t id = vmf::valueOr<std::uint16_t>(channel.item, vmf::kVidAddress16, 0);
            if (loggerType == 3 && i >= 16 && i <= 23 && rk99Byte(channel.item, vmf::kVidByte1083) == 1)
                id |= 0x10;
            out.put16be(id);
            continue;
        }
        if (i >= 39 && i <= 102)
        {
            const std::uint16_t word = vmf::valueOr<std::uint16_t>(channel.item, 1137, 0);
            record = {rk99Byte(channel.item, 1136), static_cast<std::uint8_t>(word),
                      static_cast<std::uint8_t>(word >> 8),
                      static_cast<std::uint8_t>(
                          (vmf::valueOr<std::uint16_t>(channel.item, vmf::kVidAddress16, 0) & 0x0F) +
                          (channel.sizeFlag == 0 ? 0x10 : 0))};
        }
        out.append(record.data(), record.size());
    }
    for (const Rk99Channel& channel : channels)
        out.put8(channel.sizeFlag);

    std::uint8_t lowest = 0xFF;
    std::uint8_t highest = 0;
    for (const Rk99Channel& channel : channels)
        if (channel.rate != 0xFF)
        {
            lowest = std::min(lowest, channel.rate);
            highest = std::max(highest, channel.rate);
        }
    std::uint8_t base = std::min<std::uint8_t>(lowest, 6);
    const std::uint8_t top = std::max(highest, base);
    // A narrow range is widened downwards to fill the seven buckets.
    if (top - base < 6)
        base = static_cast<std::uint8_t>(top >= 6 ? top - 6 : 0);
    const RateRange range = narrowRateRange(base, top);
    exportLowerStoredRates(logger, range.top);
    const std::vector<std::uint8_t> image = saveSessionImage(copy.session());

    out.put8(range.timeBase);
    RateBuckets buckets = makeRateBuckets();
    std::uint64_t recordBytes = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        if (channels[i].rate == 0xFF)
        {
            out.put8(0xFF);
            continue;
        }
        const auto bucket = static_cast<std::uint8_t>(range.clamp(channels[i].rate) - range.base);
        out.put8(bucket);
        buckets[bucket].entries.push_back(static_cast<std::uint16_t>(i));
        recordBytes += (channels[i].sizeFlag == 0 ? 2u : 1u) * (100u / buckets[bucket].divisor);
    }
    out.put8(0);
    out.set16be(37, static_cast<std::uint16_t>(out.size()));
    writeRecordSchedule(buckets, false, out);
    out.set16be(39, static_cast<std::uint16_t>(out.size()));
    appendCompressedImage(image, out, false);

    // Every offset before the length is smaller, so checking the length covers them all.
    const std::uint16_t length = checkedField16(
        out.size() + 2, ulvo::translate("Setup file too large for the logger: %0 bytes, at most 65535"));
    out.put16be(length);
    out.set16be(41, length);
    out.set16be(21, checkedRecordByteCount(recordBytes));
    unsigned sum = version2 ? 77 : 78;
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        sum += out.bytes()[i];
    const auto check = static_cast<std::uint8_t>(sum);
    out.set8(out.size() - 1, check);
    if (checksum)
        *checksum = check;

    commitExportFile(path, out.bytes());
    return range.narrowed ? kExportRatesNarrowed : 0;
}

} // namespace ryn
