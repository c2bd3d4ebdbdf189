/*
 * Decodes QZ80M logs by building the session from the binary setup header, since that header
 * carries no document of its own. loadSetup reads the header and its 8-byte entries, and
 * createChannel turns each entry into a channel record, a source item and one or more sensor and
 * channel items. The optional definition supplies names, scaling and units; without it, generated
 * names are used. The codes given to the channel records are the same ones handed to the compact
 * decoder at the end, which ties samples to channels.
 */
#include "eculogs_qz80mdecoder.h"

#include "log_sensorinfo.h"
#include "vmf_file.h"
#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvocom_var.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_memorystream.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidQzSensor = 101;
constexpr std::uint16_t kVidComCode = 10031;

// Half-open range of bytes on a page: end() is the first byte after it, so start 100 and length 2
// end at 102.
struct ByteRange
{
    std::int64_t start = 0;
    std::int64_t length = 0;
    std::uint8_t page = 0;
    std::int64_t end() const { return start + length; }
    bool operator==(const ByteRange&) const = default;
};

// A reference without an address gets start -1.
ByteRange rangeOf(const ulvocom::EcuDataRef& ref)
{
    return {ref.hasAddress() ? static_cast<std::int64_t>(ref.start()) : -1, ref.byteCount,
            static_cast<std::uint8_t>(ref.page)};
}

// `digits` is a minimum width: 5 with two digits gives "05", while 300 still gives "12C".
ulvo::String hexText(std::uint64_t value, int digits)
{
    return ulvo::String(wxString::Format(L"%0*llX", digits, static_cast<unsigned long long>(value)));
}

// The 32-bit packing of a code; an address beyond 24 bits has no packing.
std::uint32_t packedComCode(const ulvocom::EcuComCode& code)
{
    bool ok = false;
    const std::uint32_t packed = code.toValue(&ok);
    if (!ok)
        throw ulvo::Exception(
            ulvo::translate("Invalid comcode address (0x%0).").arg(hexText(code.address(), 8)));
    return packed;
}

std::uint16_t qzRead16(const std::uint8_t* p, bool bigEndian)
{
    return bigEndian ? static_cast<std::uint16_t>((p[0] << 8) | p[1])
                     : static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// i counts from the least significant byte, which is p[3] in big-endian data. The bytes 00 00 03
// E8 read that way give 1000.
std::uint32_t qzRead32(const std::uint8_t* p, bool bigEndian)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(p[bigEndian ? 3 - i : i]) << (8 * i);
    return value;
}

// The rational flag is tested first, so it wins when a sensor has both flags.
std::uint16_t sensorItemType(const LogSensorInfo& sensor)
{
    if (sensor.flags & LogSensorInfo::kKindRational)
        return 288;
    if (sensor.flags & LogSensorInfo::kKindTable)
        return 102;
    return kTidQzSensor;
}

class DelegateBridge
{
public:
    // The handlers keep the raw delegate pointer, so the delegate must outlive the decoder's use
    // of them. A null delegate leaves the decoder's handlers as they are, and the logging level is
    // not passed on.
    static void connect(DecodeQZ80M& decoder, ulvocom::IProcessLogDelegate* delegate)
    {
        if (!delegate)
            return;
        decoder.setMessageHandler([delegate](const ulvo::String& text, ulvo::logging::Level)
                                  { delegate->message(text); });
        decoder.setProgressHandler([delegate](double value) { delegate->progress(value); });
        decoder.setContinueCallback([delegate] { return delegate->shouldContinue(); });
    }
};

} // namespace

// Moves a bit to the mirrored byte of a 64-bit word and keeps its place within the byte. Bit 10 is
// bit 2 of byte 1, so it lands in byte 6 as bit 50. Applying the function twice gives the starting
// bit again. The mask with 63 keeps the shift defined for any input.
int mirrorBitStart(int bit)
{
    const std::uint64_t swapped = __builtin_bswap64(std::uint64_t{1} << (bit & 63));
    return 63 - std::countl_zero(swapped);
}

DecodeQZ80M::DecodeQZ80M(ulvocom::OrtPtr definition)
    : LoggerProcessor(kLoggerType), m_definition(std::move(definition))
{
    // Reads m_definition, because the parameter has already been moved from.
    if (const ulvocom::Ort* ort = m_definition.get())
    {
        m_info.titleLine = ulvo::toUtf8(ort->name());
        m_info.version = ulvo::toUtf8(ort->versionText());
        m_info.identity = ulvo::toUtf8(ort->identityJson());
    }
}

// The header holds the identification text in bytes 0 to 14, the page size at 16, the ECC size at
// 18, the loop time in microseconds at 20, the entry count at 26 and the entries from 28 on. The
// byte order named in the text applies to all multi-byte numbers after it, so it is settled before
// any of them is read.
void DecodeQZ80M::loadSetup(const void* data, std::size_t size)
{
    m_session.create();
    if (!Brindle5::Item::appendItem(m_session.root(), kLoggerType))
        throw ulvo::Exception(
            ulvo::translate("Brindle Error: %0").arg(BL5_lastErrorString(m_session.handle())));
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const auto need = [size](std::size_t count)
    {
        if (count > size)
            throw ulvo::Exception(ulvo::translate("Invalid setup header ID."));
    };
    need(16);
    if (std::memcmp(bytes, "QZ80M LOG ", 10) != 0)
        throw ulvo::Exception(ulvo::translate("Invalid setup header ID."));
    if (std::memcmp(bytes, "QZ80M LOG 01 ", 13) != 0)
        throw ulvo::Exception(ulvo::translate("QZ80M LOG version not supported."));
    const bool bigEndian = std::memcmp(bytes + 13, "BE", 2) == 0;
    if (!bigEndian && std::memcmp(bytes + 13, "LE", 2) != 0)
        throw ulvo::Exception(ulvo::translate("Invalid setup header ID (must end with LE/BE)."));
    need(28);
    m_info.pageSize = qzRead16(bytes + 16, bigEndian);
    m_info.eccSize = qzRead16(bytes + 18, bigEndian);
    const std::uint32_t loopUs = qzRead32(bytes + 20, bigEndian);
    const std::uint16_t count = qzRead16(bytes + 26, bigEndian);
    m_framePeriod = ulvo::Rational(loopUs, 1000000).normalized();
    // Covers the whole entry table at once, so the loop needs no further size checks; three
    // entries need 52 bytes.
    need(28 + std::size_t{8} * count);
    std::vector<logger::CompactEntry> pairs;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = bytes + 28 + std::size_t{8} * i;
        const std::uint32_t word = qzRead32(entry, bigEndian);
        const std::uint8_t rateCode = entry[4];
        const std::uint8_t mask = entry[5];
        // Bits 24 to 26 hold the size code. Code 0 is mapped to length 0 here and then rejected
        // below along with lengths above 8.
        const auto sizeCode = static_cast<std::uint8_t>((word >> 24) & 7);
        const std::uint32_t length = sizeCode == 0 ? 0 : ulvocom::EcuComCode::byteCountOf(sizeCode);
        if (length == 0 || length > 8)
            throw ulvo::Exception(ulvo::translate("Invalid sample size (%0 bytes) in comcode (0x%1).")
                                      .arg(length)
                                      .arg(hexText(word, 8)));
        // The high byte carries the sample length, the low byte the entry number: length 4 in
        // entry 2 gives 0x1302.
        const auto code = static_cast<std::uint16_t>(((0x0F + length) << 8) | (i & 0xFF));
        pairs.push_back({rateCode, code});
        // Widened to 64 bits before multiplying. A divisor of 10 with a loop time of 1000
        // microseconds gives 10000.
        const std::int64_t periodUs = std::int64_t{logger::rateCodeDivisor(rateCode)} * loopUs;
        createChannel(code, i, ulvocom::EcuComCode::fromPacked(word), mask, periodUs);
    }
    createCompactDecoder(pairs);
}

// Needs m_framePeriod and the logger item, both set by loadSetup before its loop. The base name is
// taken from the first object before the list is filtered, so it stays even if that object is
// dropped afterwards.
void DecodeQZ80M::createChannel(std::uint16_t code, std::size_t entry, const ulvocom::EcuComCode& comCode,
                                std::uint8_t byteMask, std::int64_t periodUs)
{
    const ulvocom::EcuDataRef loggedRef = comCode.toDataRef();
    const ByteRange logged = rangeOf(loggedRef);
    std::vector<const ulvocom::EcuObject*> objects;
    if (const ulvocom::Ort* ort = m_definition.get())
        objects = ort->objectsAt(loggedRef);
    const ulvo::String baseName = objects.empty()
                                      ? ulvo::String(L"Param_0x" + hexText(packedComCode(comCode), 8))
                                      : objects.front()->name();
    ByteRange range = logged;
    bool floats = false, integers = false, bigEndians = false, others = false;
    // Grows the range until it covers the logged bytes and the objects on the same page. An object
    // that would stretch it beyond 8 bytes is removed from the list. Since the range has already
    // grown by then, the order of the objects decides which ones stay. Objects on another page are
    // kept without affecting the range.
    for (auto it = objects.begin(); it != objects.end();)
    {
        const ByteRange own = rangeOf((*it)->dataRef());
        if (own.page == logged.page)
        {
            const ByteRange joined{std::min(own.start, range.start), 0, range.page};
            const std::int64_t end = std::max(own.end(), range.end());
            if (end - joined.start > 8)
            {
                it = objects.erase(it);
                continue;
            }
            range = {joined.start, end - joined.start, range.page};
        }
        ((*it)->flags() & ulvocom::EcuObject::kFlagFloat ? floats : integers) = true;
        ((*it)->endianMode() == 2 ? bigEndians : others) = true;
        ++it;
    }
    logger::ChannelRecord& record = m_records.get(code);
    record.name = baseName + L"-src." + hexText(entry, 2);
    record.rate = periodUs > 0 ? LogRate(LogRate::Kind::Fixed, ulvo::Rational(periodUs, 1000000).normalized())
                               : LogRate(LogRate::Kind::Off);
    record.sourceType = vmf::kTidSource;
    record.guid = ulvo::Uuid(true);
    record.swap = false;
    // "Widened" means that one plain sample format cannot describe the source: the range differs
    // from the logged one, a byte mask is given, or the objects mix byte orders or floats with
    // integers. The mixing tests come before the format flags that depend on them.
    bool widened = !(range == logged) || byteMask != 0;
    if (bigEndians && others)
        widened = true;
    if (floats && integers)
        widened = true;
    else if (floats && !widened)
        record.floatSamples = true;
    if (bigEndians && !widened)
        record.bigEndianSamples = true;
    ulvocom::EcuComCode written = comCode;
    std::uint32_t mask = byteMask;
    if (mask == 0 && widened)
    {
        // One bit per byte of the widened range, set for the bytes actually logged. With 2 logged
        // bytes at 100 and a range starting at 98, the mask 0b11 is shifted by 2 to 0b1100. The
        // code written to the source then describes the whole range. A mask from the setup header
        // is kept together with its own code.
        mask = (1u << record.sampleLength) - 1;
        if (range.start < logged.start)
            mask <<= (logged.start - range.start);
        written = ulvocom::EcuComCode::fromDataRef(
            {static_cast<std::int32_t>(range.start), static_cast<std::uint32_t>(range.length), range.page});
    }
    record.byteMask = mask;

    BL5_Item logger = loggerItem();
    BL5_Item source = appendChecked(logger, vmf::kTidSource);
    std::int32_t sourceIndex = 0;
    // The index is read back from the item just appended, so the record's path leads to this very
    // source.
    BL5_getTid(source, &sourceIndex);
    record.sourcePath = {{kLoggerType, 0}, {vmf::kTidSource, static_cast<std::uint32_t>(sourceIndex)}};
    vmf::writeText(source, vmf::kVidName, record.name);
    vmf::writeIdentifier(source, record.guid);
    vmf::writeValue<std::uint32_t>(source, kVidComCode, packedComCode(written));
    vmf::File::writeRate(source, record.rate, m_framePeriod);
    // Integer samples use their byte count as the type; floats use a letter instead, and exist
    // only with 4 or 8 bytes.
    std::uint32_t type = static_cast<std::uint32_t>(record.sampleLength);
    if (record.floatSamples)
    {
        if (record.sampleLength != 4 && record.sampleLength != 8)
            throw ulvo::Exception(ulvo::translate("Raw data type could not be handled"));
        type = record.sampleLength == 4 ? 'D' : 'H';
    }
    vmf::writeValue<std::uint8_t>(source, vmf::kVidFormatCode,
                                  ulvocom::mapKindCode(type, record.bigEndianSamples));
    if (mask != 0)
        vmf::writeValue<std::uint32_t>(source, vmf::kVidByteMask, mask);

    // Also reached when the filter above removed every object; one channel is still created for
    // the raw data.
    if (objects.empty())
    {
        LogSensorInfo sensor;
        sensor.name = baseName + L"__" + ulvo::String::Format(L"%zu", entry);
        BL5_Item sensorItem = appendChecked(logger, sensorItemType(sensor));
        sensor.writeBrindle(sensorItem);
        addChannelItem(baseName, source, sensorItem, periodUs);
        return;
    }
    for (const ulvocom::EcuObject* object : objects)
    {
        LogSensorInfo sensor(loggedRef, *object);
        // The suffix is the entry number in decimal, whereas the source name has it in hex: entry
        // 18 gives "__18" here and "-src.12" there.
        sensor.name = object->name() + L"__" + ulvo::String::Format(L"%zu", entry);
        BL5_Item sensorItem = appendChecked(logger, sensorItemType(sensor));
        sensor.writeBrindle(sensorItem);
        BL5_Item channel = addChannelItem(object->displayName(), source, sensorItem, periodUs);
        // With a byte mask, each channel must say where its bits lie inside the sample.
        if (record.byteMask != 0)
        {
            const ByteRange own = rangeOf(object->dataRef());
            // The offset is built as a negative number and then negated; positive results become
            // 0. With 4 logged bytes at 100, a 1-byte object at 101 and no shift, mode 1 gives 8 *
            // (100 - 101) = -8, hence bit 8. Other modes measure from the last byte, giving 8 *
            // (101 - 103) = -16, hence 16, which is mirrored to 40.
            int bitStart = object->bitShift();
            if (own.length < logged.length)
                bitStart += object->endianMode() == 1
                                ? static_cast<int>(8 * (logged.start - own.start))
                                : static_cast<int>(8 * ((own.end() - 1) - (logged.end() - 1)));
            bitStart = bitStart < 0 ? -bitStart : 0;
            if (object->endianMode() != 1)
                bitStart = mirrorBitStart(bitStart);
            // A mask of 0x0FFF gives 12 bits. A mask with bit 0 clear, including 0, falls back to
            // the full width of the object.
            const std::uint64_t bits = object->bitMask();
            const int bitLength =
                (bits & 1) ? std::popcount(bits) : static_cast<int>(8 * object->dataRef().byteCount);
            const bool isFloat = (object->flags() & ulvocom::EcuObject::kFlagFloat) != 0;
            vmf::writeValue<std::uint8_t>(channel, vmf::kVidEndian, object->endianMode() == 1 ? 1 : 0);
            vmf::writeValue<std::uint8_t>(channel, vmf::kVidBitLength, static_cast<std::uint8_t>(bitLength));
            vmf::writeValue<std::uint8_t>(channel, vmf::kVidBitStart, static_cast<std::uint8_t>(bitStart));
            vmf::writeValue<std::uint8_t>(channel, vmf::kVidArithmetic,
                                          isFloat ? (object->dataRef().byteCount == 8 ? 3 : 2)
                                                  : (object->isSigned() ? 0 : 1));
        }
        if (const ulvo::String units = object->units().unit; !units.empty())
            vmf::writeText(channel, vmf::kVidUnits, units);
    }
}

// Appends a channel linked to its source and sensor. A taken name gets a counter, so a second
// "Speed" becomes "Speed.1" and a third "Speed.2". The search runs before the append, as the new
// item would otherwise be able to match its own name.
BL5_Item DecodeQZ80M::addChannelItem(const ulvo::String& name, BL5_Item source, BL5_Item sensor,
                                     std::int64_t periodUs)
{
    BL5_Item logger = loggerItem();
    ulvo::String unique = name;
    for (int n = 1; BL5_findShallowUtf8(logger, vmf::kTidOutput, vmf::kVidName, ulvo::toUtf8(unique).c_str());
         ++n)
        unique = name + ulvo::String::Format(L".%d", n);
    BL5_Item channel = appendChecked(logger, vmf::kTidOutput);
    BL5_setUtf8(channel, vmf::kVidName, ulvo::toUtf8(unique).c_str());
    BL5_createReference(channel, vmf::kRefBase, vmf::kVidName, source);
    BL5_createReference(channel, vmf::kRefSensor, vmf::kVidName, sensor);
    vmf::writeValue<std::int32_t>(channel, vmf::kVidMicroseconds, static_cast<std::int32_t>(periodUs));
    return channel;
}

// The frame period and the decoder were already set by loadSetup, so only the logger item is
// completed here.
bool DecodeQZ80M::processSetup()
{
    BL5_Item logger = loggerItem();
    if (!logger)
    {
        report(ulvo::translate("Invalid logger type in setup file."), ulvo::logging::Level::Info);
        return false;
    }
    writeLoggerInfoItem(logger);
    vmf::writeValue<std::uint8_t>(logger, vmf::kVidDeviceType6, 1);
    return true;
}

void DecodeQZ80M::configureSource(logger::ChannelRecord& record)
{
    record.sourceType = vmf::kTidSource;
    record.searchContainers = false;
    record.matchByByteIndex = false;
}

// The delegate is connected before processing starts, so that messages, progress and the continue
// query reach it during the whole run.
bool convertQZ80MLog(ulvocom::IProcessLogDelegate* delegate, ulvocom::OrtPtr definition,
                     const ulvo::String& imagePath, const ulvo::String& outputPath)
{
    DecodeQZ80M decoder(std::move(definition));
    DelegateBridge::connect(decoder, delegate);
    return decoder.processCombined(imagePath, outputPath);
}

} // namespace ryn
