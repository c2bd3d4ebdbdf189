#include "ulvocom_containerkey.h"
#include "ulvocom_ecucomcode.h"
#include "ulvocom_ecuobject.h"
#include "ulvocom_itemvalueadapter.h"
#include "ulvocom_logdocumentwriter.h"
#include "ulvocom_logprocessor.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include "ulvo_blowfish.h"
#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_fs_file.h"

#include <zlib.h>

#include <ctime>
#include <filesystem>

namespace ulvocom
{

namespace
{

constexpr std::uint16_t kLogItem = 3;
constexpr std::uint16_t kSourceItem = 100;
constexpr std::uint16_t kIdentityScaling = 101;
constexpr std::uint16_t kChannelItem = 107;
constexpr std::uint16_t kSamplingItem = 133;
constexpr std::uint16_t kSamplesItem = 135;
constexpr std::uint16_t kMarkerItem = 137;
constexpr std::uint16_t kNotesItem = 138;
constexpr std::uint16_t kCalibrationItem = 146;
constexpr std::uint16_t kEcuIdentityItem = 176;
constexpr std::uint16_t kVidName = DocumentWriter::kVidName;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

ulvo::String hex4(std::uint16_t code)
{
    return ulvo::String(ulvo::String("%0").arg(code, 4, 16, L'0')).toUpperAscii();
}

ulvo::String notesText(const Ort* definition, std::uint32_t segments)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const ulvo::String identity = definition && !definition->identityText().empty()
                                      ? definition->identityText()
                                      : ulvo::String("Unknown");
    const ulvo::String date =
        ulvo::String("%0 %1 %2").arg(local.tm_mday).arg(kMonths[local.tm_mon]).arg(local.tm_year + 1900);
    const ulvo::String clock = ulvo::String("%0:%1").arg(local.tm_hour).arg(local.tm_min, 2, 10, L'0');
    const ulvo::String segmentLine =
        segments > 1 ? ulvo::String("%0 Segments Logged\r\n").arg(segments) : ulvo::String();
    return ulvo::String("Internal log of ECU type '%0'\r\nDownloaded on %1 at %2\r\n%3")
        .arg(identity)
        .arg(date)
        .arg(clock)
        .arg(segmentLine);
}

std::vector<std::uint8_t> sealCalibration(const std::vector<std::uint8_t>& bytes)
{
    uLongf size = compressBound(bytes.size());
    std::vector<std::uint8_t> sealed(size);
    if (compress2(sealed.data(), &size, bytes.data(), bytes.size(), 9) != Z_OK)
        throw ProcessLogException("Failed to compress the calibration");
    sealed.resize((size + 7) / 8 * 8, 0);
    ulvo::BlowfishCipher(kContainerKey, kContainerKeyLength).encrypt(sealed.data(), sealed.size());
    return sealed;
}

void writeClock(const DocumentWriter& out, BL5_Item marker, std::uint32_t ms, std::uint32_t seconds,
                std::uint32_t minutes, std::uint32_t hours)
{
    out.integer(marker, 1067, ms);
    out.integer(marker, 1068, seconds);
    out.integer(marker, 1069, minutes);
    out.integer(marker, 1070, hours);
}

} // namespace

void LogProcessor::matchDefinitionItems()
{
    for (std::size_t i = 0; i < m_channels.size(); ++i)
    {
        LogChannelFileData& channel = *m_channels[i];
        const EcuDataRef ref = EcuComCode::fromCode(channel.code).toDataRef();
        channel.item = m_definition && ref.hasAddress() ? m_definition->parameterByDataRef(ref) : nullptr;
        channel.duplicateIndex = 0;
        for (std::size_t j = i; j-- > 0;)
        {
            const LogChannelFileData& earlier = *m_channels[j];
            const bool same = channel.item ? earlier.item == channel.item : earlier.code == channel.code;
            if (same)
            {
                channel.duplicateIndex = earlier.duplicateIndex + 1;
                break;
            }
        }
        checkAbort();
    }
}

void LogProcessor::writeLogFile(const ulvo::String& outputPath)
{
    send("Writing File...");
    setProgress(0);
    resampleChannels();
    setProgress(0.1);
    matchDefinitionItems();
    setProgress(0.2);

    Brindle5::LegacySession session;
    session.create();
    const DocumentWriter out(session.handle());
    BL5_Item log = out.append(session.root(), kLogItem);
    out.integer(log, 1018, m_runTime);
    out.integer(log, 6048, 1);
    BL5_Item identity = out.append(log, kEcuIdentityItem);
    if (m_definition)
    {
        out.text(identity, kVidName, m_definition->name());
        std::string version = ulvo::toUtf8(m_definition->versionText()).substr(0, 5);
        version.resize(5, '\0');
        out.check(BL5_setValue(identity, 1003, version.data(), 5));
        out.utf8(identity, 1135, ulvo::toUtf8(m_definition->identityJson()));
    }
    const auto count = m_channels.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        setProgress(0.2 + 0.6 * double(i) / double(count));
        writeChannel(out, log, i);
    }
    if (m_type == 2 || (m_type >= 4 && m_type <= kLinearLog))
        for (const SegmentRecord& segment : m_segments)
            writeSegmentMarker(out, log, segment);
    for (const EventRecord& event : m_events)
        writeEventMarker(out, log, event);
    if (ICalibration* calibration = m_source ? m_source->calibration() : nullptr)
    {
        std::vector<std::uint8_t> image;
        if (calibration->saveToBuffer(image, 0) == 0 && !image.empty())
        {
            const std::vector<std::uint8_t> sealed = sealCalibration(image);
            out.data(out.append(session.root(), kCalibrationItem), sealed.data(), sealed.size());
        }
    }
    out.text(out.append(session.root(), kNotesItem), 1135, notesText(m_definition, m_segmentCount));
    setProgress(0.9);
    saveDocument(session, outputPath);
    setProgress(1.0);
}

void LogProcessor::writeChannel(const DocumentWriter& out, BL5_Item log, std::size_t index)
{
    LogChannelFileData& channel = *m_channels[index];
    const ulvo::String base =
        channel.item ? channel.item->name() : ulvo::String("Param_0x") + hex4(channel.code);
    const ulvo::String sourceName = base + ulvo::String("_SRC%0").arg(std::uint64_t(index));
    BL5_Item source = out.append(log, kSourceItem);
    out.text(source, kVidName, sourceName);
    out.integer(source, 1015, channel.code);
    BL5_Item samples = out.append(log, kSamplesItem);
    out.text(samples, kVidName, sourceName);
    if (channel.hasResampled)
    {
        out.data(samples, channel.resampled.data(), channel.resampled.size());
        // The document holds its own copy now.
        std::vector<std::uint8_t>().swap(channel.resampled);
    }
    else if (!channel.disk.path().empty())
        out.fileData(samples, channel.disk.path(), channel.disk.fileBytes());
    else
        out.chunkedData(samples, channel.disk.memory());
    BL5_Item sampling = out.append(log, kSamplingItem);
    out.text(sampling, kVidName, sourceName);
    writeRate(out, sampling, channel);
    if (channel.item)
        writeMatchedChannel(out, log, channel, source, sampling);
    else
        writeUnmatchedChannel(out, log, channel, base, source, sampling);
}

void LogProcessor::writeRate(const DocumentWriter& out, BL5_Item item, const LogChannelFileData& channel)
{
    out.integer(item, 1050, channel.rateCode);
}

ulvo::String LogProcessor::channelName(const ulvo::String& base, const LogChannelFileData& channel)
{
    if (channel.duplicateIndex == 0)
        return base;
    return base + ulvo::String(".%0").arg(channel.duplicateIndex + 1, 2, 10, L'0');
}

void LogProcessor::writeUnmatchedChannel(const DocumentWriter& out, BL5_Item log,
                                         const LogChannelFileData& channel, const ulvo::String& base,
                                         BL5_Item source, BL5_Item sampling)
{
    if (channel.width > 2)
        throw ProcessLogException(
            ulvo::String("Writing log file: Data size of \"%0\" exceeds supported size (2 bytes)").arg(base));
    const std::uint32_t format = channel.width == 2 ? 0 : 1;
    BL5_Item scaling = out.append(log, kIdentityScaling);
    out.text(scaling, kVidName, base + ulvo::String("_SC%0").arg(channel.duplicateIndex));
    out.real(scaling, 1011, 1.0);
    out.real(scaling, 1012, 0.0);
    out.real(scaling, 1005, 0.0);
    out.real(scaling, 1006, double((std::uint64_t(1) << (8 * channel.width)) - 1));
    out.integer(scaling, 1009, 0);
    out.integer(scaling, 1010, format);
    out.integer(sampling, 1010, format);
    BL5_Item item = out.append(log, kChannelItem);
    out.text(item, kVidName, channelName(base, channel));
    writeRate(out, item, channel);
    out.reference(item, 1, source);
    out.reference(item, 65, scaling);
}

void LogProcessor::writeMatchedChannel(const DocumentWriter& out, BL5_Item log,
                                       const LogChannelFileData& channel, BL5_Item source, BL5_Item sampling)
{
    const std::int32_t address = channel.item->dataRef().address;
    for (std::uint32_t i = 0; i < m_definition->itemCount(ItemKind::kParameter); ++i)
    {
        const Parameter* parameter = m_definition->parameter(static_cast<std::int32_t>(i));
        if (!parameter || parameter->dataRef().address != address)
            continue;
        const ItemValueAdapter adapter = channelScaling(channel, *parameter);
        const auto index = static_cast<std::int32_t>(i);
        BL5_Item scaling = parameter->functionTable() ? writeFunctionTableScaling(out, log, adapter, index)
                           : parameter->enumeration() ? writeOptionListScaling(out, log, *parameter, index)
                                                      : writeRationalScaling(out, log, adapter, index);
        out.integer(sampling, 1010, adapter.sampleFormat());
        BL5_Item item = out.append(log, kChannelItem);
        out.text(item, kVidName, channelName(parameter->name(), channel));
        const ulvo::String units(std::wstring(parameter->unitText()));
        if (!units.empty())
            out.text(item, 1004, units);
        writeRate(out, item, channel);
        ulvo::String format = parameter->formatText();
        if (format.empty() && parameter->radixMode() == 1)
            format = "X";
        out.text(item, 1016, format);
        out.reference(item, 1, source);
        out.reference(item, 65, scaling);
        checkAbort();
    }
}

void LogProcessor::writeSegmentMarker(const DocumentWriter& out, BL5_Item log, const SegmentRecord& segment)
{
    BL5_Item marker = out.append(log, kMarkerItem);
    const auto t = static_cast<std::uint32_t>(std::max(segment.time, 0));
    const std::uint32_t seconds = t / 1000;
    writeClock(out, marker, t % 1000, seconds % 60, seconds / 60 % 60, seconds / 3600 % 24);
    out.integer(marker, 1071, 0);
    out.integer(marker, 1072, 0);
    out.integer(marker, 1073, 0);
    out.integer(marker, 1074, segment.wrap ? 4 : 0);
    out.integer(marker, 1018, t);
    out.integer(marker, 1163, static_cast<std::uint32_t>(segment.tag));
}

void LogProcessor::writeEventMarker(const DocumentWriter& out, BL5_Item log, const EventRecord& event)
{
    BL5_Item marker = out.append(log, kMarkerItem);
    const auto& c = event.clock;
    writeClock(out, marker, c[7] * 10u, c[6], c[5], c[4]);
    out.integer(marker, 1071, c[3]);
    out.integer(marker, 1072, c[2]);
    out.integer(marker, 1073, c[1] + 2000u);
    out.integer(marker, 1074, c[0]);
    out.integer(marker, 6047, c[0] < 32 ? c[0] : 255);
    out.integer(marker, 1018, event.time);
}

void LogProcessor::saveDocument(Brindle5::LegacySession& session, const ulvo::String& outputPath)
{
    const ulvo::String temporary = outputPath + ".part";
    std::u16string wide = Brindle5::toUtf16(temporary);
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = wide.data();
    const int result = session.save(location);
    if (result != BL5_OK)
    {
        ulvo::fs::deleteFile(temporary);
        throw ProcessLogException(ulvo::String("Failed to write brindle file [%0]").arg(result));
    }
    std::error_code error;
    std::filesystem::rename(temporary.ToStdString(), outputPath.ToStdString(), error);
    if (error)
    {
        ulvo::fs::deleteFile(temporary);
        throw ProcessLogException(ulvo::String("Failed to write brindle file [%0]").arg(error.value()));
    }
}

} // namespace ulvocom
