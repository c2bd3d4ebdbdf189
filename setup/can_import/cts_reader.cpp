#include "cts_reader.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringarg.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::uint16_t kNameValue = 1002;
constexpr std::uint16_t kVersionValue = 1003;
constexpr std::uint16_t kTelemetryClass = 198;
constexpr std::uint16_t kMessageClass = 100;
constexpr std::uint16_t kChannelClass = 107;
constexpr std::uint16_t kCanReference = 1;
constexpr std::uint16_t kScalingReference = 65;
constexpr std::uint16_t kStandardIdValue = 1124;
constexpr std::uint16_t kExtendedIdValue = 1144;
constexpr std::uint16_t kUnitsValue = 1004;
constexpr std::uint16_t kByteSelectValue = 1090;
constexpr std::uint16_t kFactorValue = 1011;
constexpr std::uint16_t kOffsetValue = 1012;
constexpr std::uint16_t kMinimumValue = 1005;
constexpr std::uint16_t kMaximumValue = 1006;
constexpr std::uint16_t kSignedValue = 1009;
constexpr std::uint16_t kBitMaskValue = 1048;
constexpr std::uint16_t kByteOrderValue = 6045;

// The low `width` bytes of an integer value, read into a buffer of that width whatever the
// stored size; absent when the library delivers nothing.
std::optional<std::uint32_t> readLowBytes(BL5_Item item, std::uint16_t vid, std::uint32_t width)
{
    unsigned char bytes[4] = {};
    if (BL5_getValue(item, vid, bytes, width) <= 0)
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::uint32_t i = width; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

template<class T>
T readExact(BL5_Item item, std::uint16_t vid, T fallback)
{
    T value{};
    return BL5_getValue(item, vid, &value, sizeof value) == static_cast<int>(sizeof value) ? value : fallback;
}

std::string readVersion(BL5_Item item)
{
    const std::uint32_t size = BL5_getValueSize(item, kVersionValue);
    if (size == 0)
        return {};
    std::vector<char> bytes(size);
    if (BL5_getValue(item, kVersionValue, bytes.data(), size) <= 0)
        return {};
    bytes.resize(std::min<std::size_t>(bytes.size(), 5));
    return std::string(bytes.data(), strnlen(bytes.data(), bytes.size()));
}

// The message number of a "CAN" name; none for another name or a negative number.
std::optional<int> canNumber(BL5_Item item)
{
    ulvo::String name;
    if (!item || !Brindle5::Item::readUtf16(item, kNameValue, name) || !ulvo::startsWith(name, "CAN"))
        return std::nullopt;
    const int number = name.mid(3).toInt();
    if (number < 0)
        return std::nullopt;
    return number;
}

struct CtsMessage
{
    int number = 0;
    std::optional<std::uint32_t> id;
};

struct CtsChannel
{
    int number = 0;
    sdb::SignalSpec spec;
};

std::optional<std::uint32_t> messageId(BL5_Item item)
{
    if (const auto standard = readLowBytes(item, kStandardIdValue, 2))
        return *standard >> 5;
    if (const auto extended = readLowBytes(item, kExtendedIdValue, 4))
        return (*extended >> 3) | sdb::Frame::kExtendedFlag;
    return std::nullopt;
}

// Start bit and length from the selected bytes and the mask within them; false when they
// select no bit.
bool placeSignal(std::uint8_t bytes, std::uint16_t mask, sdb::SignalSpec& spec)
{
    if (bytes == 0)
        return false;
    const int first = std::countr_zero(bytes);
    const int count = std::popcount(bytes);
    std::uint64_t bits = count == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
    if (mask != 0)
    {
        spec.factor = std::ldexp(spec.factor, std::countr_zero(mask));
        if (!spec.bigEndian() && count > 1)
            mask = static_cast<std::uint16_t>((mask >> 8) | (mask << 8));
        bits &= mask;
    }
    if (bits == 0)
        return false;
    spec.bitLength = static_cast<std::uint16_t>(std::popcount(bits));
    bits <<= 8 * first;
    if (!spec.bigEndian())
    {
        spec.startBit = static_cast<std::uint16_t>(std::countr_zero(bits));
        return true;
    }
    const int byte = std::countr_zero(bits) / 8;
    const auto top = static_cast<std::uint8_t>(bits >> (8 * byte));
    spec.startBit = static_cast<std::uint16_t>(8 * byte + std::bit_width(top) - 1);
    return true;
}

std::optional<CtsChannel> readChannel(BL5_Item item, const std::set<int>& numbers)
{
    ulvo::String name;
    if (!Brindle5::Item::readUtf16(item, kNameValue, name))
        return std::nullopt;
    ulvo::String units;
    Brindle5::Item::readUtf16(item, kUnitsValue, units);
    const BL5_Item can = BL5_getReference(item, kCanReference);
    const std::optional<int> number = canNumber(can);
    if (!number || !numbers.count(*number))
        return std::nullopt;
    const BL5_Item scaling = BL5_getReference(item, kScalingReference);
    if (!scaling)
        return std::nullopt;
    CtsChannel channel;
    channel.number = *number;
    sdb::SignalSpec& spec = channel.spec;
    spec.name = ulvo::toUtf8(name);
    spec.unit = ulvo::toUtf8(units);
    spec.factor = readExact<double>(scaling, kFactorValue, 1.0);
    spec.offset = readExact<double>(scaling, kOffsetValue, 0.0);
    spec.minimum = readExact<double>(scaling, kMinimumValue, 0.0);
    spec.maximum = readExact<double>(scaling, kMaximumValue, 0.0);
    spec.setFlag(sdb::SignalSpec::IsSigned, readExact<std::uint8_t>(scaling, kSignedValue, 0) != 0);
    spec.setFlag(sdb::SignalSpec::BigEndian, readExact<std::uint8_t>(scaling, kByteOrderValue, 0) == 0);
    const auto bytes = static_cast<std::uint8_t>(readLowBytes(can, kByteSelectValue, 1).value_or(0));
    if (!placeSignal(bytes, readExact<std::uint16_t>(scaling, kBitMaskValue, 0), spec))
        return std::nullopt;
    return channel;
}

bool versionAccepted(BL5_Item telemetry, ulvo::String& error,
                     const std::function<bool()>& continueNewerVersion)
{
    const std::string text = readVersion(telemetry);
    if (text.empty())
    {
        error = ulvo::translate("This CTS file was created with a version of the tuning software prior to "
                                "4.01.28 and cannot be imported.");
        return false;
    }
    const CtsVersion version = parseCtsVersion(text);
    if (version.major != 0)
    {
        error = ulvo::translate("This CTS file is for an advanced version that cannot be imported.");
        return false;
    }
    return version.minor <= 1 || continueNewerVersion();
}

} // namespace

CtsVersion parseCtsVersion(const std::string& text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    CtsVersion version;
    std::size_t pos = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos)
        version.major = static_cast<std::uint16_t>(version.major * 10 + (text[pos] - '0'));
    while (pos < text.size() && !isDigit(text[pos]))
        ++pos;
    for (; pos < text.size() && isDigit(text[pos]); ++pos)
        version.minor = static_cast<std::uint16_t>(version.minor * 10 + (text[pos] - '0'));
    return version;
}

bool readCts(Brindle5::LegacySession& session, sdb::Database& database, ulvo::String& error,
             const std::function<bool()>& continueNewerVersion)
{
    error.clear();
    const BL5_Item telemetry = BL5_getItem(session.root(), kTelemetryClass, 0);
    if (!telemetry)
    {
        error = ulvo::translate("Failed to locate telemetry details in the file");
        return false;
    }
    if (!versionAccepted(telemetry, error, continueNewerVersion))
        return false;

    // Everything is read before the network is made, so a name that fails to convert leaves the
    // database as it was.
    std::vector<CtsMessage> messages;
    std::set<int> numbers;
    const int messageCount = BL5_getItemCount(telemetry, kMessageClass);
    for (int index = 0; index < messageCount; ++index)
    {
        const BL5_Item item = BL5_getItem(telemetry, kMessageClass, index);
        if (const std::optional<int> number = canNumber(item))
        {
            messages.push_back({*number, messageId(item)});
            numbers.insert(*number);
        }
    }
    std::vector<CtsChannel> channels;
    const int channelCount = BL5_getItemCount(telemetry, kChannelClass);
    for (int index = 0; index < channelCount; ++index)
        if (auto channel = readChannel(BL5_getItem(telemetry, kChannelClass, index), numbers))
            channels.push_back(std::move(*channel));

    sdb::Network* network = database.createNetwork();
    ulvo::String name;
    Brindle5::Item::readUtf16(telemetry, kNameValue, name);
    network->setName(name.empty() ? std::string("CAN Channel") : ulvo::toUtf8(name));
    std::map<int, sdb::Frame*> frames;
    for (const CtsMessage& message : messages)
    {
        sdb::Frame*& frame = frames[message.number];
        if (!frame)
        {
            frame = network->createFrame();
            frame->setName(ulvo::toUtf8(ulvo::translate("Message %0").arg(message.number + 1)));
        }
        if (message.id)
            frame->setId(*message.id);
    }
    for (const CtsChannel& channel : channels)
        frames.at(channel.number)->createSignal()->setSpec(channel.spec);
    return true;
}

} // namespace ryn
