/*
 * Reads and writes the bodies of 3.00 to 3.12 files, with the same routines serving both
 * directions. serializeAll takes the identity, registers and fixed strings, then the counts, the
 * item tables, and at the end the stream, security and log maps. The format grew version by
 * version, so gates decide which fields exist, and a count without a field stays zero and skips
 * its table. The main break is at 3.09, where most records switch from the legacy serializers to
 * those shared with the current form. The caller has already dealt with the header and checked the
 * version.
 */
#include "ulvocom_ortlegacyform.h"

#include "ulvocom_datastream.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_legacycomstring.h"
#include "ulvocom_logmap.h"
#include "ulvocom_map.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortfile.h"
#include "ulvocom_ortlegacyrecords.h"
#include "ulvocom_ortrecords.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include <algorithm>

namespace ulvocom
{

namespace legacyform
{

constexpr std::size_t kLogMapRecordSize = 227;

bool holds(const OrtArchive& archive, int minor)
{
    return archive.version() >= ortV3(minor);
}

// From 3.09 the records are those of the current form at their fixed sizes.
bool fixedCurrentRecords(const OrtArchive& archive)
{
    return holds(archive, 9);
}

// Uses the old reference encoding, unlike the routine of the same name for the current form. The
// two are not interchangeable, as a reference read in the wrong encoding would misplace the fields
// after it.
void ioRef(OrtArchive& archive, EcuObject& item)
{
    EcuDataRef ref = item.storedDataRef();
    archive.ioOldComCode(ref);
    if (archive.isLoading())
        item.setDataRef(ref);
}

std::uint16_t tableCount(const Ort& ort, int kind)
{
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(ort.itemCount(kind), 0xFFFF));
}

// On loading a new item is appended and the index plays no part; on saving the index must name an
// existing item. T has to match the class stored under the kind, since the cast is not checked.
template<class T>
T& itemFor(OrtArchive& archive, Ort& ort, int kind, std::uint32_t index)
{
    if (archive.isLoading())
        return static_cast<T&>(ort.addItem(std::make_unique<T>(&ort)));
    return static_cast<T&>(*ort.itemAt(kind, static_cast<std::int32_t>(index)));
}

template<class T, class Record>
void ioItems(OrtArchive& archive, Ort& ort, int kind, std::uint32_t count, Record record)
{
    for (std::uint32_t i = 0; i < count; ++i)
        record(archive, itemFor<T>(archive, ort, kind, i));
}

// Registers, the log buffer and the fixed strings S1 to S4 with the length of S2.
void ioRegistersAndStrings(OrtArchive& archive, Ort& ort)
{
    for (std::uint32_t i = 0; i < 3; ++i)
        ioRef(archive, ort.ecuRegister(i));
    ioRef(archive, ort.logBuffer());
    std::uint16_t word = ort.logBuffer().bufferWord();
    archive.io(word);
    if (archive.isLoading())
        ort.logBuffer().setBufferWord(word);
    // A 3.00 file has S1 only and ends this section here. From 3.01 on S3, S4 and S2 follow, then
    // the length of S2.
    ioRef(archive, ort.fixedString(0));
    if (!holds(archive, 1))
        return;
    for (std::uint32_t index : {2u, 3u, 1u})
        ioRef(archive, ort.fixedString(index));
    std::uint16_t length = ort.fixedString(1).length();
    archive.io(length);
    if (archive.isLoading())
        ort.fixedString(1).setLength(length);
}

// Strings from 3.09: the value-item record with the length in its user scalar field.
void ioComStringRecord(OrtArchive& archive, EcuString& text)
{
    legacy::ComString carrier(text.owner(), text.name(), text.storedDataRef());
    carrier.setFlags(text.flags() & (EcuObject::kFlagSigned | EcuObject::kFlagReadOnly));
    carrier.setUserScalarIndex(text.length());
    serializeComTypeRecord(archive, carrier);
    if (archive.isSaving())
        return;
    text.setName(carrier.name());
    text.setDataRef(carrier.storedDataRef());
    text.setFlags((text.flags() & ~std::uint32_t{3}) | (carrier.flags() & 3));
    text.setLength(static_cast<std::uint16_t>(carrier.userScalarIndex()));
}

// 3.09 to 3.11 end the parameter after its map number.
void ioParameterRecord(OrtArchive& archive, Parameter& parameter)
{
    if (holds(archive, 12))
    {
        serializeParameterRecord(archive, parameter);
        return;
    }
    const bool hasTable = serializeComTypeRecord(archive, parameter);
    std::uint16_t map = parameter.mapNumber();
    archive.io(map);
    if (archive.isLoading())
        parameter.setMapNumber(map);
    serializeScalingTail(archive, parameter, hasTable);
}

// The references are present only if the flag is set, and the flag tested is the one just read or
// written.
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

// Always the fixed-size layout: a name of 20, the fields, then padding to 227 bytes. Locals carry
// the values, and the map is changed only after the whole record has been read.
void ioLogMapRecord(OrtArchive& archive, LogMap& map)
{
    const std::size_t start = archive.position();
    ulvo::String name = map.name();
    archive.ioFixedText(name, 20);
    std::int32_t base = map.targetMapIndex(), parameter = map.parameterIndex();
    std::int32_t removeTime = static_cast<std::int32_t>(map.removeTimeMs());
    std::int32_t weightTime = static_cast<std::int32_t>(map.weightTimeMs());
    std::int32_t secondary = map.secondaryIndex();
    double secondaryMin = map.secondaryMin(), secondaryMax = map.secondaryMax();
    std::uint16_t accuracy = map.siteAccuracyPercent(), weight = map.weight100Percent();
    std::uint32_t filterType = static_cast<std::uint32_t>(map.filterType());
    std::uint16_t filterLimit = map.filterLimit();
    bool useModMap = map.useModMap();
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
    // The padding is the size less what the fields took, so any field added above shortens it and
    // the next record still starts at the right place.
    archive.ioPadding(kLogMapRecordSize - (archive.position() - start));
    if (archive.isSaving())
        return;
    // The setters clamp times, percentages and the filter type to what the log maps use.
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
    // Compared while still unsigned, so each value above 1 becomes 1. A stored 0xFFFFFFFF gives 1
    // as well, where a direct cast to a signed number would give -1.
    map.setFilterType(static_cast<std::int32_t>(std::min<std::uint32_t>(filterType, 1)));
    map.setFilterLimit(filterLimit);
    map.setUseModMap(useModMap);
    map.setMaxAbsoluteChange(changes[0]);
    map.setMaxPercentChange(changes[1]);
    map.setMaxAbsoluteChangeNeg(changes[2]);
    map.setMaxPercentChangeNeg(changes[3]);
}

// The zero defaults matter: a count that the file's version lacks stays 0, and the loop over that
// table does nothing.
struct Counts
{
    std::uint16_t regions = 0, parameters = 0, options = 0, tables = 0, maps = 0;
    std::uint16_t userScalars = 0, strings = 0, enumerations = 0;
};

// Five counts are present in each version; user scalars join at 3.05, strings at 3.06 and
// enumerations at 3.09. A 3.07 file thus has seven counts, and its enumeration count stays 0. On
// loading, the values taken from the definition are overwritten by those of the file.
Counts ioCounts(OrtArchive& archive, const Ort& ort)
{
    Counts counts;
    counts.regions = static_cast<std::uint16_t>(std::min<std::uint32_t>(ort.regionCount(), 0xFFFF));
    counts.parameters = tableCount(ort, ItemKind::kParameter);
    counts.options = tableCount(ort, ItemKind::kOption);
    counts.tables = tableCount(ort, ItemKind::kTable);
    counts.maps = tableCount(ort, ItemKind::kMap);
    for (std::uint16_t* count :
         {&counts.regions, &counts.parameters, &counts.options, &counts.tables, &counts.maps})
        archive.io(*count);
    if (holds(archive, 5))
    {
        counts.userScalars = tableCount(ort, ItemKind::kUserScalar);
        archive.io(counts.userScalars);
    }
    if (holds(archive, 6))
    {
        counts.strings = tableCount(ort, ItemKind::kEcuString);
        archive.io(counts.strings);
    }
    if (holds(archive, 9))
    {
        counts.enumerations = tableCount(ort, ItemKind::kEnumeration);
        archive.io(counts.enumerations);
    }
    return counts;
}

// The tables come in a different order from their counts, with scalars, enumerations and strings
// ahead of the parameters. The choice of record function must agree with the file's version, as a
// record of the wrong size would shift all that follow.
void ioItemTables(OrtArchive& archive, Ort& ort, const Counts& counts)
{
    const bool current = fixedCurrentRecords(archive);
    for (std::uint16_t i = 0; i < counts.regions; ++i)
    {
        // Regions are written by their own method but read through the shared routine, which takes
        // its short layout for these versions and refuses a region that is not well formed. A
        // change to either side must be matched in the other.
        if (archive.isSaving())
            ort.region(i)->writeOrtLegacy(archive);
        else
            serializeRegionRecord(archive, ort.addRegion(std::make_unique<Region>(&ort)));
    }
    // 3.08 already stores its scalars in the longer record of the current form.
    ioItems<UserScalar>(archive, ort, ItemKind::kUserScalar, counts.userScalars,
                        holds(archive, 8) ? serializeUserScalarRecord : serializeLegacyUserScalarRecord);
    ioItems<Enumeration>(archive, ort, ItemKind::kEnumeration, counts.enumerations,
                         serializeOldEnumerationRecord);
    ioItems<EcuString>(archive, ort, ItemKind::kEcuString, counts.strings,
                       current ? ioComStringRecord : serializeLegacyStringRecord);
    ioItems<Parameter>(archive, ort, ItemKind::kParameter, counts.parameters,
                       current ? ioParameterRecord : serializeLegacyParameterRecord);
    ioItems<Option>(archive, ort, ItemKind::kOption, counts.options,
                    current ? serializeOptionRecord : serializeLegacyOptionRecord);
    ioItems<Table>(archive, ort, ItemKind::kTable, counts.tables,
                   current ? serializeTableRecord : serializeLegacyTableRecord);
    ioItems<Map>(archive, ort, ItemKind::kMap, counts.maps,
                 current ? serializeMapRecord : serializeLegacyMapRecord);
}

void serializeAll(OrtArchive& archive, Ort& ort)
{
    OrtFileData& file = ort.fileData();
    ulvo::String type = ort.ecuType(), version = ort.version();
    archive.ioFixedText(type, 8, OrtArchive::kAnsiCodePage);
    archive.ioFixedText(version, 5, OrtArchive::kAnsiCodePage);
    // The identity is complete once both texts are read, so an identity-only load can leave before
    // the rest of the file is parsed.
    if (archive.isLoading())
    {
        ort.setTypeText(type);
        ort.setVersionText(version);
        ort.buildIdentity();
        if (archive.identityOnly())
            return;
    }
    ioRegistersAndStrings(archive, ort);
    // From 3.10 one flag tells b values of 2 and above from lower ones. Loading turns it into 2 or
    // 1, but only if the protocol kind is 0.
    if (holds(archive, 10))
    {
        bool protocolB = file.protocol.b >= 2;
        archive.io(protocolB);
        if (archive.isLoading() && file.protocol.kind == 0)
            file.protocol.b = protocolB ? 2 : 1;
    }
    const Counts counts = ioCounts(archive, ort);
    std::uint8_t mapLink = ort.marksFuelMapLinks() ? 1 : 0;
    std::uint8_t hasStream = ort.dataStream() ? 1 : 0;
    // Before 3.02 the flag is not in the file, so the local keeps the definition's setting and the
    // later setter changes nothing.
    if (holds(archive, 2))
        archive.io(mapLink);
    if (holds(archive, 3))
        archive.io(hasStream);
    else
        hasStream = 0;
    if (archive.isLoading())
        ort.setMarksFuelMapLinks(mapLink != 0);

    ioItemTables(archive, ort, counts);
    if (hasStream)
    {
        if (archive.isLoading())
            ort.setDataStream(std::make_unique<DataStream>(&ort));
        if (fixedCurrentRecords(archive))
            serializeDataStreamRecord(archive, *ort.dataStream());
        else
            serializeLegacyDataStreamRecord(archive, *ort.dataStream());
    }
    if (holds(archive, 8))
    {
        ioSecurity(archive, ort);
        // The count is a single byte and is capped: 300 log maps give 255, where a bare cast would
        // give 44.
        std::uint8_t logMaps =
            static_cast<std::uint8_t>(std::min<std::uint32_t>(ort.itemCount(ItemKind::kLogMap), 0xFF));
        archive.io(logMaps);
        ioItems<LogMap>(archive, ort, ItemKind::kLogMap, logMaps, ioLogMapRecord);
    }
    // These versions stored the map number alone; the relation follows from the map's name.
    if (archive.isLoading() && holds(archive, 6) && !holds(archive, 12))
        ort.deriveMapRelations();
}

} // namespace legacyform

// Covers each version from 3.00 to 3.12, and also routes the body to this form in both directions.
bool readsLegacyForm(std::int32_t version)
{
    return version >= ortV3(0) && version <= ortV3(12);
}

// Narrower than the readable range: 3.07 and 3.08, for instance, can be loaded but not saved.
bool writesLegacyForm(std::int32_t version)
{
    return version == ortV3(6) || (version >= ortV3(9) && version <= ortV3(12));
}

void serializeLegacyForm(OrtArchive& archive, Ort& ort)
{
    legacyform::serializeAll(archive, ort);
}

} // namespace ulvocom
