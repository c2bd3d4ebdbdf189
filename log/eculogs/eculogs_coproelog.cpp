/*
 * Serialises a CoproElog to a stream, parses it back, and builds one from an open VMF file. The
 * layout is a 16-byte signature, thirteen 16-bit section offsets, a 32-bit end position and then
 * the sections, with the setup last. Positions are absolute, so both directions expect the
 * container to begin at stream position 0. writeCoproElogSetup gathers the loop time, record table
 * and packed setup, serialises them in memory and only then writes to disk. read reports a bad
 * signature or layout by return code, while write throws.
 */
#include "eculogs_coproelog.h"

#include "process_setupfile.h"
#include "vmf_file.h"
#include "vmf_ids.h"
#include "vmf_loggersetupkvt.h"
#include "vmf_striplogdata.h"

#include "log_storagesave.h"

#include "ulvo_brindleerror.h"
#include "ulvo_exception.h"
#include "ulvo_lzma.h"
#include "ulvo_memorystream.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stream.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ryn
{

namespace
{

constexpr char kCoproSignature[] = "COPRO ELOG 00V00";
constexpr std::size_t kSignatureSize = 16;
constexpr std::uint16_t kLoggerTid = 32;
constexpr std::size_t kMaxRecordCodes = 256;
constexpr std::int64_t kMaxCompressedSetup = std::int64_t{256} << 20;

// Indexes into the offset table. write leaves the gaps (4, 5 and 8 to 11) at 0, and read ignores
// them.
enum CoproSection
{
    kEntryCount = 0,
    kEntryIds = 1,
    kEntryValueCounts = 2,
    kEntryValues = 3,
    kLoopTime = 6,
    kRecordTable = 7,
    kSetup = 12,
};

// Only the start of a section has to fit 16 bits. The setup comes last and its end is stored
// separately in 32 bits, so it may run far beyond 0xFFFF.
std::uint16_t sectionOffset(const ulvo::TStream& stream)
{
    const std::int64_t position = stream.position();
    if (position > 0xFFFF)
        throw ulvo::InternalException(ulvo::translate("Offset is out of range of address table"));
    return static_cast<std::uint16_t>(position);
}

// The outer modulo turns a full step of 4 into 0: position 49 gets three zero bytes, position 52
// gets none.
void padToFour(ulvo::TStream& stream)
{
    const std::uint8_t zeros[4] = {};
    const std::int64_t extra = (4 - stream.position() % 4) % 4;
    stream.write(zeros, extra);
}

bool seekInside(ulvo::TStream& stream, std::uint64_t offset)
{
    return offset < static_cast<std::uint64_t>(stream.size()) &&
           stream.seek(static_cast<std::int64_t>(offset), 0);
}

// Saves a session's document into memory.
std::vector<std::uint8_t> sessionImage(BL5_Session session)
{
    const BL5_Options options = storageOptions(false);
    return Brindle5::saveToMemory(session, &options);
}

// The setup without markers and channel data, compressed.
std::vector<std::uint8_t> compressedSetupOf(vmf::File& file)
{
    // The document is saved and reopened as a second session, so that stripping the log data does
    // not alter the caller's file.
    std::vector<std::uint8_t> image = sessionImage(file.session());
    Brindle5::LegacySession copy;
    const BL5_Options options = storageOptions(false);
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = image.size();
    location.data = image.data();
    location.options = &options;
    if (copy.open(location) != BL5_OK)
        throw ulvo::Exception(ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(copy.handle())));
    stripLogData(copy, kLoggerTid);
    image = sessionImage(copy.handle());
    ulvo::TConstMemRefStream source(image.data(), static_cast<std::int64_t>(image.size()));
    ulvo::TStdStringStream packed(kMaxCompressedSetup);
    ulvo::LzmaCompressor(3).compress(source, packed);
    return std::vector<std::uint8_t>(packed.str().begin(), packed.str().end());
}

// A channel with a zero period, or with a divisor that none of the 16 rate codes has, is left out
// silently, so the table can be shorter than `logged`.
std::vector<logger::CompactEntry> recordTableOf(const vmf::File& file,
                                                const std::vector<LogChannelInfo::Ptr>& logged)
{
    std::vector<logger::CompactEntry> table;
    const ulvo::Rational& base = file.timeBase();
    for (const LogChannelInfo::Ptr& channel : logged)
    {
        const ulvo::Rational& period = channel->logRate.period();
        // Period divided by time base, cross-multiplied in 128 bits so that 64-bit factors cannot
        // overflow. A period of 1/10 s on a base of 1/100 s gives 100 / 10, a divisor of 10.
        const __int128 numerator = static_cast<__int128>(period.numerator()) * base.denominator();
        const __int128 denominator = static_cast<__int128>(period.denominator()) * base.numerator();
        if (denominator <= 0 || numerator <= 0)
            continue;
        // Frames of the loop time per sample.
        const __int128 divisor = numerator / denominator;
        // 0xFF marks "no match", as it lies outside the searched codes 0 to 15. The divisor was
        // truncated, so a 25 ms period on a 10 ms base is looked up as 2.
        std::uint8_t rateCode = 0xFF;
        for (std::uint8_t code = 0; code < 16; ++code)
            if (logger::rateCodeDivisor(code) == divisor)
                rateCode = code;
        if (rateCode == 0xFF)
            continue;
        // Without a channel index, the number of entries accepted so far is used, so skipped
        // channels take no number. Index 5 becomes code 0x0A05.
        const std::uint32_t index = channel->channelIndex >= 0
                                        ? static_cast<std::uint32_t>(channel->channelIndex) & 0xFF
                                        : table.size();
        table.push_back({rateCode, static_cast<std::uint16_t>(0x0A00 + (index & 0xFF))});
    }
    if (table.size() > kMaxRecordCodes)
        throw ulvo::Exception(ulvo::translate("Too many logged channels."));
    // The sort is stable, so channels of equal rate keep their order from `logged`.
    std::stable_sort(table.begin(), table.end(),
                     [](const logger::CompactEntry& a, const logger::CompactEntry& b)
                     { return a.rateCode < b.rateCode; });
    return table;
}

} // namespace

// The loop time word returns to 1, which decodes to 1 ms. read starts with this call, so sections
// absent from a container keep these values.
void CoproElog::reset()
{
    entries.clear();
    loopTimeWord = 1;
    recordTable.clear();
    setupBytes.clear();
}

// Section positions are known only once the data is laid down, so the table is written as zeros
// first and filled in at the end; the stream must be seekable. A throw leaves partial output
// behind. With no entries, records or setup, the count lies at 46, the loop time at 47, the record
// table at 52 and the setup at 56.
int CoproElog::write(ulvo::TStream& stream) const
{
    std::array<std::uint16_t, kSections> offsets{};
    stream.write(kCoproSignature, kSignatureSize);
    // Room for 13 offsets of 2 bytes plus the 4-byte end position; it has to change together with
    // kSections.
    const std::uint8_t placeholder[30] = {};
    stream.write(placeholder, sizeof placeholder);
    if (entries.size() > 255)
        throw ulvo::narrow_cast_error("uint8", "size_t");
    offsets[kEntryCount] = sectionOffset(stream);
    stream.writeValue(static_cast<std::uint8_t>(entries.size()));
    offsets[kEntryIds] = sectionOffset(stream);
    for (const Entry& entry : entries)
        stream.writeValue(entry.id);
    offsets[kEntryValueCounts] = sectionOffset(stream);
    for (const Entry& entry : entries)
    {
        if (entry.values.size() > 255)
            throw ulvo::narrow_cast_error("uint8", "size_t");
        stream.writeValue(static_cast<std::uint8_t>(entry.values.size()));
    }
    offsets[kEntryValues] = sectionOffset(stream);
    // Values of consecutive entries follow each other without separators; read splits them by the
    // counts stored in the section before.
    for (const Entry& entry : entries)
        for (const std::uint32_t value : entry.values)
            stream.writeValue(value);
    offsets[kLoopTime] = sectionOffset(stream);
    stream.writeValue(loopTimeWord);
    padToFour(stream);
    offsets[kRecordTable] = sectionOffset(stream);
    for (const logger::CompactEntry& entry : recordTable)
    {
        stream.writeValue(entry.rateCode);
        stream.writeValue(std::uint8_t{0});
        stream.writeValue(entry.code);
    }
    // A rate of 0xFF ends the table, so it cannot serve as the rate code of a real record.
    stream.writeValue(std::uint8_t{0xFF});
    stream.writeValue(std::uint8_t{0});
    stream.writeValue(std::uint16_t{0});
    offsets[kSetup] = sectionOffset(stream);
    stream.write(setupBytes.data(), static_cast<std::int64_t>(setupBytes.size()));
    const std::uint32_t end = static_cast<std::uint32_t>(stream.position());
    stream.seek(kSignatureSize, 0);
    for (const std::uint16_t offset : offsets)
        stream.writeValue(offset);
    stream.writeValue(end);
    stream.seek(end, 0);
    return kOk;
}

// A section offset of 0 means the section is absent. After an error code the fields parsed so far
// stay filled, so the container is meaningful only after kOk. An EStreamError, even one raised
// while reading the signature, becomes kBadLayout.
int CoproElog::read(ulvo::TStream& stream)
{
    reset();
    try
    {
        char signature[kSignatureSize];
        stream.read(signature, kSignatureSize);
        if (std::memcmp(signature, kCoproSignature, kSignatureSize) != 0)
            return kBadSignature;
        std::array<std::uint16_t, kSections> offsets{};
        for (std::uint16_t& offset : offsets)
            stream.readValue(offset);
        std::uint32_t end = 0;
        stream.readValue(end);
        std::uint8_t count = 0;
        if (offsets[kEntryCount])
        {
            if (!seekInside(stream, offsets[kEntryCount]))
                return kBadLayout;
            stream.readValue(count);
        }
        // An absent count section leaves count at 0, which also skips the three entry sections
        // below.
        entries.resize(count);
        if (offsets[kEntryIds] && count)
        {
            if (!seekInside(stream, offsets[kEntryIds]))
                return kBadLayout;
            for (Entry& entry : entries)
                stream.readValue(entry.id);
        }
        if (offsets[kEntryValueCounts] && count)
        {
            if (!seekInside(stream, offsets[kEntryValueCounts]))
                return kBadLayout;
            for (Entry& entry : entries)
            {
                std::uint8_t values = 0;
                stream.readValue(values);
                entry.values.resize(values);
            }
        }
        if (offsets[kEntryValues] && count)
        {
            if (!seekInside(stream, offsets[kEntryValues]))
                return kBadLayout;
            for (Entry& entry : entries)
                for (std::uint32_t& value : entry.values)
                    stream.readValue(value);
        }
        if (offsets[kLoopTime])
        {
            if (!seekInside(stream, offsets[kLoopTime]))
                return kBadLayout;
            stream.readValue(loopTimeWord);
        }
        if (offsets[kRecordTable])
        {
            if (!seekInside(stream, offsets[kRecordTable]))
                return kBadLayout;
            for (;;)
            {
                std::uint8_t rate = 0, reserved = 0;
                std::uint16_t code = 0;
                stream.readValue(rate);
                if (rate == 0xFF)
                    break;
                stream.readValue(reserved);
                stream.readValue(code);
                recordTable.push_back({rate, code});
            }
        }
        if (offsets[kSetup])
        {
            // The end is compared with the start first because the unsigned subtraction below
            // would otherwise wrap. seekInside would refuse an empty setup, whose start equals the
            // stream size, for example start, end and size all 56.
            if (end < offsets[kSetup] || end > static_cast<std::uint64_t>(stream.size()) ||
                !stream.seek(offsets[kSetup], 0))
                return kBadLayout;
            setupBytes.resize(end - offsets[kSetup]);
            stream.read(setupBytes.data(), static_cast<std::int64_t>(setupBytes.size()));
        }
    }
    catch (const ulvo::EStreamError&)
    {
        return kBadLayout;
    }
    return kOk;
}

// Whole milliseconds are preferred, microseconds are the fallback. 1/100 s is 10000 microseconds
// and is stored as 10; 1/4000 s is 250 microseconds and is stored as 0x80FA. 40.5 ms is refused,
// being neither whole milliseconds nor within 0x7FFF microseconds.
std::uint16_t encodeLoopTime(const ulvo::Rational& seconds)
{
    const __int128 scaled = static_cast<__int128>(seconds.numerator()) * 1000000;
    if (seconds.denominator() <= 0 || scaled % seconds.denominator() != 0)
        throw ulvo::Exception(
            ulvo::translate("Unsupported loop time precision (base time has sub-microsecond precision)"));
    const __int128 microseconds = scaled / seconds.denominator();
    if (microseconds % 1000 == 0)
    {
        const __int128 milliseconds = microseconds / 1000;
        if (milliseconds < 0 || milliseconds > 0x7FFF)
            throw ulvo::Exception(ulvo::translate("Unsupported millisecond loop time %0")
                                      .arg(static_cast<long long>(milliseconds)));
        return static_cast<std::uint16_t>(milliseconds);
    }
    if (microseconds < 0 || microseconds > 0x7FFF)
        throw ulvo::Exception(ulvo::translate("Unsupported microsecond loop time %0")
                                  .arg(static_cast<long long>(microseconds)));
    return static_cast<std::uint16_t>(microseconds + 0x8000);
}

// Both forms are brought to microseconds first: 0x80FA gives 250/1000000, normalised to 1/4000.
ulvo::Rational decodeLoopTime(std::uint16_t word)
{
    const std::int64_t microseconds = (word & 0x8000) ? (word & 0x7FFF) : std::int64_t{word & 0x7FFF} * 1000;
    return ulvo::Rational(microseconds, 1000000).normalized();
}

// An unsupported loop time, too many channels or a failed compression ends the call before the
// work file is created. The exception text is dropped, so the caller learns only that it failed.
int writeCoproElogSetup(vmf::File& file, const std::vector<LogChannelInfo::Ptr>& logged,
                        const ulvo::String& path)
{
    try
    {
        CoproElog container;
        file.commit();
        container.loopTimeWord = encodeLoopTime(file.timeBase());
        container.recordTable = recordTableOf(file, logged);
        container.setupBytes = compressedSetupOf(file);
        // The setup starts at 0xFFFF at the latest, so the extra 0x10000 covers everything in
        // front of it.
        ulvo::TStdStringStream bytes(kMaxCompressedSetup + 0x10000);
        container.write(bytes);
        logger::WorkFile work(path);
        work.write(bytes.str().data(), bytes.str().size());
        if (std::rename(ulvo::toUtf8(work.path()).c_str(), ulvo::toUtf8(path).c_str()) != 0)
            return CoproElog::kFailed;
        return CoproElog::kOk;
    }
    catch (const std::exception&)
    {
        return CoproElog::kFailed;
    }
}

int writeCoproElogSetup(LoggerSetupKvt& setup, const ulvo::String& path)
{
    // The record table is built from the logged channels, so their list is brought up to date
    // first.
    setup.refreshLoggedChannels();
    return writeCoproElogSetup(setup.file(), setup.loggedChannels(), path);
}

} // namespace ryn
