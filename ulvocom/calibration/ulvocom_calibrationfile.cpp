#include "ulvocom_calibrationfile.h"

#include "ulvocom_calibrationselection.h"
#include "ulvocom_logmap.h"
#include "ulvocom_region.h"

#include "ulvo_archivexml.h"
#include "ulvo_blowfish.h"
#include "ulvo_brindleitem.h"
#include "ulvo_fs_atomicfile.h"
#include "ulvo_stringarg.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ulvocom
{

namespace
{

// Root values.
constexpr std::uint16_t kVidProgramVersion = 2008;
constexpr std::uint16_t kVidProgramName = 2021;
constexpr std::uint16_t kVidProgramBrand = 2020;
constexpr std::uint16_t kVidKind = 2014;
// Item values.
constexpr std::uint16_t kVidName = 1002;
constexpr std::uint16_t kVidVersion = 1003;
constexpr std::uint16_t kVidValue = 1007;
constexpr std::uint16_t kVidDataSize = 1066;
constexpr std::uint16_t kVidFileName = 1064;
constexpr std::uint16_t kVidJson = 1135;
constexpr std::uint16_t kVidIdentifier = 2009;
constexpr std::uint16_t kVidNotesUtf8 = 6053;
constexpr std::uint16_t kVidStorageKind = 6050;
constexpr std::uint16_t kVidStart = 10043;
constexpr std::uint16_t kVidExtension = 10053;
constexpr std::uint16_t kVidLength = 10070;
// Item types.
constexpr std::uint16_t kTidData = 135;
constexpr std::uint16_t kTidStatesHeld = 123;
constexpr std::uint16_t kTidStatesLow = 167;
constexpr std::uint16_t kTidTarget = 169;
constexpr std::uint16_t kTidIdentity = 170;
constexpr std::uint16_t kTidIdentityDez = 174;
constexpr std::uint16_t kTidAttached = 139;
constexpr std::uint16_t kTidRegion = 146;
constexpr std::uint16_t kTidDescription = 148;
constexpr std::uint16_t kTidLogMap = 168;
constexpr std::uint16_t kTidNotes = 138;
constexpr std::uint16_t kTidProperty = 194;
constexpr std::uint16_t kTidSetting = 187;
constexpr std::uint16_t kTidExtension = 171;

const char kDocumentMagic[] = "BRINDLE v";

// One reference on a storage session, released at the end of the scope.
class Document
{
public:
    Document() : m_session(BL5_newSession()) { BL5_addRefCount(m_session); }
    ~Document() { BL5_remRefCount(m_session); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    BL5_Session session() const { return m_session; }
    BL5_Item root() const { return BL5_getRoot(m_session); }

private:
    BL5_Session m_session;
};

BL5_Item append(BL5_Item parent, std::uint16_t tid)
{
    BL5_Item item = Brindle5::Item::appendItem(parent, tid);
    if (!item)
        throw ulvo::Exception(ulvo::String(L"Failed to add to the calibration document"));
    return item;
}

void setText(BL5_Item item, std::uint16_t vid, const ulvo::String& text)
{
    BL5_setUtf16(item, vid, Brindle5::toUtf16(text).c_str());
}

void setNarrow(BL5_Item item, std::uint16_t vid, const std::string& text)
{
    BL5_setUtf8(item, vid, text.c_str());
}

void setU32(BL5_Item item, std::uint16_t vid, std::uint32_t value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

void setData(BL5_Item item, const void* bytes, std::size_t count)
{
    if (Brindle5::Item(item).insertData(static_cast<std::uint32_t>(count), bytes) != BL5_OK)
        throw ulvo::Exception(ulvo::String(L"Failed to store data in the calibration document"));
}

void appendData(BL5_Item parent, std::uint16_t tid, const void* bytes, std::size_t count)
{
    setData(append(parent, tid), bytes, count);
}

ulvo::String text(BL5_Item item, std::uint16_t vid)
{
    ulvo::String out;
    Brindle5::Item::readUtf16(item, vid, out);
    return out;
}

std::string narrow(BL5_Item item, std::uint16_t vid)
{
    std::string out;
    Brindle5::Item::getUtf8(item, vid, out);
    return out;
}

bool readU32(BL5_Item item, std::uint16_t vid, std::uint32_t& value)
{
    return BL5_getValue(item, vid, &value, sizeof value) == static_cast<int>(sizeof value);
}

// The data present, never more than its stated byte count.
std::vector<std::uint8_t> data(BL5_Item item)
{
    if (!item)
        return {};
    std::vector<std::uint8_t> bytes = Brindle5::Item(item).dataBytes();
    std::uint32_t stated = 0;
    if (readU32(item, kVidDataSize, stated) && stated < bytes.size())
        bytes.resize(stated);
    return bytes;
}

BL5_Item child(BL5_Item parent, std::uint16_t tid)
{
    return parent ? BL5_getItem(parent, tid, 0) : nullptr;
}

int count(BL5_Item parent, std::uint16_t tid)
{
    return std::max(BL5_getItemCount(parent, tid), 0);
}

// Types 0 to 4, 6 and 7 hold calibration bytes.
bool isCalibrationType(std::uint32_t type)
{
    return type <= 4 || type == 6 || type == 7;
}

std::uint8_t storageKindOf(std::uint32_t type)
{
    switch (type)
    {
    case 1:
        return 11;
    case 2:
        return 7;
    case 3:
        return 24;
    case 4:
        return 3;
    case 8:
        return 20;
    case 17:
        return 35;
    case 34:
        return 27;
    case 35:
        return 28;
    case 36:
        return 29;
    case 68:
        return 1;
    case 72:
        return 0;
    case 129:
        return 10;
    case 130:
        return 9;
    case 131:
        return 26;
    case 132:
        return 5;
    case 136:
        return 22;
    default:
        return 255;
    }
}

std::string cutUtf8(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // Never a partial character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Writing

void writeIdentity(const Calibration& calibration, BL5_Item root)
{
    const Ort* definition = calibration.definition();
    BL5_Item identity = append(root, calibration.creatorBrand() == L"DEZ" ? kTidIdentityDez : kTidIdentity);
    if (!definition)
        return;
    setNarrow(identity, kVidJson, definition->identity().toJson());
    setNarrow(identity, kVidName, cutUtf8(ulvo::toUtf8(definition->ecuType()), 8));
    std::array<char, 5> version{};
    const std::string versionText = ulvo::toUtf8(definition->version());
    std::copy_n(versionText.begin(), std::min<std::size_t>(versionText.size(), 5), version.begin());
    BL5_setValue(identity, kVidVersion, version.data(), 5);
}

void writeRegions(const Calibration& calibration, BL5_Item root)
{
    const Ort* definition = calibration.definition();
    if (!definition)
        return;
    for (std::uint32_t i = 0; i < definition->regionCount(); ++i)
    {
        const Region& region = *definition->region(static_cast<std::int32_t>(i));
        if (!region.isEnabled() || !isCalibrationType(region.memoryType()) || !calibration.isHeld(i))
            continue;
        const Calibration::RegionBytes& bytes = calibration.regionBytes(i);
        const EcuDataRef& range = calibration.regionTable().at(i);
        BL5_Item item = append(root, kTidRegion);
        setText(item, kVidName, region.displayName());
        setU32(item, kVidStart, range.address);
        setU32(item, kVidExtension, range.page);
        setU32(item, kVidLength, static_cast<std::uint32_t>(bytes.data.size()));
        appendData(item, kTidData, bytes.data.data(), bytes.data.size());
        std::vector<std::uint8_t> low(bytes.states);
        for (std::uint8_t& state : low)
            state &= 0x1F;
        appendData(item, kTidStatesLow, low.data(), low.size());
        appendData(item, kTidStatesHeld, bytes.states.data(), bytes.states.size());
    }
}

ulvo::String logMapDescription(LogMap& map)
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"logmap");
        map.archive(archive);
    }
    ulvo::String xml;
    archive.toString(xml, false);
    return xml;
}

void writeLogMap(Calibration& calibration, LogMap& map, BL5_Item root)
{
    const Calibration::LogMapState& state = calibration.logMapState(map);
    BL5_Item item = append(root, kTidLogMap);
    setText(item, kVidName, map.name());
    const ulvo::String description = logMapDescription(map);
    if (!description.empty())
        setText(item, kVidJson, description);
    if (!state.cells.empty())
    {
        std::vector<std::uint8_t> cells(state.cells.size() * 8);
        for (std::size_t i = 0; i < state.cells.size(); ++i)
            for (int b = 0; b < 4; ++b)
            {
                cells[8 * i + b] = static_cast<std::uint8_t>(state.cells[i].first >> (8 * b));
                cells[8 * i + 4 + b] = static_cast<std::uint8_t>(state.cells[i].second >> (8 * b));
            }
        appendData(item, kTidData, cells.data(), cells.size());
    }
    if (!state.states.empty())
        appendData(item, kTidStatesLow, state.states.data(), state.states.size());
    if (!map.targetMap())
        return;
    BL5_Item target = append(item, kTidTarget);
    BL5_Item values = append(target, kTidData);
    const std::uint8_t kind = storageKindOf(state.targetType);
    BL5_setValue(values, kVidStorageKind, &kind, 1);
    setData(values, state.targets.data(), state.targets.size());
    if (!state.modifiers.empty())
    {
        std::vector<std::uint8_t> modifiers(state.modifiers.size() * 4);
        for (std::size_t i = 0; i < state.modifiers.size(); ++i)
            for (int b = 0; b < 4; ++b)
                modifiers[4 * i + b] =
                    static_cast<std::uint8_t>(static_cast<std::uint32_t>(state.modifiers[i]) >> (8 * b));
        appendData(target, kTidStatesLow, modifiers.data(), modifiers.size());
    }
}

void writeLogMaps(Calibration& calibration, BL5_Item root, CalibrationMessages& messages)
{
    std::vector<LogMap*> maps;
    if (const Ort* definition = calibration.definition())
        for (std::uint32_t i = 0; i < definition->itemCount(ItemKind::kLogMap); ++i)
            if (LogMap* map = definition->logMap(static_cast<std::int32_t>(i)))
                maps.push_back(map);
    for (const auto& own : calibration.ownLogMaps())
        if (calibration.logMapStates().count(own.get()) != 0)
            maps.push_back(own.get());
    for (LogMap* map : maps)
        try
        {
            writeLogMap(calibration, *map, root);
        }
        catch (const std::exception& error)
        {
            messages.push_back(ulvo::String::FromUTF8(error.what()));
        }
}

void writeDocument(Calibration& calibration, BL5_Item root, CalibrationMessages& messages)
{
    calibration.updateChecksums();
    auto* aspect = dynamic_cast<CalibrationAspect*>(calibration.aspect());
    setText(root, kVidProgramVersion, calibration.creatorVersion());
    setText(root, kVidProgramName, calibration.creatorName());
    setText(root, kVidProgramBrand, calibration.creatorBrand());
    setText(root, kVidKind, aspect ? L"aspect" : L"cal");
    writeIdentity(calibration, root);
    if (aspect)
        aspect->save(append(root, kTidAspectSection));
    if (!calibration.attachedText().empty())
        appendData(root, kTidAttached, calibration.attachedText().data(), calibration.attachedText().size());
    writeRegions(calibration, root);
    if (!calibration.description().empty())
        setText(append(root, kTidDescription), kVidJson, calibration.description());
    writeLogMaps(calibration, root, messages);
    if (!calibration.notes().empty())
    {
        BL5_Item notes = append(root, kTidNotes);
        const std::uint8_t utf8 = 1;
        BL5_setValue(notes, kVidNotesUtf8, &utf8, 1);
        const std::string text = ulvo::toUtf8(calibration.notes());
        setData(notes, text.c_str(), text.size() + 1);
    }
    for (int i = 0; i < calibration.propertyCount(); ++i)
    {
        const auto [key, value] = calibration.propertyAt(i);
        BL5_Item property = append(root, kTidProperty);
        setText(property, kVidName, key);
        setText(property, kVidValue, value);
    }
    for (const auto& [key, value] : calibration.settings())
    {
        BL5_Item setting = append(root, kTidSetting);
        setText(setting, kVidName, key);
        setText(setting, kVidValue, value.toString());
    }
    for (const ExtensionFileSourcePtr& source : calibration.extensionTexts())
    {
        BL5_Item extension = append(root, kTidExtension);
        setText(extension, kVidFileName, source->path());
        setNarrow(extension, kVidIdentifier, source->identifier());
        setData(extension, source->content().data(), source->content().size());
    }
}

std::vector<std::uint8_t> savedBytes(const Document& document, std::size_t multiple)
{
    BL5_Location query{};
    query.kind = BL5_LOCATION_MEMORY;
    const std::uint64_t size = BL5_saveSize(document.session(), &query);
    if (size == 0)
        throw ulvo::Exception(ulvo::String(L"Failed to size the calibration document"));
    std::vector<std::uint8_t> bytes((size + multiple - 1) / multiple * multiple, 0);
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = size;
    location.data = bytes.data();
    if (BL5_save(document.session(), &location) != BL5_OK)
        throw ulvo::Exception(ulvo::String(L"Failed to save the calibration document"));
    return bytes;
}

bool writeAtomically(const ulvo::String& path, const std::vector<std::uint8_t>& bytes)
{
    ulvo::fs::AtomicFile file(path);
    return file.write(bytes.data(), bytes.size()) && file.commit(true);
}

} // namespace

// Saving

int saveCalibration(Calibration& calibration, const ulvo::String& path, CalibrationMessages& messages)
{
    const std::string native = ulvo::toUtf8(path);
    if (native.empty() || native.front() != '/')
        return Calibration::kNotAbsolute;
    struct stat info
    {
    };
    // Read-only as the file's own permissions say, whoever runs the program.
    if (::stat(native.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Calibration::kReadOnly;
    try
    {
        Document document;
        writeDocument(calibration, document.root(), messages);
        return writeAtomically(path, savedBytes(document, 1)) ? Calibration::kSaved
                                                              : Calibration::kSaveFailed;
    }
    catch (const std::exception&)
    {
        return Calibration::kSaveFailed;
    }
}

int saveCalibrationToBuffer(Calibration& calibration, std::vector<std::uint8_t>& bytes,
                            CalibrationMessages& messages)
{
    try
    {
        Document document;
        writeDocument(calibration, document.root(), messages);
        std::vector<std::uint8_t> saved = savedBytes(document, 1);
        if (bytes.capacity() < saved.size())
            bytes.reserve(std::max(saved.size(), 2 * bytes.capacity()));
        bytes.assign(saved.begin(), saved.end());
        return Calibration::kSaved;
    }
    catch (const std::exception&)
    {
        return Calibration::kSaveFailed;
    }
}

bool saveEnciphered(Calibration& calibration, const ulvo::String& path, const std::vector<std::uint8_t>& key,
                    CalibrationMessages& messages)
{
    try
    {
        Document document;
        writeDocument(calibration, document.root(), messages);
        std::vector<std::uint8_t> bytes = savedBytes(document, 8);
        ulvo::BlowfishCipher(key.data(), key.size()).encrypt(bytes.data(), bytes.size());
        return writeAtomically(path, bytes);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Opening

namespace
{

std::vector<std::uint8_t> headerOf(const std::uint8_t* bytes, std::size_t size)
{
    return std::vector<std::uint8_t>(bytes, bytes + std::min(size, CalibrationFile::kHeaderSize));
}

// Ranges by (extension, address) as one 64-bit place; merged when they overlap or touch.
class RangeList
{
public:
    using Range = std::pair<std::uint64_t, std::uint64_t>;

    void add(std::uint64_t start, std::uint64_t end)
    {
        if (start >= end)
            return;
        std::vector<Range> kept;
        for (const Range& range : m_ranges)
            if (range.second < start || range.first > end)
                kept.push_back(range);
            else
            {
                start = std::min(start, range.first);
                end = std::max(end, range.second);
            }
        kept.emplace_back(start, end);
        std::sort(kept.begin(), kept.end());
        m_ranges = std::move(kept);
    }
    void remove(std::uint64_t start, std::uint64_t end)
    {
        std::vector<Range> kept;
        for (const Range& range : m_ranges)
        {
            if (range.second <= start || range.first >= end)
            {
                kept.push_back(range);
                continue;
            }
            if (range.first < start)
                kept.emplace_back(range.first, start);
            if (range.second > end)
                kept.emplace_back(end, range.second);
        }
        m_ranges = std::move(kept);
    }
    const std::vector<Range>& ranges() const { return m_ranges; }

private:
    std::vector<Range> m_ranges;
};

std::uint64_t place(std::uint32_t address, std::uint32_t extension)
{
    return (std::uint64_t{extension & 0xFFFF} << 48) + address;
}

ulvo::String placeText(std::uint64_t value)
{
    const int digits = value < 0x100 ? 2 : value < 0x10000 ? 4 : value < 0x100000000ull ? 8 : 16;
    return ulvo::String::number(static_cast<unsigned long long>(value), 16).fitWidth(digits, L'0');
}

std::vector<std::uint8_t> stateSource(BL5_Item item)
{
    if (BL5_Item held = child(item, kTidStatesHeld))
        return data(held);
    return data(child(item, kTidStatesLow));
}

void reportRanges(const RangeList& ranges, const char* format, CalibrationMessages& messages)
{
    for (const auto& [start, end] : ranges.ranges())
        messages.push_back(ulvo::translate(format)
                               .arg(placeText(start))
                               .arg(placeText(end))
                               .arg(static_cast<unsigned long long>(end - start)));
}

void copyLoadedImages(Calibration& calibration)
{
    for (std::uint32_t i = 0; i < calibration.regionCount(); ++i)
    {
        const Calibration::RegionView bytes = calibration.editableRegion(i);
        std::copy(bytes.data.begin(), bytes.data.end(), bytes.loaded.begin());
    }
}

std::vector<std::uint32_t> heldCalibrationRegions(const Calibration& calibration)
{
    std::vector<std::uint32_t> held;
    const Ort* definition = calibration.definition();
    for (std::uint32_t i = 0; definition && i < calibration.regionCount(); ++i)
        if (calibration.isHeld(i) &&
            isCalibrationType(definition->region(static_cast<std::int32_t>(i))->memoryType()))
            held.push_back(i);
    return held;
}

void loadRegionsByAddress(Calibration& calibration, BL5_Item root, CalibrationMessages& messages)
{
    const std::vector<std::uint32_t> held = heldCalibrationRegions(calibration);
    RangeList missing;
    RangeList dropped;
    for (const std::uint32_t r : held)
    {
        const EcuDataRef& range = calibration.regionTable()[r];
        missing.add(place(range.address, range.page),
                    place(range.address, range.page) + calibration.regionBytes(r).data.size());
    }
    for (int i = 0; i < count(root, kTidRegion); ++i)
    {
        BL5_Item item = BL5_getItem(root, kTidRegion, i);
        BL5_Item dataItem = child(item, kTidData);
        if (!dataItem)
            continue;
        std::uint32_t start = 0;
        std::uint32_t extension = 0;
        readU32(item, kVidStart, start);
        readU32(item, kVidExtension, extension);
        extension &= 0xFFFF;
        const std::vector<std::uint8_t> bytes = data(dataItem);
        const std::vector<std::uint8_t> states = stateSource(item);
        const std::uint64_t fileStart = place(start, extension);
        const std::uint64_t fileEnd = fileStart + bytes.size();
        dropped.add(fileStart, fileEnd);
        for (const std::uint32_t r : held)
        {
            const EcuDataRef& range = calibration.regionTable()[r];
            const Calibration::RegionView region = calibration.editableRegion(r);
            const std::uint64_t regionStart = place(range.address, range.page);
            const std::uint64_t from = std::max(fileStart, regionStart);
            const std::uint64_t to = std::min(fileEnd, regionStart + region.data.size());
            if ((range.page & 0xFFFF) != extension || from >= to)
                continue;
            dropped.remove(from, to);
            missing.remove(from, to);
            const std::size_t length = to - from;
            const std::size_t source = from - fileStart;
            const std::size_t target = from - regionStart;
            std::copy_n(bytes.begin() + source, length, region.data.begin() + target);
            // A state block shorter than its data gives what it has.
            if (source < states.size() && target < region.states.size())
                std::copy_n(states.begin() + source,
                            std::min({length, states.size() - source, region.states.size() - target}),
                            region.states.begin() + target);
        }
    }
    copyLoadedImages(calibration);
    reportRanges(missing, "Region data missing (uninitialized) for address range [x%0..x%1). %2 bytes.",
                 messages);
    reportRanges(dropped, "Un-assigned (dropped) calibration data for address range [x%0..x%1). %2 bytes.",
                 messages);
}

// The file's bytes into a region's vector when the sizes agree; a region item of another size is
// reported and skipped, so nothing is ever copied past the vector.
void readRegionData(const Calibration::RegionView& region, BL5_Item item, const ulvo::String& message,
                    CalibrationMessages& messages)
{
    BL5_Item dataItem = child(item, kTidData);
    if (!dataItem)
        return;
    const std::vector<std::uint8_t> bytes = data(dataItem);
    if (bytes.size() != region.data.size())
    {
        messages.push_back(message);
        return;
    }
    std::copy(bytes.begin(), bytes.end(), region.data.begin());
    std::copy(bytes.begin(), bytes.end(), region.loaded.begin());
    const std::vector<std::uint8_t> states = stateSource(item);
    if (states.size() == region.states.size())
        std::copy(states.begin(), states.end(), region.states.begin());
}

void loadRegionsByName(Calibration& calibration, BL5_Item root, CalibrationMessages& messages)
{
    const Ort& definition = *calibration.definition();
    const int items = count(root, kTidRegion);
    for (int i = 0; i < items; ++i)
    {
        BL5_Item item = BL5_getItem(root, kTidRegion, i);
        const ulvo::String name = text(item, kVidName);
        std::int32_t index = -1;
        for (std::uint32_t r = 0; !name.empty() && index < 0 && r < definition.regionCount(); ++r)
            if (definition.region(static_cast<std::int32_t>(r))->displayName() == name)
                index = static_cast<std::int32_t>(r);
        if (index < 0 && static_cast<std::uint32_t>(i) < definition.regionCount())
            index = i;
        if (index < 0)
        {
            messages.push_back(ulvo::translate("Region not found in ECU definition: (%0)").arg(name));
            continue;
        }
        readRegionData(
            calibration.editableRegion(static_cast<std::uint32_t>(index)), item,
            ulvo::translate("Region #%0 (%1) size in calibration file does not match size defined in ORT.")
                .arg(index)
                .arg(name),
            messages);
    }
    for (std::uint32_t r = 0; r < definition.regionCount() && r < static_cast<std::uint32_t>(items); ++r)
    {
        BL5_Item item = BL5_getItem(root, kTidRegion, static_cast<int>(r));
        const Calibration::RegionView region = calibration.editableRegion(r);
        const Region& defined = *definition.region(static_cast<std::int32_t>(r));
        if (!item || region.data.empty())
            continue;
        const ulvo::String name = text(item, kVidName);
        if (!name.empty() && name != defined.displayName())
            messages.push_back(
                ulvo::translate("Region name mismatch (%0 vs %1)").arg(name).arg(defined.displayName()));
        if (isCalibrationType(defined.memoryType()))
            readRegionData(
                region, item,
                ulvo::translate("Region #%0 size in calibration file does not match size defined in ORT.")
                    .arg(r),
                messages);
    }
}

void loadRegions(Calibration& calibration, BL5_Item root, CalibrationMessages& messages)
{
    bool byAddress = true;
    for (int i = 0; i < count(root, kTidRegion); ++i)
    {
        std::uint32_t start = 0;
        byAddress = byAddress && readU32(BL5_getItem(root, kTidRegion, i), kVidStart, start);
    }
    if (byAddress)
        loadRegionsByAddress(calibration, root, messages);
    else
        loadRegionsByName(calibration, root, messages);
}

std::vector<std::uint32_t> words(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint32_t> out(bytes.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (int b = 0; b < 4; ++b)
            out[i] |= std::uint32_t{bytes[4 * i + b]} << (8 * b);
    return out;
}

const LogMap* logMapOf(Calibration& calibration, BL5_Item item, int position)
{
    Ort& definition = *calibration.definition();
    const ulvo::String name = text(item, kVidName);
    if (name.empty())
        return definition.logMap(position);
    if (const LogMap* found = definition.findLogMap(name))
        return found;
    ulvo::String description = text(item, kVidJson);
    if (description.empty())
        description = text(item, kVidValue);
    if (description.empty())
        return nullptr;
    auto own = std::make_unique<LogMap>(&definition);
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    archive.fromString(description);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (!archive.enterChild(L"logmap"))
            return nullptr;
        own->archive(archive);
    }
    if (!own->targetMap())
        return nullptr;
    calibration.ownLogMaps().push_back(std::move(own));
    return calibration.ownLogMaps().back().get();
}

void loadLogMap(Calibration& calibration, BL5_Item item, int position, CalibrationMessages& messages)
{
    const LogMap* map = logMapOf(calibration, item, position);
    if (!map)
        return;
    const ulvo::String name =
        text(item, kVidName).empty() ? ulvo::String::number(position) : text(item, kVidName);
    const auto fail = [&](const char* format) { messages.push_back(ulvo::translate(format).arg(name)); };
    Calibration::LogMapState& state = calibration.logMapState(*map);
    const std::vector<std::uint8_t> cells = data(child(item, kTidData));
    if (!child(item, kTidData) || cells.size() != 8 * state.cells.size())
        return fail("Log Map %0: Data size in calibration file does not match ECU definition file.");
    const std::vector<std::uint32_t> cellWords = words(cells);
    for (std::size_t i = 0; i < state.cells.size(); ++i)
        state.cells[i] = {cellWords[2 * i], cellWords[2 * i + 1]};
    if (BL5_Item states = child(item, kTidStatesLow))
    {
        const std::vector<std::uint8_t> bytes = data(states);
        if (bytes.size() != state.states.size())
            return fail("Log Map %0: State size in calibration file does not match ECU definition file.");
        state.states = bytes;
    }
    BL5_Item target = child(item, kTidTarget);
    if (!map->targetMap() || !target)
        return;
    if (BL5_Item values = child(target, kTidData))
    {
        const std::vector<std::uint8_t> bytes = data(values);
        if (bytes.size() != state.targets.size())
            return fail("Log Map %0: Target size in calibration file does not match ECU definition file.");
        std::uint8_t kind = (state.targetType & Var::kSignedBit) != 0 ? 9 : 7;
        BL5_getValue(values, kVidStorageKind, &kind, 1);
        if (kind != storageKindOf(state.targetType))
            return fail("Log Map %0: Data type in calibration file does not match ECU definition file.");
        state.targets = bytes;
    }
    if (BL5_Item modifiers = child(target, kTidStatesLow))
    {
        const std::vector<std::uint8_t> bytes = data(modifiers);
        if (bytes.size() != 4 * state.modifiers.size())
            return fail("Log Map %0: Mod map size in calibration file does not match ECU definition file.");
        const std::vector<std::uint32_t> values = words(bytes);
        std::transform(values.begin(), values.end(), state.modifiers.begin(),
                       [](std::uint32_t v) { return static_cast<std::int32_t>(v); });
    }
}

void checkBrand(const ulvo::String& brand)
{
    const std::vector<ulvo::String> accepted = Calibration::acceptedBrands();
    // No list yet: nothing restricts.
    if (accepted.empty())
        return;
    for (const ulvo::String& entry : accepted)
        if (entry == L"*" || entry == brand)
            return;
    throw CalibrationException(ulvo::translate("This file can't be opened by %0").arg(L"Ulvo Ryndesk"));
}

} // namespace

CalibrationFile::CalibrationFile(CalibrationFile&& other) noexcept
    : m_session(std::exchange(other.m_session, nullptr)), m_isDocument(other.m_isDocument),
      m_identity(std::move(other.m_identity)), m_sourceName(std::move(other.m_sourceName))
{
}

CalibrationFile::~CalibrationFile()
{
    if (m_session)
        BL5_remRefCount(m_session);
}

CalibrationFile CalibrationFile::open(const ulvo::String& path)
{
    CalibrationFile file;
    file.m_sourceName = path;
    std::ifstream stream(ulvo::toUtf8(path), std::ios::binary);
    if (!stream)
        throw BadCalibration(ulvo::translate("Failed to open file \"%1\"").arg(path));
    std::vector<std::uint8_t> header(kHeaderSize);
    stream.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    if (stream.bad())
        throw BadCalibration(ulvo::translate("Failed to read file header from \"%1\"").arg(path));
    header.resize(static_cast<std::size_t>(stream.gcount()));
    stream.close();
    file.readHeader(header);
    if (file.m_isDocument)
    {
        const std::u16string wide = Brindle5::toUtf16(path);
        BL5_Location location{};
        location.kind = BL5_LOCATION_OPEN_PATH;
        location.data = const_cast<char16_t*>(wide.c_str());
        file.openSession(location);
    }
    return file;
}

CalibrationFile CalibrationFile::openMemory(const std::uint8_t* bytes, std::size_t count)
{
    CalibrationFile file;
    file.m_sourceName = L"buffer";
    file.readHeader(headerOf(bytes, count));
    if (file.m_isDocument)
    {
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.size = count;
        location.data = const_cast<std::uint8_t*>(bytes);
        file.openSession(location);
    }
    return file;
}

bool CalibrationFile::isDocumentImage(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 9 && std::memcmp(bytes.data(), kDocumentMagic, 9) == 0;
}

void CalibrationFile::readHeader(const std::vector<std::uint8_t>& header)
{
    if (header.size() < 9)
        throw BadCalibration(
            ulvo::translate("Failed to read file - size is too small to be a valid calibration file: %0")
                .arg(m_sourceName));
    m_isDocument = isDocumentImage(header);
}

void CalibrationFile::openSession(const BL5_Location& location)
{
    m_session = BL5_newSession();
    BL5_addRefCount(m_session);
    if (BL5_open(m_session, &location) == BL5_OK)
        readIdentity();
    if (m_identity.empty())
        throw BadCalibration(ulvo::translate("Failed to read ECU identity from \"%1\"").arg(m_sourceName));
}

void CalibrationFile::readIdentity()
{
    BL5_Item root = BL5_getRoot(m_session);
    BL5_Item item = child(root, kTidIdentity);
    if (!item)
        item = child(root, kTidIdentityDez);
    if (!item)
        return;
    const std::string json = narrow(item, kVidJson);
    if (!json.empty())
    {
        m_identity.parse(json);
        return;
    }
    const ulvo::String name = text(item, kVidName);
    if (!name.empty())
        m_identity.setString("Name", name);
    std::array<char, 6> version{};
    if (BL5_getValue(item, kVidVersion, version.data(), 5) == 5 && version[0] != 0)
        m_identity.setUtf8("Version", version.data());
}

ulvo::String CalibrationFile::kind() const
{
    if (!m_session)
        return {};
    BL5_Item root = BL5_getRoot(m_session);
    const ulvo::String stored = text(root, kVidKind);
    if (!stored.empty())
        return stored;
    if (child(root, kTidAspectSection))
        return L"aspect";
    return child(root, kTidRegion) ? L"cal" : L"";
}

void CalibrationFile::loadInto(Calibration& calibration, CalibrationMessages& messages) const
{
    if (!m_isDocument || !m_session)
        throw BadCalibration(
            ulvo::translate("This file does not appear to be a %0 calibration file").arg(L"Ulvo Ryndesk"));
    BL5_Item root = BL5_getRoot(m_session);
    const ulvo::String brand = text(root, kVidProgramBrand);
    checkBrand(brand);
    calibration.setCreator(text(root, kVidProgramName), text(root, kVidProgramVersion), brand);
    if (BL5_Item section = child(root, kTidAspectSection))
        if (auto* aspect = dynamic_cast<CalibrationAspect*>(calibration.aspect()))
            aspect->load(section);
    if (BL5_Item attached = child(root, kTidAttached))
    {
        const std::vector<std::uint8_t> bytes = data(attached);
        if (!bytes.empty())
            calibration.setAttachedText(std::string(bytes.begin(), bytes.end()));
    }
    if (calibration.definition())
        loadRegions(calibration, root, messages);
    BL5_Item description = child(root, kTidDescription);
    calibration.m_description = description ? text(description, kVidJson) : ulvo::String();
    if (calibration.definition())
        for (int i = 0; i < count(root, kTidLogMap); ++i)
            loadLogMap(calibration, BL5_getItem(root, kTidLogMap, i), i, messages);
    loadTexts(calibration, root);
    calibration.rebuildExtensions();
    calibration.setName(m_sourceName);
}

void CalibrationFile::loadTexts(Calibration& calibration, BL5_Item root)
{
    calibration.m_notes.clear();
    if (BL5_Item notes = child(root, kTidNotes))
    {
        BL5_Item body = child(notes, kTidData) ? child(notes, kTidData) : notes;
        std::vector<std::uint8_t> bytes = data(body);
        bytes.erase(std::find(bytes.begin(), bytes.end(), 0), bytes.end());
        // UTF-8 or narrow text: this build's narrow code page is UTF-8 too.
        const std::string textBytes(bytes.begin(), bytes.end());
        calibration.m_notes = ulvo::fromUtf8(textBytes.c_str());
    }
    for (int i = 0; i < count(root, kTidProperty); ++i)
    {
        BL5_Item property = BL5_getItem(root, kTidProperty, i);
        calibration.m_properties.set(text(property, kVidName), text(property, kVidValue));
    }
    for (int i = 0; i < count(root, kTidSetting); ++i)
    {
        BL5_Item setting = BL5_getItem(root, kTidSetting, i);
        calibration.m_settings[text(setting, kVidName)] = ulvo::Variant::fromString(text(setting, kVidValue));
    }
    calibration.m_extensionTexts.clear();
    for (int i = 0; i < count(root, kTidExtension); ++i)
    {
        BL5_Item extension = BL5_getItem(root, kTidExtension, i);
        const std::vector<std::uint8_t> bytes = data(extension);
        calibration.m_extensionTexts.push_back(
            makeExtensionFileSource(narrow(extension, kVidIdentifier), text(extension, kVidFileName),
                                    std::string(bytes.begin(), bytes.end())));
    }
}

// Loading

CalibrationPtr loadCalibrationFile(const ulvo::String& path, OrtPtr& definition,
                                   CalibrationMessages& messages)
{
    const CalibrationFile file = CalibrationFile::open(path);
    if (!definition || !EcuIdentity::matches(definition->identity(), file.identity()))
        definition = loadOrt(file.identity());
    if (!definition)
        return {};
    CalibrationPtr calibration(new Calibration(definition));
    file.loadInto(*calibration, messages);
    return calibration;
}

CalibrationPtr loadCalibrationFileAndBind(const ulvo::String& path, CalibrationMessages& messages)
{
    OrtPtr definition;
    CalibrationPtr calibration = loadCalibrationFile(path, definition, messages);
    if (calibration && definition)
        definition->setCalibration(calibration.get());
    return calibration;
}

namespace
{

CalibrationPtr loadForDefinition(const CalibrationFile& file, const OrtPtr& definition,
                                 CalibrationMessages& messages)
{
    if (!EcuIdentity::matches(definition->identity(), file.identity()))
        throw IncorrectCalibration(ulvo::translate("Incorrect Calibration: loading %0 for %1")
                                       .arg(file.identity().toString())
                                       .arg(definition->identity().toString()));
    CalibrationPtr calibration(new Calibration(definition));
    file.loadInto(*calibration, messages);
    return calibration;
}

} // namespace

CalibrationPtr loadCalibrationFromMemory(const std::uint8_t* bytes, std::size_t count,
                                         const OrtPtr& definition, CalibrationMessages& messages)
{
    const CalibrationFile file = CalibrationFile::openMemory(bytes, count);
    if (!definition)
        return {};
    return loadForDefinition(file, definition, messages);
}

CalibrationPtr loadCalibrationFromMemory(const std::uint8_t* bytes, std::size_t count,
                                         CalibrationMessages& messages)
{
    const CalibrationFile file = CalibrationFile::openMemory(bytes, count);
    const OrtPtr definition = loadOrt(file.identity());
    if (!definition)
        return {};
    return loadForDefinition(file, definition, messages);
}

} // namespace ulvocom
