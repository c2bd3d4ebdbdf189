#include "export_rk12.h"

#include "export_bytes.h"
#include "export_filecommit.h"
#include "export_image.h"
#include "export_privatecopy.h"
#include "export_rk3exporter.h"
#include "export_schedule.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include <algorithm>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::uint16_t kRk12TidInputBlock = 142;
constexpr std::uint16_t kRk12TidInput = 110;
constexpr std::uint16_t kRk12VidSerialA = 6003;
constexpr std::uint16_t kRk12VidSerialB = 6026;
constexpr std::uint16_t kRk12VidBaud = 10011;

struct Rk12Channel
{
    BL5_Item item = nullptr;
    ulvo::String name;
    // 0 CAN port 0, 1 serial, 2 CAN port 1, 3 analogue.
    std::uint16_t type = 0;
    std::uint32_t number = 0;
    std::uint8_t rate = 0xFF;
};

// The per-family parts of the two writers.
struct Rk12Model
{
    bool rk2 = false;
    std::vector<Rk12Channel> channels;
    std::vector<std::uint32_t> port0;
    std::vector<std::uint32_t> port1;
    // RK1: the channels ahead of the CAN inputs that are serial.
    std::size_t serialCount = 0;
    bool serialUsed = false;
};

std::uint8_t rk12Byte(BL5_Item item, std::uint16_t vid)
{
    return vmf::valueOr<std::uint8_t>(item, vid, 0);
}

std::uint32_t rk12IdWord(BL5_Item item, std::uint16_t standardVid, std::uint16_t extendedVid)
{
    return exportCanIdWord(exportItemCanId(item, standardVid, extendedVid));
}

Rk12Model readChannels(BL5_Item logger, bool rk2)
{
    Rk12Model model;
    model.rk2 = rk2;
    const int count = BL5_getItemCount(logger, vmf::kTidSource);
    if (count > 255)
        throw ulvo::Exception(ulvo::translate("Too many channels for this logger: %0").arg(count));
    std::uint32_t serial = 0;
    std::uint32_t analogue = 0;
    const vmf::NamedChildren rates(logger, vmf::kTidRate);
    for (int i = 0; i < count; ++i)
    {
        Rk12Channel channel;
        channel.item = BL5_getItem(logger, vmf::kTidSource, i);
        channel.name = vmf::readText(channel.item, vmf::kVidName);
        channel.rate = exportChannelRate(rates, channel.item);
        if (rk2)
        {
            channel.type = vmf::valueOr<std::uint16_t>(channel.item, vmf::kVidKind, 0);
            if (channel.type == 0)
                model.port0.push_back(static_cast<std::uint32_t>(i));
            else if (channel.type == 2)
                model.port1.push_back(static_cast<std::uint32_t>(i));
            else if (channel.type == 1)
                channel.number = serial++;
            else if (channel.type == 3)
                channel.number = analogue++;
        }
        model.channels.push_back(channel);
    }
    for (std::size_t p = 0; p < model.port0.size(); ++p)
        model.channels[model.port0[p]].number = static_cast<std::uint32_t>(p);
    for (std::size_t p = 0; p < model.port1.size(); ++p)
        model.channels[model.port1[p]].number = static_cast<std::uint32_t>(model.port0.size() + p);
    if (!rk2 && vmf::hasValue(logger, kRk12VidSerialA))
        model.serialCount = 28;
    return model;
}

std::uint16_t rk12BitTiming(BL5_Item logger, std::uint16_t highVid, std::uint16_t lowVid)
{
    const std::uint16_t code =
        vmf::hasValue(logger, lowVid)
            ? static_cast<std::uint16_t>(rk12Byte(logger, highVid) * 256 + rk12Byte(logger, lowVid))
            : 0;
    return code == 0 ? 0x4543 : code;
}

// RK1 has no serial word without value 6003; RK2 then takes the defaults.
std::uint16_t rk12SerialWord(BL5_Item logger, bool rk2)
{
    const bool configured = vmf::hasValue(logger, kRk12VidSerialA);
    if (!configured && !rk2)
        return 0;
    const auto baud =
        serialBaudCode(configured ? vmf::valueOr<std::uint32_t>(logger, kRk12VidBaud, 9600) : 9600);
    if (!baud)
        return 0;
    return static_cast<std::uint16_t>(
        rk12Byte(logger, kRk12VidSerialA) * 128 +
        (configured ? vmf::valueOr<std::uint8_t>(logger, kRk12VidSerialB, 11) : 11) + *baud);
}

std::uint16_t rk12Entry(Rk12Model& model, std::size_t i)
{
    const Rk12Channel& channel = model.channels[i];
    if (!model.rk2)
    {
        if (i < model.serialCount)
        {
            model.serialUsed = true;
            return static_cast<std::uint16_t>(128 + i);
        }
        // 128 and above name serial channels on this logger.
        const auto number = static_cast<std::uint32_t>(i - model.serialCount);
        return narrowEntry(number + 1, 1, 127, channel.name, number);
    }
    switch (channel.type)
    {
    case 1:
        model.serialUsed = true;
        return narrowEntry(217 + channel.number, 217, 244, channel.name, channel.number);
    case 3:
        return narrowEntry(245 + channel.number, 245, 254, channel.name, channel.number);
    default:
        return narrowEntry(1 + channel.number, 1, 216, channel.name, channel.number);
    }
}

void writeIdentifierLists(const Rk12Model& model, BL5_Item logger, bool secondPort, ExportBytes& out)
{
    const std::size_t n = model.channels.size();
    const auto ownWord = rk12IdWord(logger, vmf::kVidDisplayAddress16, vmf::kVidDisplayAddress32);
    if (!model.rk2)
    {
        const std::size_t g = model.serialCount;
        const std::size_t m = n > g ? (n - g) / 4 : 0;
        out.put8(static_cast<std::uint8_t>(m));
        for (std::size_t k = 0; k < m; ++k)
            out.put32(rk12IdWord(model.channels[g + 4 * k].item, vmf::kVidAddress16, vmf::kVidAddress32));
        out.put32(ownWord);
        return;
    }
    out.put8(static_cast<std::uint8_t>(model.port0.size() / 4));
    if (secondPort)
        out.put8(static_cast<std::uint8_t>(model.port1.size() / 4));
    const auto groupWords = [&](const std::vector<std::uint32_t>& list)
    {
        for (std::size_t k = 0; k < list.size(); k += 4)
            out.put32(rk12IdWord(model.channels[list[k]].item, vmf::kVidAddress16, vmf::kVidAddress32));
    };
    groupWords(model.port0);
    out.put32(ownWord);
    if (secondPort)
        groupWords(model.port1);
}

void writeInputBlock(Rk12Model& model, BL5_Item logger, ExportBytes& out)
{
    const int blocks = BL5_getItemCount(logger, kRk12TidInputBlock);
    for (int j = 0; j < blocks; ++j)
    {
        BL5_Item block = BL5_getItem(logger, kRk12TidInputBlock, j);
        for (int k = 0; k < 2; ++k)
        {
            BL5_Item input = BL5_getItem(block, kRk12TidInput, k);
            if (!input)
                input = block;
            const std::uint8_t reference = rk12Byte(input, 1062);
            if (model.rk2 ? (reference >= 217 && reference <= 244) : (reference >= 128 && reference <= 254))
                model.serialUsed = true;
            out.put8(reference);
            out.put16(vmf::valueOr<std::uint16_t>(input, 1089, 0));
            if (k == 0 && rk12Byte(input, 1058) == 0)
            {
                out.zeros(3);
                break;
            }
        }
        out.put8(rk12Byte(block, 1058));
    }
    for (int j = blocks; j < 2; ++j)
        out.zeros(7);
}

int exportRk12(Brindle5::LegacySession& session, const ulvo::String& path, bool rk2)
{
    BL5_Item callerLogger = exportLoggerItem(session, rk2 ? 28 : 25);
    if (!callerLogger)
        return kExportNoLoggerItem;
    ExportPrivateCopy copy(session, callerLogger);
    BL5_Item logger = copy.logger();
    Rk12Model model = readChannels(logger, rk2);
    const bool secondPort = rk2 && !model.port1.empty();
    const std::uint16_t s = secondPort ? 1 : 0;

    ExportBytes out;
    out.zeros(45);
    static constexpr char rk1Text[] = "RK1 v1.00 KVTP file";
    static constexpr char rk2Text[] = "RK2 v1.00 KVTP file";
    out.setText(0, std::string_view(rk2 ? rk2Text : rk1Text, sizeof rk1Text));
    out.set8(22, 1);
    out.set16(23, 45);
    out.set16(25, static_cast<std::uint16_t>(47 + 2 * s));
    out.set16(27, static_cast<std::uint16_t>(48 + 3 * s));

    out.put16(rk12BitTiming(logger, 6008, 6009));
    if (secondPort)
        out.put16(rk12BitTiming(logger, 6063, 6064));
    writeIdentifierLists(model, logger, secondPort, out);

    const std::size_t serialAt = out.size();
    out.set16(29, static_cast<std::uint16_t>(serialAt));
    const std::uint16_t serialWord = rk12SerialWord(logger, rk2);
    out.put16(rk2 ? 0 : serialWord);
    const std::size_t n = model.channels.size();
    out.set16(31, static_cast<std::uint16_t>(out.size()));
    out.set16(33, static_cast<std::uint16_t>(out.size() + n));

    std::uint8_t lowest = 0xFF;
    std::uint8_t highest = 0;
    for (const Rk12Channel& channel : model.channels)
        if (channel.rate != 0xFF)
        {
            lowest = std::min(lowest, channel.rate);
            highest = std::max(highest, channel.rate);
        }
    const RateRange range = narrowRateRange(lowest, highest);
    exportLowerStoredRates(logger, range.top);
    const std::vector<std::uint8_t> image = saveSessionImage(copy.session());

    RateBuckets buckets = makeRateBuckets();
    for (std::size_t i = 0; i < n; ++i)
    {
        const Rk12Channel& channel = model.channels[i];
        if (channel.rate == 0xFF)
        {
            out.put8(0xFF);
            continue;
        }
        const auto bucket = static_cast<std::uint8_t>(range.clamp(channel.rate) - range.base);
        out.put8(bucket);
        buckets[bucket].entries.push_back(rk12Entry(model, i));
    }
    out.set16(33, static_cast<std::uint16_t>(out.size()));
    writeRecordSchedule(buckets, false, out);

    out.set16(35, static_cast<std::uint16_t>(out.size()));
    std::uint8_t option = rk12Byte(logger, 6013);
    if (rk12Byte(logger, 6045))
        option |= 0x02;
    if (rk2 && rk12Byte(logger, 6066))
        option |= 0x04;
    out.put8(option);

    out.set16(37, static_cast<std::uint16_t>(out.size()));
    writeInputBlock(model, logger, out);

    // Every offset before the image's is smaller, so checking this one covers them all; only the
    // input blocks have no bound.
    const ulvo::String tooLarge =
        ulvo::translate("Setup file too large for the logger: setup image offset %0, at most 65535");
    out.set16(39, checkedField16(out.size(), tooLarge));
    appendCompressedImage(image, out, false);
    out.set32(41, static_cast<std::uint32_t>(out.size()));
    out.set16(20, recordByteCount(buckets));
    out.set8(22, range.timeBase);
    out.set16(serialAt, model.serialUsed ? serialWord : 0);

    commitExportFile(path, out.bytes());
    return range.narrowed ? kExportRatesNarrowed : 0;
}

} // namespace

int exportRk1Setup(Brindle5::LegacySession& session, const ulvo::String& path)
{
    return exportRk12(session, path, false);
}

int exportRk2Setup(Brindle5::LegacySession& session, const ulvo::String& path)
{
    return exportRk12(session, path, true);
}

} // namespace ryn
