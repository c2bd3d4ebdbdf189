/*
 * Moves a whole definition to or from a file through shared routines, with the archive's direction
 * flag deciding which way each value goes. Ort::serialize chooses load or save; both settle the
 * version and signature field, then serializeBody picks the form for that version. In the current
 * form the identity comes first, then registers and fixed strings, counts and flags, the item
 * records and finally the settings. Position alone identifies a field here, so the order of calls
 * and the version gates are the format. Values travel through locals preset from the definition,
 * so a field its gate skips keeps its present value.
 */
#include "ulvocom_ortfile.h"

#include "ulvocom_category.h"
#include "ulvocom_datastream.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_invalidprotocol.h"
#include "ulvocom_itemstore.h"
#include "ulvocom_legacycomstring.h"
#include "ulvocom_logmap.h"
#include "ulvocom_map.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortexceptions.h"
#include "ulvocom_ortlegacyform.h"
#include "ulvocom_ortrecords.h"
#include "ulvocom_ortv200.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"
#include "ulvocom_parametertable.h"
#include "ulvocom_region.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include "ulvo_stringarg.h"

#include <limits>

namespace ulvocom
{

namespace
{

// Total bytes of a log map record before 3.16, padding included.
constexpr std::size_t kOldLogMapSize = 227;
constexpr std::uint32_t kProdId = 5;
// Fixed strings in file order: S1, S3, S4, S2, S5, S6.
constexpr std::uint32_t kFixedStringOrder[] = {0, 2, 3, 1, 4, 5};

// True for the given 3.x version and each later one. The gates therefore mark where a field first
// appears, and the else branches serve the versions before it.
bool holds(const OrtArchive& archive, int minor)
{
    return archive.version() >= ortV3(minor);
}

// Carries an item's address reference alone, without name or flags. The item is changed only on
// loading, so saving leaves the definition as it was.
void ioRef(OrtArchive& archive, EcuObject& item)
{
    EcuDataRef ref = item.storedDataRef();
    archive.ioComCode(ref);
    if (archive.isLoading())
        item.setDataRef(ref);
}

// A count followed by key and value pairs. The list has to be resized before the loop, because the
// loop runs over the list's own records in both directions.
void ioAccessList(OrtArchive& archive, AccessControlList& list)
{
    const std::uint32_t count = archive.ioCount(list.records().size(), 8);
    if (archive.isLoading())
        list.resizeForReading(count);
    for (AccessControlRecord& record : list.records())
    {
        archive.io(record.key);
        archive.io(record.value);
    }
}

// The user units as the XML text of their "units" element; none is an empty text.
void ioUserUnits(OrtArchive& archive, Ort& ort)
{
    ulvo::String text;
    if (archive.isSaving() && ort.units().quantityCount() > 0)
        ort.units().toXml(text);
    archive.io(text);
    // An empty text leaves the definition's units untouched rather than replacing them with an
    // empty model.
    if (archive.isLoading() && !text.empty())
    {
        ulvo::units::UnitsModel units;
        units.fromXml(text);
        ort.setUnits(units);
    }
}

// Kinds -1 to 2 are accepted. The check waits until all three fields are read and applies to
// loading only, so a kind of 3 in a file ends the load with an exception while saving writes
// whatever is held.
void ioProtocolReference(OrtArchive& archive, OrtProtocolReference& reference)
{
    archive.io(reference.kind);
    archive.io(reference.a);
    archive.io(reference.b);
    if (archive.isLoading() && (reference.kind < -1 || reference.kind > 2))
        throw InvalidProtocolException();
}

// A string of the table: the com-type string form before 3.26, the object record after; the
// length follows as u16 (3.15 and later) or travels in the user scalar field (3.13).
void ioStringRecord(OrtArchive& archive, EcuString& text)
{
    if (holds(archive, 26))
    {
        serializeObjectRecord(archive, text);
    }
    else
    {
        // The old record is written and read by the com-type serializer, so a temporary item of
        // that type stands in for the string. It takes the name, reference and the two shared
        // flags, and after a load they are copied back.
        legacy::ComString carrier(text.owner(), text.name(), text.storedDataRef());
        carrier.setFlags(text.flags() & (EcuObject::kFlagSigned | EcuObject::kFlagReadOnly));
        if (archive.version() == ortV3(13))
            carrier.setUserScalarIndex(text.length());
        serializeComTypeRecord(archive, carrier);
        if (archive.isLoading())
        {
            text.setName(carrier.name());
            text.setDataRef(carrier.storedDataRef());
            // Only the two lowest flag bits come from the file; the others stay as the string had
            // them. With text flags 0x0D and carrier flags 2 the result is 0x0C | 2 = 0x0E.
            text.setFlags((text.flags() & ~std::uint32_t{3}) | (carrier.flags() & 3));
            if (archive.version() == ortV3(13))
                text.setLength(static_cast<std::uint16_t>(carrier.userScalarIndex()));
        }
        // A 3.13 record ends here, its length having travelled in the carrier. Going on to the u16
        // below would take two bytes of the next record and shift everything after it.
        if (archive.version() == ortV3(13))
            return;
    }
    std::uint16_t length = text.length();
    archive.io(length);
    if (archive.isLoading())
        text.setLength(length);
}

// Copies the map's fields to locals, passes them through the archive in file order, and sets them
// back only when loading. The order of the io calls is the record layout; the order of the setters
// below does not affect the file.
void ioLogMapRecord(OrtArchive& archive, LogMap& map)
{
    const std::size_t start = archive.position();
    ulvo::String name = map.name();
    if (holds(archive, 23))
        archive.io(name);
    else
        archive.ioFixedText(name, 20);
    std::int32_t base = map.targetMapIndex(), parameter = map.parameterIndex();
    std::uint32_t removeTime = map.removeTimeMs(), weightTime = map.weightTimeMs();
    std::int32_t secondary = map.secondaryIndex();
    double secondaryMin = map.secondaryMin(), secondaryMax = map.secondaryMax();
    std::uint16_t accuracy = map.siteAccuracyPercent(), weight = map.weight100Percent();
    std::uint32_t filterType = static_cast<std::uint32_t>(map.filterType());
    std::uint16_t filterLimit = map.filterLimit();
    std::uint8_t useModMap = map.useModMap() ? 1 : 0;
    double changes[4] = {map.maxAbsoluteChange(), map.maxPercentChange(), map.maxAbsoluteChangeNeg(),
                         map.maxPercentChangeNeg()};
    archive.io(base);
    archive.io(parameter);
    archive.io(removeTime);
    archive.io(weightTime);
    archive.io(secondary);
    archive.io(secondaryMin);
    archive.io(secondaryMax);
    archive.io(accuracy);
    archive.io(weight);
    archive.io(filterType);
    archive.io(filterLimit);
    archive.io(useModMap);
    for (double& change : changes)
        archive.io(change);
    // Fills the record to its fixed size, counted from its first byte: if the fields took 99
    // bytes, 128 bytes of padding follow. The variable-length name starts at 3.23, well after
    // padding ended, so the two never meet in one record.
    if (!holds(archive, 16))
        archive.ioPadding(kOldLogMapSize - (archive.position() - start));
    if (!archive.isLoading())
        return;
    map.setName(name);
    map.setTargetMapIndex(base);
    map.setParameterIndex(parameter);
    map.setRemoveTimeMs(removeTime);
    map.setWeightTimeMs(weightTime);
    map.setSecondaryParameter(secondary);
    map.setSecondaryMin(secondaryMin);
    map.setSecondaryMax(secondaryMax);
    map.setSiteAccuracyPercent(accuracy);
    map.setWeight100Percent(weight);
    map.setFilterType(static_cast<std::int32_t>(filterType));
    map.setFilterLimit(filterLimit);
    map.setUseModMap(useModMap != 0);
    map.setMaxAbsoluteChange(changes[0]);
    map.setMaxPercentChange(changes[1]);
    map.setMaxAbsoluteChangeNeg(changes[2]);
    map.setMaxPercentChangeNeg(changes[3]);
}

} // namespace

// The two layouts differ in how they give the extent: the older one stores a size and the newer
// one a start and an end. Both meet at the check at the bottom, which runs for loaded regions
// only.
void serializeRegionRecord(OrtArchive& archive, Region& region)
{
    EcuDataRef start = region.start(), end = region.end(), source = region.checksumSource();
    if (!holds(archive, 19))
    {
        std::uint16_t size = static_cast<std::uint16_t>(region.size());
        ulvo::String name = region.name();
        std::uint8_t type = static_cast<std::uint8_t>(region.memoryType());
        archive.io(size);
        archive.ioFixedText(name, 20);
        archive.ioComCode(start);
        archive.ioComCode(source);
        archive.io(type);
        // The old layout has neither checksum type nor endian mode, so the region is set up by its
        // own legacy assignment instead of the single setters used below.
        if (archive.isLoading())
            region.assignLegacy(size, start, source, name, type);
    }
    else
    {
        ulvo::String name = region.name();
        std::uint32_t type = region.memoryType(), checksum = region.checksumType(),
                      endian = region.endianMode();
        archive.io(name);
        archive.ioComCode(start);
        archive.ioComCode(end);
        archive.ioComCode(source);
        archive.io(type);
        archive.io(checksum);
        // Files from 3.19 to 3.31 lack this field. The local then still holds the region's own
        // mode, and setting it back after the read changes nothing.
        if (holds(archive, 32))
            archive.io(endian);
        // Warnings report what the chosen version cannot express, but the record has already been
        // written by then and the save goes on.
        if (archive.isSaving())
        {
            if (!holds(archive, 32) && endian != 0)
                archive.emitWarning(
                    ulvo::translate("Per-region endian mode is not supported in pre v3.32 ORT files"));
            if (!holds(archive, 25) && checksum == 2)
                archive.emitWarning(
                    ulvo::translate("Can't have discontinuous regions in pre v3.25 ORT files"));
            return;
        }
        region.setName(name);
        region.setRange(start, end);
        region.setChecksumSource(source);
        region.setMemoryType(type);
        region.setChecksumType(checksum);
        region.setEndianMode(endian);
    }
    // A region whose end lies before its start would make every address lookup wrong.
    if (archive.isLoading() && !region.isWellFormed())
        throw OrtArchiveCorruptedException();
}

namespace
{

// Only 3.23 uses the list form, since the caller skips these entries in earlier versions. It
// flattens an entry to name, number as decimal text, then the texts: name "A", number 7 and texts
// "x", "y" become "A", "7", "x", "y". The protocol reference has no place in it, hence the
// warning.
void ioConnectionProtocol(OrtArchive& archive, OrtConnectionProtocol& entry)
{
    if (holds(archive, 24))
    {
        archive.io(entry.name);
        archive.io(entry.number);
        archive.io(entry.texts);
        ioProtocolReference(archive, entry.protocol);
        return;
    }
    std::vector<ulvo::String> list;
    if (archive.isSaving())
    {
        if (!entry.protocol.empty())
            archive.emitWarning(
                ulvo::translate("Connection protocols cannot be stored in ort files before version 3.24"));
        list.push_back(entry.name);
        list.push_back(ulvo::String::Format("%u", entry.number));
        list.insert(list.end(), entry.texts.begin(), entry.texts.end());
    }
    archive.io(list);
    if (archive.isSaving())
        return;
    // Starts from a blank entry so that a short list is accepted: missing parts, or a second
    // string that is not a number, keep their defaults.
    entry = {};
    if (!list.empty())
        entry.name = list[0];
    unsigned long number = 0;
    if (list.size() > 1 && list[1].ToULong(&number))
        entry.number = static_cast<std::uint32_t>(number);
    if (list.size() > 2)
        entry.texts.assign(list.begin() + 2, list.end());
}

// Loading appends a new item owned by the definition and ignores the index, so file order becomes
// table order. Saving looks up the existing item, so the index must lie below the item count. The
// casts are unchecked: T has to be the class stored under that kind.
template<class T>
T& itemFor(OrtArchive& archive, Ort& ort, int kind, std::uint32_t index)
{
    if (archive.isLoading())
        return static_cast<T&>(ort.addItem(std::make_unique<T>(&ort)));
    return static_cast<T&>(*ort.itemAt(kind, static_cast<std::int32_t>(index)));
}

// Runs one record function over a whole table in either direction. The count comes from the file
// on loading; with 100 bytes left, a count of 65,535 reserves room for 100 items only.
template<class T, class Record>
void ioItems(OrtArchive& archive, Ort& ort, int kind, std::uint32_t count, Record record)
{
    // Every record takes a byte at least: a count the bytes left cannot hold reserves no more.
    if (archive.isLoading())
        ort.reserveItems(kind, std::min<std::size_t>(count, archive.remaining()));
    for (std::uint32_t i = 0; i < count; ++i)
        record(archive, itemFor<T>(archive, ort, kind, i));
}

// Limits the count to what the u16 field can hold. For 70,000 items it gives 65,535, where a bare
// cast would wrap to 4,464; the items past the limit are not written.
std::uint16_t tableCount(const Ort& ort, int kind)
{
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(ort.itemCount(kind), 0xFFFF));
}

// Everything here sits at fixed places without a count, so both sides must visit the same
// registers and strings in the same order. From 3.26 each fixed string is a full object record
// with its own length.
void ioRegistersAndStrings(OrtArchive& archive, Ort& ort)
{
    for (std::uint32_t i = 0; i < 3; ++i)
        ioRef(archive, ort.ecuRegister(i));
    ioRef(archive, ort.logBuffer());
    EcuRegister& prodId = ort.ecuRegister(kProdId);
    if (holds(archive, 26))
        ioRef(archive, prodId);
    else if (archive.isSaving() && prodId.storedDataRef().hasAddress())
        archive.emitWarning(ulvo::translate("ProdID cannot be saved in ort files before version 3.26"));
    std::uint16_t word = ort.logBuffer().bufferWord();
    archive.io(word);
    if (archive.isLoading())
        ort.logBuffer().setBufferWord(word);
    if (holds(archive, 26))
    {
        for (std::uint32_t index : kFixedStringOrder)
        {
            EcuString& text = ort.fixedString(index);
            serializeObjectRecord(archive, text);
            std::uint16_t length = text.length();
            archive.io(length);
            if (archive.isLoading())
                text.setLength(length);
        }
        return;
    }
    // Before 3.26 only S1, S3, S4 and S2 exist, in that order and as bare references. S2 alone has
    // a stored length; the lengths of the others are left alone on loading.
    for (std::uint32_t index : {0u, 2u, 3u, 1u})
        ioRef(archive, ort.fixedString(index));
    std::uint16_t length = ort.fixedString(1).length();
    archive.io(length);
    if (archive.isLoading())
        ort.fixedString(1).setLength(length);
    // S5 and S6 are lost in these versions. A warning is raised only for a string with both an
    // address and a length, so unused ones stay quiet. The index counts from zero, hence 4 is
    // reported as S5.
    if (archive.isSaving())
        for (std::uint32_t index : {4u, 5u})
        {
            const EcuString& text = ort.fixedString(index);
            if (text.storedDataRef().hasAddress() && text.length() != 0)
                archive.emitWarning(ulvo::translate("S%1 cannot be saved in ort files before version 3.26")
                                        .arg(static_cast<int>(index + 1)));
        }
}

// The references follow only when the flag is set. After the io call the local holds the file's
// flag on loading and the definition's on saving, so the one test below suits both directions.
void ioSecurity(OrtArchive& archive, Ort& ort)
{
    bool secured = ort.security().enabled();
    archive.io(secured);
    if (archive.isLoading())
        ort.security().setEnabled(secured);
    if (secured)
        for (std::uint32_t i = 0; i < Security::kCharCount; ++i)
            ioRef(archive, ort.security().at(i));
}

void ioHeaderAndProfiles(OrtArchive& archive, Ort& ort, OrtFileData& file)
{
    archive.io(file.headerValues[0]);
    archive.io(file.headerValues[1]);
    archive.io(file.headerText);
    const std::uint32_t profiles = archive.ioCount(ort.itemCount(ItemKind::kProfile), 4);
    ioItems<Profile>(archive, ort, ItemKind::kProfile, profiles, serializeProfileRecord);
}

// Rows 31 to 36: header values and text, profiles, logging size, categories, connection
// protocols, system constants, protocol reference, second text and the user units. A 3.13 file
// holds none of them: the gates below warn of its losses as they do for the versions after it.
void ioSettings(OrtArchive& archive, Ort& ort, OrtFileData& file)
{
    if (holds(archive, 15))
        ioHeaderAndProfiles(archive, ort, file);
    // When the file has no such field, this local still holds the definition's value and the
    // setter further down puts the same value back.
    std::uint64_t loggingSize = ort.loggingSize();
    if (holds(archive, 18))
        archive.io(loggingSize);
    else if (archive.isSaving() && loggingSize != 0)
        archive.emitWarning(ulvo::translate("Logging size cannot be saved in ort files before version 3.18"));
    if (archive.isLoading())
        ort.setLoggingSize(loggingSize);
    if (holds(archive, 22))
    {
        const std::uint32_t categories = archive.ioCount(ort.itemCount(ItemKind::kCategory), 12);
        ioItems<Category>(archive, ort, ItemKind::kCategory, categories, serializeCategoryRecord);
    }
    else if (archive.isSaving() && ort.itemCount(ItemKind::kCategory) != 0)
        archive.emitWarning(ulvo::translate("Categories cannot be saved in ort files before version 3.22"));
    if (holds(archive, 23))
    {
        const std::uint32_t protocols = archive.ioCount(file.connectionProtocols.size(), 4);
        // Sized from the file before the loop, which then fills the blank entries in place. On
        // saving the loop runs over the entries already there.
        if (archive.isLoading())
            file.connectionProtocols.assign(protocols, {});
        for (OrtConnectionProtocol& entry : file.connectionProtocols)
            ioConnectionProtocol(archive, entry);
        // Works on a copy: saving writes it out, while loading replaces its rows with those of the
        // file and then moves them into the definition.
        std::vector<std::vector<ulvo::String>> constants = ort.sections();
        const std::uint32_t rows = archive.ioCount(constants.size(), 4);
        if (archive.isLoading())
            constants.assign(rows, {});
        for (std::vector<ulvo::String>& row : constants)
            archive.io(row);
        if (archive.isLoading())
            ort.addFileSections(std::move(constants));
    }
    if (holds(archive, 24))
    {
        // Read long after the protocol flag near the start of the file, and it replaces all three
        // parts, so from 3.24 on this reference overrides the value derived from that flag.
        ioProtocolReference(archive, file.protocol);
        archive.io(file.secondText);
    }
    if (holds(archive, 33))
        ioUserUnits(archive, ort);
    else if (archive.isSaving() && ort.units().quantityCount() > 0)
        archive.emitWarning(
            ulvo::translate("User defined units can't be stored in ORT file versions prior to 3.33"));
}

} // namespace

// Counts are stored together ahead of the records, so they are kept in locals until their tables
// come up. Each group of records must be visited in the same sequence on loading and saving.
void serializeCurrentForm(OrtArchive& archive, Ort& ort)
{
    OrtFileData& file = ort.fileData();
    ulvo::String type = ort.ecuType(), version = ort.version();
    archive.ioFixedText(type, 8, OrtArchive::kAnsiCodePage);
    archive.ioFixedText(version, 5, OrtArchive::kAnsiCodePage);
    // The identity is built as soon as its two texts are known. An identity-only load stops here,
    // leaving registers, items and settings unread.
    if (archive.isLoading())
    {
        ort.setTypeText(type);
        ort.setVersionText(version);
        ort.buildIdentity();
        if (archive.identityOnly())
            return;
    }
    // Each list stores its own record count, but the number of lists is not in the file; it is
    // whatever the definition holds.
    if (holds(archive, 31))
        for (AccessControlList& list : ort.accessLists())
            ioAccessList(archive, list);
    ioRegistersAndStrings(archive, ort);

    // The file keeps one bit of the protocol's b value. On loading it becomes 2 or 1, and only
    // while the protocol kind is 0.
    bool protocolB = file.protocol.b >= 2;
    bool bigEndian = ort.defaultEndianMode() == 2;
    archive.io(protocolB);
    archive.io(bigEndian);
    // The order of the counts in the file, which is not the order of the records. Entry 0 only
    // keeps the place for regions, which are counted separately, and the calls below pick their
    // count by position: user scalars use counts[5], enumerations counts[7], strings counts[6].
    static constexpr int kCountedKinds[] = {
        ItemKind::kUntabled, ItemKind::kParameter,  ItemKind::kOption,    ItemKind::kTable,
        ItemKind::kMap,      ItemKind::kUserScalar, ItemKind::kEcuString, ItemKind::kEnumeration};
    std::uint16_t counts[8];
    for (std::size_t i = 0; i < 8; ++i)
    {
        counts[i] =
            i == 0 ? static_cast<std::uint16_t>(ort.regionCount()) : tableCount(ort, kCountedKinds[i]);
        archive.io(counts[i]);
    }
    // The stream flag and the parameter table count are stored here, although their records come
    // much later, after the maps and the log maps.
    std::uint8_t mapLink = ort.marksFuelMapLinks() ? 1 : 0;
    std::uint8_t hasStream = ort.dataStream() ? 1 : 0;
    std::uint16_t parameterTables = tableCount(ort, ItemKind::kParameterTable);
    archive.io(mapLink);
    archive.io(hasStream);
    archive.io(parameterTables);
    if (archive.isLoading())
    {
        ort.setDefaultEndianMode(bigEndian ? 2 : 1);
        if (file.protocol.kind == 0)
            file.protocol.b = protocolB ? 2 : 1;
        ort.setMarksFuelMapLinks(mapLink != 0);
    }

    for (std::uint16_t i = 0; i < counts[0]; ++i)
    {
        Region& region = archive.isLoading() ? ort.addRegion(std::make_unique<Region>(&ort)) : *ort.region(i);
        serializeRegionRecord(archive, region);
    }
    ioItems<UserScalar>(archive, ort, ItemKind::kUserScalar, counts[5], serializeUserScalarRecord);
    ioItems<Enumeration>(archive, ort, ItemKind::kEnumeration, counts[7],
                         holds(archive, 18) ? serializeEnumerationRecord : serializeOldEnumerationRecord);
    ioItems<EcuString>(archive, ort, ItemKind::kEcuString, counts[6], ioStringRecord);
    ioItems<Parameter>(archive, ort, ItemKind::kParameter, counts[1], serializeParameterRecord);
    ioItems<Option>(archive, ort, ItemKind::kOption, counts[2], serializeOptionRecord);
    ioItems<Table>(archive, ort, ItemKind::kTable, counts[3], serializeTableRecord);
    ioItems<Map>(archive, ort, ItemKind::kMap, counts[4], serializeMapRecord);
    // On saving the flag was taken from the stream's presence, so the pointer is set. On loading
    // the stream must be created before its record can be read into it.
    if (hasStream)
    {
        if (archive.isLoading())
            ort.setDataStream(std::make_unique<DataStream>(&ort));
        serializeDataStreamRecord(archive, *ort.dataStream());
    }
    ioSecurity(archive, ort);
    std::uint8_t logMaps = static_cast<std::uint8_t>(ort.itemCount(ItemKind::kLogMap));
    archive.io(logMaps);
    ioItems<LogMap>(archive, ort, ItemKind::kLogMap, logMaps, ioLogMapRecord);
    ioItems<ParameterTable>(archive, ort, ItemKind::kParameterTable, parameterTables,
                            serializeParameterTableRecord);
    ioSettings(archive, ort, file);
}

} // namespace ulvocom

namespace ulvocom
{

namespace
{

// 3.14 is in neither range and is refused for reading as well as writing. Reading uses this same
// test, so a change here moves both.
bool writesCurrentForm(std::int32_t version)
{
    return version == ortV3(13) || (version >= ortV3(15) && version <= kOrtVersionNewest);
}

bool readsCurrentForm(std::int32_t version)
{
    return writesCurrentForm(version);
}

// Form 2.00 has a reader only, so it is tested together with the direction. The current form is
// the fallback, which is why load and save must reject unsupported versions before calling this.
void serializeBody(OrtArchive& archive, Ort& ort)
{
    if (archive.isLoading() && archive.version() == kOrtVersion200)
        readV200Form(archive, ort);
    else if (readsLegacyForm(archive.version()))
        serializeLegacyForm(archive, ort);
    else
        serializeCurrentForm(archive, ort);
}

// Checks the version before touching the definition, reads the body, then records version and
// signature. Preparation comes last because it needs the complete item tables; an identity-only
// load leaves it out.
void load(OrtArchive& archive, Ort& ort)
{
    archive.readHeader();
    const std::int32_t version = archive.version();
    if (!readsCurrentForm(version) && !readsLegacyForm(version) && version != kOrtVersion200)
        throw OrtArchiveVersionNotSupportedException(versionText(version));
    if (OrtArchive::hasSignature(version))
        archive.ioPadding(32);
    // Clears the loading flag in its destructor, so it is reset even when a damaged file makes the
    // body throw. The block around it ends before the preparation step, which thus runs with the
    // flag already off.
    struct Loading
    {
        Ort& ort;
        explicit Loading(Ort& o) : ort(o) { ort.setLoadingFile(true); }
        ~Loading() { ort.setLoadingFile(false); }
    };
    {
        const Loading loading(ort);
        const ItemStore::Scope store;
        serializeBody(archive, ort);
    }
    ort.setFileVersion(version);
    if (OrtArchive::hasSignature(version))
    {
        // The field after the 64 header bytes, kept as the file had it.
        std::array<std::uint8_t, 32> signature{};
        // Copies bytes 64 to 95 of the file image; the earlier padding call had only moved past
        // them.
        std::copy_n(archive.data().begin() + 64, signature.size(), signature.begin());
        ort.setFileSignature(signature);
    }
    if (archive.identityOnly())
    {
        ort.adoptIdentityFromImage(archive.data());
        return;
    }
    // The reader of the current form prepares the definition and so does every full load; every
    // step of the preparation gives the same definition when run again, so one run does for both.
    ort.prepareAfterLoad();
}

// A version that cannot be written is refused after the header has gone into the archive. That is
// harmless only because Ort::serialize discards the archive's content when this throws.
void save(OrtArchive& archive, Ort& ort)
{
    const std::int32_t version = archive.version();
    if (version == kOrtVersionNone)
        throw OrtArchiveVersionNotSupportedException({});
    archive.setPosition(0);
    archive.writeHeader();
    if (!writesCurrentForm(version) && !writesLegacyForm(version))
    {
        // The version text may be null for an unknown number, so the exception then gets an empty
        // string.
        const char* text = versionText(version);
        throw OrtArchiveVersionNotSupportedException(text ? ulvo::String(text) : ulvo::String());
    }
    if (OrtArchive::hasSignature(version))
        archive.writeSignatureField();
    serializeBody(archive, ort);
}

} // namespace

// Repeats the opening steps of a full load without needing a definition, so it must follow any
// change to the header, the signature field or the two text sizes. When it returns false, both
// texts are as the caller passed them.
bool readCurrentFormTexts(OrtArchive& archive, ulvo::String& type, ulvo::String& version)
{
    archive.readHeader();
    const std::int32_t fileVersion = archive.version();
    if (fileVersion == kOrtVersion200 || readsLegacyForm(fileVersion) || !readsCurrentForm(fileVersion))
        return false;
    if (OrtArchive::hasSignature(fileVersion))
        archive.ioPadding(32);
    archive.ioFixedText(type, 8, OrtArchive::kAnsiCodePage);
    archive.ioFixedText(version, 5, OrtArchive::kAnsiCodePage);
    return true;
}

// The archive alone decides the direction. The exception that stopped a save is passed on after
// the clean-up, so callers still learn the cause.
void Ort::serialize(OrtArchive& archive)
{
    if (archive.isLoading())
    {
        load(archive, *this);
        return;
    }
    try
    {
        save(archive, *this);
    }
    catch (...)
    {
        // Nothing of a failed save reaches the file.
        archive.discard();
        throw;
    }
}

} // namespace ulvocom
