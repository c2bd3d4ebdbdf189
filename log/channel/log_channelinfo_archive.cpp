/*
 * Moves channel definitions through named-value archives, with one method body serving both
 * loading and saving: the archive's direction decides whether members are written out or filled.
 * Loading from text parses into a DOM first, then fills the channel from its "channel" element and
 * creates a derived channel for each "output" child, which reads itself through serializeOutput
 * while the iterator stands on that child. serializeSettings also feeds settingsDigest, which
 * saves a copy to XML and hashes the text, so changing a key, its order or its format there
 * changes the digests too.
 */
#include "log_channelinfo.h"

#include "log_channelenums.h"
#include "log_valuetexts.h"

#include "ulvo_archivexml.h"
#include "ulvo_domxml.h"
#include "ulvo_gost.h"
#include "ulvo_stringconversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::array<std::string_view, 3> kArchiveEndianNames = {"Not Set", "Retain", "Swap"};
constexpr std::array<std::string_view, 4> kArchiveArithmeticNames = {"Not Set", "Unsigned", "Signed",
                                                                     "Float"};

// The sizes are compared first because this form of std::equal reads b for as many characters as a
// has. The casts to unsigned char matter, since tolower is undefined for negative char values.
bool archiveSameNoCase(std::string_view a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// An enumeration under its name; binary archives move the number. Unknown names read as 0.
template<std::size_t N>
bool archiveEnum(ulvo::Archive& archive, const wchar_t* key, std::int32_t& value,
                 const std::array<std::string_view, N>& names)
{
    if (archive.isBinary())
        return archive.namedValue(key, value);
    if (!archive.isLoading())
    {
        // The range test guards the index into names: with the three endian names 1 is saved as
        // Retain, while 7 has no name and is saved as its digits.
        std::string text = value >= 0 && static_cast<std::size_t>(value) < N ? std::string(names[value])
                                                                             : std::to_string(value);
        return archive.namedValue(key, text);
    }
    std::string text;
    if (!archive.namedValue(key, text))
        return false;
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&text](std::string_view name) { return archiveSameNoCase(name, text); });
    // The position in the table is the number: any casing of Swap in kArchiveEndianNames loads as
    // 2.
    value = found == names.end() ? 0 : static_cast<std::int32_t>(found - names.begin());
    return true;
}

// A filter or declick kind held as its number.
template<class Enum>
void archiveChannelKind(ulvo::Archive& archive, const wchar_t* key, std::int32_t& kind)
{
    auto value = static_cast<Enum>(kind);
    if (archiveEnumName(archive, key, value))
        kind = static_cast<std::int32_t>(value);
}

// Loading from an archive without the key keeps the field as it is; saving always goes on to
// archiveEnum.
template<class Enum, std::size_t N>
void archiveEnumIfPresent(ulvo::Archive& archive, const wchar_t* key, Enum& value,
                          const std::array<std::string_view, N>& names)
{
    if (archive.isLoading() && !archive.hasNamedValue(key))
        return;
    auto number = static_cast<std::int32_t>(value);
    if (archiveEnum(archive, key, number, names))
        value = static_cast<Enum>(number);
}

// A one-bit flag as a truth value; `set` stores what was read.
template<class Set>
void archiveFlag(ulvo::Archive& archive, const wchar_t* key, bool current, Set set)
{
    // A one-bit field cannot bind to a reference, so the archive works on this copy and the setter
    // stores it back.
    bool value = current;
    if (archive.namedValue(key, value) && archive.isLoading())
        set(value);
}

template<class T>
void archiveUnsigned(ulvo::Archive& archive, const wchar_t* key, T& field)
{
    // The detour through unsigned int lets fields of different widths share one call; the cast
    // back narrows a number too large for T instead of rejecting it.
    unsigned int value = field;
    if (archive.namedValue(key, value) && archive.isLoading())
        field = static_cast<T>(value);
}

void archiveOrderRange(double& low, double& high)
{
    // A reversed pair such as 10 and 2 becomes 2 and 10. A NaN compares false, which leaves both
    // where they are.
    if (low > high)
        std::swap(low, high);
}

// The integer syntax of the archive, with the text itself in the unknown-base message.
std::int16_t archiveParseShift(const ulvo::String& text)
{
    if (text.empty())
        return 0;
    const int base = ulvo::detectBase(text);
    if (base == 0)
        throw ulvo::BadStringConversion::unknownBase(base, text);
    return static_cast<std::int16_t>(ulvo::parseInteger(text, nullptr, -1));
}

// Saves the shift as a number but loads it as text, so that archiveParseShift can apply the
// integer syntax and throw on an unknown base. A missing key leaves the shift unchanged.
void archiveShift(ulvo::Archive& archive, std::int16_t& shift)
{
    if (!archive.isLoading())
    {
        int value = shift;
        archive.namedValue(L"bitshift", value);
        return;
    }
    ulvo::String text;
    if (archive.namedValue(L"bitshift", text))
        shift = archiveParseShift(text);
}

} // namespace

void LogChannelInfo::serializeSettings(ulvo::Archive& archive)
{
    archiveFlag(archive, L"enabled", flags.enabled, [this](bool v) { flags.enabled = v; });
    archiveFlag(archive, L"auto_range", flags.autoRange, [this](bool v) { flags.autoRange = v; });
    archive.namedValue(L"minimum", rangeMin);
    archive.namedValue(L"maximum", rangeMax);
    // The pair is put in order when saving as well, so this call can swap the members of the
    // object being saved.
    archiveOrderRange(rangeMin, rangeMax);
    archiveFlag(archive, L"resample", flags.resample, [this](bool v) { flags.resample = v; });
    archive.namedValue(L"resample_ms", resampleMs);
    archive.namedValue(L"cache_time", cacheTime);
    archive.serializeNamedText(L"script", script);
    archive.namedValue(L"canspec", canSpec);
    archive.serializeNamedText(L"comment", comment);
    archiveFlag(archive, L"is_adjustment", flags.adjustment, [this](bool v) { flags.adjustment = v; });
    // This tests the flag that the line before may just have loaded, so is_adjustment has to be
    // read ahead of the nested element. Other channels neither write nor read that element.
    if (!flags.adjustment)
        return;
    if (archive.enterChild(L"adjustment"))
    {
        // The guard closes the element when the block is left, also by an exception; the
        // leaveChild after the block pairs with an enterChild that returned false.
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.namedValue(L"base", adjustmentBase);
        archiveChannelKind<LogChannelFilterType>(archive, L"filter", filterKind);
        archiveChannelKind<LogChannelDeclickType>(archive, L"declick", declickKind);
        offset.serialize(archive, L"offset", L"offset_t");
        archive.namedValue(L"filter_hz1", filterHz1);
        archive.namedValue(L"filter_hz2", filterHz2);
        archive.namedValue(L"filter_taps", filterTaps);
        declickThreshold.serialize(archive, L"declick_thold", L"declick_thold_t");
        archiveUnsigned(archive, L"declick_max_width", declickMaxWidth);
        return;
    }
    archive.leaveChild();
}

// Name and units stay out of serializeSettings, so renaming a channel or changing its unit does
// not alter settingsDigest.
void LogChannelInfo::serializeChannelSettings(ulvo::Archive& archive)
{
    archive.namedValue(L"name", name);
    archive.namedValue(L"unit", units.unit);
    archive.namedValue(L"unit_quantity", units.quantity);
    serializeSettings(archive);
}

// Expects the archive to stand on the element of this output, as loadFromText arranges. The raw
// type is settled before the sample format is read, so format values from the archive are applied
// last.
void LogChannelInfo::serializeOutput(ulvo::Archive& archive)
{
    const bool loading = archive.isLoading();
    archive.namedValue(L"name", name);
    if (loading)
        logRate = LogRate(LogRate::Kind::Variable);
    archiveFlag(archive, L"signed", flags.isSigned, [this](bool v) { flags.isSigned = v; });
    unsigned int type = static_cast<unsigned int>(m_rawType);
    if (archive.namedValue(L"raw_type", type) && loading)
        m_rawType = static_cast<std::int32_t>(type);
    if (loading)
        setRawType(m_rawType);
    archive.namedValue(L"bitmask", sampleFormat.bitMask);
    if (!loading || archive.hasNamedValue(L"bitshift"))
        archiveShift(archive, sampleFormat.bitShift);
    serializeNamedByteNumber(archive, L"bitstart", sampleFormat.bitStart);
    serializeNamedByteNumber(archive, L"bitlength", sampleFormat.bitLength);
    archiveEnumIfPresent(archive, L"endian", sampleFormat.endian, kArchiveEndianNames);
    archiveEnumIfPresent(archive, L"arithmetic", sampleFormat.arithmetic, kArchiveArithmeticNames);
    ulvo::String swizzleText = sampleFormat.swizzleText();
    if (archive.namedValue(L"swizzle", swizzleText) && loading)
        sampleFormat.setSwizzleText(swizzleText);
    archive.namedValue(L"min", rangeMin);
    archive.namedValue(L"max", rangeMax);
    if (loading)
        archiveOrderRange(rangeMin, rangeMax);
    archive.namedValue(L"unit", units.unit);
    archive.namedValue(L"unit_quantity", units.quantity);
    archive.namedValue(L"interpolate", defaultInterpolation);
    archive.namedValue(L"format_str", formatText);
    if (loading)
    {
        interpolation = defaultInterpolation;
        // The formatter is built from formatText, so this has to follow the read of format_str.
        updateFormatter();
    }
    archive.namedValue(L"canspec", canSpec);
    archive.serializeNamedText(L"comment", comment);
    if (loading)
    {
        ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo());
        sensor->serialize(archive);
        replaceSensor(sensor);
        // Equal ends count as no sensor range and keep the min and max read above. Sensor ends of
        // 100 and -20 replace them with -20 and 100.
        if (sensor->min != sensor->max || std::isnan(sensor->min) || std::isnan(sensor->max))
        {
            rangeMin = std::min(sensor->min, sensor->max);
            rangeMax = std::max(sensor->min, sensor->max);
        }
    }
    else if (m_sensor)
    {
        m_sensor->serialize(archive);
    }
}

void LogChannelInfo::loadFromText(const ulvo::String& text)
{
    // Malformed or too deeply nested text fails here, before anything changes.
    ulvo::DomPtr document(new ulvo::Dom());
    const ulvo::DomXmlParseResult parsed = document->parse(text);
    if (!parsed.ok)
        throw ulvo::DomXmlException(parsed);
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    archive.swapDocument(*document);

    // Outputs from an earlier load are dropped, so loading twice does not add them twice.
    m_derived.clear();
    logRate = LogRate(LogRate::Kind::Variable);
    flags.raw = 1;
    if (archive.enterChild(L"channel"))
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.namedValue(L"src_name", name);
        archive.namedValue(L"address", address);
        archive.namedValue(L"size", size);
        archiveUnsigned(archive, L"comcode", comcode);
        archive.namedValue(L"comcode32", comcode32);
        archiveFlag(archive, L"signed", flags.isSigned, [this](bool v) { flags.isSigned = v; });
        ulvo::String unitText;
        archive.namedValue(L"units", unitText);
        setUnits(ulvo::units::UnitID(unitText));
        unsigned int type = static_cast<unsigned int>(m_rawType);
        archive.namedValue(L"raw_type", type);
        // A type of 0 counts as not given: the present raw type is passed to setRawType again.
        setRawType(type != 0 ? static_cast<std::int32_t>(type) : m_rawType);
        // The channel must already be owned by a shared_ptr here, or shared_from_this throws
        // bad_weak_ptr; the derived channels are created from this pointer.
        const Ptr self = shared_from_this();
        for (ulvo::Archive::ChildIterator output(archive, L"output"); output.next();)
        {
            Ptr child = createDerived(self);
            m_derived.push_back(child);
            child->serializeOutput(archive);
        }
        return;
    }
    archive.leaveChild();
}

ulvo::String LogChannelInfo::settingsDigest() const
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    // Saving changes nothing but the order of an unordered range, which the digest ignores.
    LogChannelInfo copy(*this);
    copy.serializeSettings(archive);
    ulvo::String xml;
    archive.toString(xml, false);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(xml.length() * 2);
    for (const wchar_t c : std::wstring_view(xml.wc_str(), xml.length()))
    {
        // The digest covers UTF-16 code units: characters beyond the BMP become surrogate pairs.
        const auto code = static_cast<std::uint32_t>(c);
        if (code >= 0x10000)
        {
            // For U+1F600 v is 0xF600, which gives the units 0xD83D and 0xDE00 and the bytes 3D D8
            // 00 DE, low byte first. With a 16-bit wchar_t the text already holds such pairs and
            // this branch is not reached, so the bytes come out the same.
            const std::uint32_t v = code - 0x10000;
            for (std::uint32_t unit : {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)})
            {
                bytes.push_back(static_cast<std::uint8_t>(unit));
                bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
            }
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(code));
        bytes.push_back(static_cast<std::uint8_t>(code >> 8));
    }
    ulvo::hash::GostR3411 hash;
    hash.update(bytes.data(), bytes.size());
    ulvo::hash::GostR3411::Digest digest;
    hash.final(digest.data());
    return ulvo::String(ulvo::hash::GostR3411::toText(digest.data()));
}

ulvo::String LogChannelInfo::filterName() const
{
    return ulvo::EnumLabelTable<LogChannelFilterType>::instance().label(
        static_cast<LogChannelFilterType>(filterKind));
}

ulvo::String LogChannelInfo::declickName() const
{
    return ulvo::EnumLabelTable<LogChannelDeclickType>::instance().label(
        static_cast<LogChannelDeclickType>(declickKind));
}

} // namespace ryn
