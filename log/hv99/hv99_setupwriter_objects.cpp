/*
 * Gathers the objects that sensors refer to into four tables and writes one record for each object
 * in them. Registration comes first: it walks the sensors of table A, which can grow on the way,
 * and appends link targets to m_targets. The record writers then go over the same sensors in the
 * same order and read those entries back through m_linkCounter, so both walks have to agree on
 * which links count and in what order. An object's number depends on the sizes of the tables
 * numbered before its own, so the tables must be complete before a link word is worked out. Link
 * items are read once per owner and cached together with the targets they resolve to.
 */
#include "hv99_items.h"
#include "hv99_setupwriter.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string_view>

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidObjectPart = 110;
constexpr std::uint16_t kTidPoint = 108;
constexpr std::uint16_t kTidErrorString = 121;
constexpr std::uint16_t kTidBusReference = 125;
// Serves as the type of a sensor object that has no link items at all; writeSensorObjects starts
// from it.
constexpr std::uint16_t kTidNoLinks = 136;
// The link with this number gives a sensor record its type, through the type the link declares,
// and its definition, through the item it leads to.
constexpr std::uint16_t kRefSensor = 65;
constexpr std::uint16_t kRefRate = 70;
constexpr std::uint16_t kVidIdentifier = 2005;

// Must stay the same hash over the same bytes as in indexIdentifiers, or lookups by a link's key
// would miss the index.
std::size_t hv99KeyHash(const std::vector<std::uint8_t>& key)
{
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

// Kinds whose B objects are written with a bus number and an identifier. 0, 3, 5 and 255 are among
// those that are not.
bool hv99IsBusKind(std::uint8_t kind)
{
    return kind == 1 || kind == 2 || kind == 4 || kind == 6 || kind == 7 || kind == 8;
}

} // namespace

void Hv99SetupWriter::indexIdentifiers()
{
    // Set even when the document turns out to hold no identifiers, so the visit is not repeated
    // for each link.
    m_indexed = true;
    // Identifiers longer than 64 bytes are left to the library.
    BL5_visitValues(
        BL5_getRoot(m_session.handle()), kVidIdentifier, 64,
        [](void* context, BL5_Item item, const void* value, std::uint32_t size)
        {
            auto& writer = *static_cast<Hv99SetupWriter*>(context);
            const std::string_view identifier(static_cast<const char*>(value), size);
            // The entry keeps an offset rather than a pointer, because m_identifiers may move its
            // storage as it grows. The offset is taken before the append below.
            writer.m_byIdentifier.push_back({std::hash<std::string_view>()(identifier), item,
                                             writer.m_identifiers.size(), identifier.size()});
            writer.m_identifiers.append(identifier);
        },
        this);
    // A power of two, so that a mask can replace the modulo, and more than twice the entry count,
    // so that an empty slot is left to end each probe. 3 entries give 8 slots, 4 give 16, and none
    // gives a single empty slot.
    m_identifierSlots.assign(std::bit_ceil(2 * m_byIdentifier.size() + 1), 0);
    const std::size_t mask = m_identifierSlots.size() - 1;
    for (std::size_t i = 0; i < m_byIdentifier.size(); ++i)
        for (std::size_t slot = m_byIdentifier[i].hash & mask;; slot = (slot + 1) & mask)
        {
            if (m_identifierSlots[slot] == 0)
            {
                // Stored one higher than the index, since 0 marks an empty slot.
                m_identifierSlots[slot] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            // Two items under one hash: the library decides for both.
            if (IdentifiedItem& first = m_byIdentifier[m_identifierSlots[slot] - 1];
                first.hash == m_byIdentifier[i].hash)
            {
                // The entry stays in its slot with a null item, so a later lookup stops here and
                // resolveLink falls back to BL5_getReference instead of picking one of the two.
                first.item = nullptr;
                break;
            }
        }
}

// Matches on the hash alone. The caller still has to compare the identifier's bytes and check for
// a null item.
const Hv99SetupWriter::IdentifiedItem* Hv99SetupWriter::findIdentified(std::size_t hash) const
{
    // Before indexing there are no slots, and the mask below would wrap around to the largest
    // value.
    if (m_identifierSlots.empty())
        return nullptr;
    const std::size_t mask = m_identifierSlots.size() - 1;
    for (std::size_t slot = hash & mask; m_identifierSlots[slot] != 0; slot = (slot + 1) & mask)
        if (const IdentifiedItem& entry = m_byIdentifier[m_identifierSlots[slot] - 1]; entry.hash == hash)
            return &entry;
    return nullptr;
}

// The returned span stays valid while further owners are read, so callers may loop over it and
// resolve or register other items inside the loop. Owners without links are cached too, as an
// empty span.
std::span<Hv99SetupWriter::LinkInfo> Hv99SetupWriter::linksOf(BL5_Item owner)
{
    if (!owner)
        return {};
    if (const std::span<LinkInfo>* known = m_links.find(owner))
        return *known;
    const std::span<LinkInfo> links = readLinks(owner);
    *m_links.tryEmplace(owner).first = links;
    return links;
}

std::span<Hv99SetupWriter::LinkInfo> Hv99SetupWriter::readLinks(BL5_Item owner)
{
    const int count = BL5_getItemCount(owner, hv99::kTidLink);
    if (count <= 0)
        return {};
    const auto n = static_cast<std::size_t>(count);
    // An owner's links must lie side by side in one block. With 1020 of 1024 records used, an
    // owner of 6 links starts a new block and the last 4 records stay unused; an owner with more
    // than 1024 links gets a block of its own size.
    if (m_linkBlockUsed + n > m_linkBlockSize)
    {
        m_linkBlockSize = std::max<std::size_t>(n, 1024);
        m_linkBlocks.emplace_back(new LinkInfo[m_linkBlockSize]);
        m_linkBlockUsed = 0;
    }
    const std::span<LinkInfo> links(m_linkBlocks.back().get() + m_linkBlockUsed, n);
    m_linkBlockUsed += n;
    for (std::size_t i = 0; i < n; ++i)
    {
        LinkInfo& link = links[i];
        link.item = BL5_getItem(owner, hv99::kTidLink, static_cast<int>(i));
        const hv99::IdList vids = hv99::valueIdsOf(link.item);
        link.hasNumber = vids.contains(hv99::kVidLinkNumber);
        if (link.hasNumber)
            link.number = hv99::valueOf<std::uint16_t>(link.item, hv99::kVidLinkNumber);
        if (vids.contains(hv99::kVidLinkType))
            link.type = hv99::valueOf<std::uint16_t>(link.item, hv99::kVidLinkType);
        // The name wins over the other name when the link carries both; 0 marks a link with
        // neither, which the link writers pass over.
        link.nameVid = vids.contains(hv99::kVidName)      ? hv99::kVidName
                       : vids.contains(hv99::kVidAltName) ? hv99::kVidAltName
                                                          : 0;
        // Only the first two listed ids matter. With the number first and 2005 second the key is
        // 2005, with 2005 first it is 2005 as well, and with the number alone it is 0.
        const std::uint16_t* first = vids.begin();
        const std::size_t listed = vids.size();
        link.keyVid = listed < 1                         ? 0
                      : first[0] != hv99::kVidLinkNumber ? first[0]
                      : listed > 1                       ? first[1]
                                                         : 0;
    }
    return links;
}

// With several links of one number the first in stored order is taken. A link without a number
// matches none, not even 0.
Hv99SetupWriter::LinkInfo* Hv99SetupWriter::linkNumbered(BL5_Item owner, std::uint16_t number)
{
    for (LinkInfo& link : linksOf(owner))
        if (link.number == number)
            return &link;
    return nullptr;
}

BL5_Item Hv99SetupWriter::target(BL5_Item owner, std::uint16_t number)
{
    LinkInfo* link = owner ? linkNumbered(owner, number) : nullptr;
    if (!link)
        return nullptr;
    // A failed search is remembered as well: resolved is set whether or not an item was found, so
    // a null target is not looked up again.
    if (!link->resolved)
    {
        link->target = resolveLink(owner, number, *link);
        link->resolved = true;
    }
    return link->target;
}

// Tries the identifier index first and asks the library when the key is no identifier, is not
// indexed, or is shared by several items.
BL5_Item Hv99SetupWriter::resolveLink(BL5_Item owner, std::uint16_t number, const LinkInfo& link)
{
    BL5_Item found = nullptr;
    if (link.keyVid == kVidIdentifier && readStored(link.item, kVidIdentifier, m_key))
    {
        if (!m_indexed)
            indexIdentifiers();
        const std::size_t hash = hv99KeyHash(m_key);
        // Comparing the stored bytes guards against a different identifier that happens to have
        // the same hash.
        if (const IdentifiedItem* entry = findIdentified(hash);
            entry && entry->item &&
            std::string_view(m_identifiers).substr(entry->offset, entry->size) ==
                std::string_view(reinterpret_cast<const char*>(m_key.data()), m_key.size()))
            found = entry->item;
    }
    if (!found)
        found = BL5_getReference(owner, number);
    // Applies to both ways of finding the item, so a detached item counts as missing for every
    // caller of target.
    if (found && BL5_isItemDetached(found))
        found = nullptr;
    return found;
}

Hv99SetupWriter::ObjectTable& Hv99SetupWriter::table(Table which)
{
    switch (which)
    {
    case Table::A:
        return m_a;
    case Table::B:
        return m_b;
    case Table::C:
        return m_c;
    default:
        return m_d;
    }
}

// Returns the item's index within its own table, adding it if needed. For an item of type 107, the
// type 107 items it links to go in first: if X links to Y and neither is known, Y gets index 0 and
// X gets index 1.
std::size_t Hv99SetupWriter::registerObject(BL5_Item item, Table which)
{
    ObjectTable& into = table(which);
    if (const auto known = into.find(item))
        return *known;
    // Sensor objects that refer to sensor objects come after them; a ring of them has no order.
    if (std::find(m_registering.begin(), m_registering.end(), item) != m_registering.end())
        throw std::runtime_error("Cyclic sensor references in display setup");
    // Marks the item as in progress while its links are followed. Meeting it again before it has
    // an index means a ring, which would otherwise recurse without end; an item linking to itself
    // is caught the same way.
    m_registering.push_back(item);
    if (hv99::itemTypeOf(item) == 107)
        for (const LinkInfo& link : linksOf(item))
        {
            if (link.type != 107)
                continue;
            BL5_Item to = link.number ? target(item, *link.number) : nullptr;
            if (to && !into.find(to))
                registerObject(to, which);
        }
    m_registering.pop_back();
    *into.index.tryEmplace(item).first = into.items.size();
    // Appended only after the recursion, which is what puts referred items ahead; the index stored
    // just above is the place this push fills.
    into.items.push_back(item);
    return into.items.size() - 1;
}

void Hv99SetupWriter::registerLinkTarget(BL5_Item owner, std::uint16_t number, std::uint16_t declaredType)
{
    // The table follows the type the link declares, not the type of the item it leads to. Types
    // other than 107, 100 and 123 go to D.
    const Table which = declaredType == 107   ? Table::A
                        : declaredType == 100 ? Table::B
                        : declaredType == 123 ? Table::C
                                              : Table::D;
    LinkTarget entry;
    if (BL5_Item item = target(owner, number))
    {
        entry.table = which;
        entry.index = registerObject(item, which);
    }
    // Pushed even when the target is missing. The empty entry keeps later entries at the positions
    // the writers count to, and targetWord turns it into 0xFFFF.
    m_targets.push_back(entry);
}

void Hv99SetupWriter::resolveLastLink(BL5_Item referenced, bool placeholder)
{
    // The index is local to table A. Its global number is not known yet, because tables B, C and D
    // can still grow and shift it.
    const std::size_t index = registerObject(referenced, Table::A);
    // The patch at the back is taken to be this link's, so the placeholder has to be written
    // before this call with no other link patch in between.
    if (placeholder && !m_linkPatches.empty())
        m_linkPatches.back().object = index;
}

void Hv99SetupWriter::registerSensorLinks()
{
    // Counts by index and checks the size anew on each round, because registering a link can
    // append to table A. Sensors added this way are visited later in the same loop, and an
    // iterator would not survive the growth.
    for (std::size_t i = 0; i < m_a.items.size(); ++i)
    {
        BL5_Item sensor = m_a.items[i];
        const LinkInfo* own = linkNumbered(sensor, kRefSensor);
        const std::uint16_t ownType = own ? own->type.value_or(0) : 0;
        // For these two types the sensor's own links get no entries in m_targets; what its parts
        // link to is registered instead where a link's type calls for it.
        const bool errorStrings = ownType == kTidErrorString || ownType == kTidBusReference;
        for (const LinkInfo& link : linksOf(sensor))
        {
            const auto number = link.number;
            const auto type = link.type;
            if (!number || !type)
                continue;
            if (*number == kRefSensor || errorStrings)
            {
                if (*type == kTidErrorString || *type == 195 || *type == 203)
                    registerChildLinks(sensor);
                else if (*type == kTidBusReference)
                    break;
                continue;
            }
            // A link numbered 70 gets an entry only when it declares type 107, 100 or 123. With
            // other numbers the declared type does not matter here.
            if (*type == 107 || *type == 100 || *type == 123 || *number != kRefRate)
                registerLinkTarget(sensor, *number, *type);
        }
    }
}

// Goes part by part and, within a part, in stored order, which is the order in which
// writePartLinks and writeErrorStrings count through the entries.
void Hv99SetupWriter::registerChildLinks(BL5_Item sensor)
{
    for (BL5_Item part : hv99::childrenOf(sensor, kTidObjectPart))
        for (const LinkInfo& link : linksOf(part))
            if (link.type && link.number && (*link.type == 107 || *link.type == 100))
                registerLinkTarget(part, *link.number, *link.type);
}

// Numbers run through the tables in the order B, C, D, A. With 2 objects in B, 1 in C and 3 in D,
// index 0 of C becomes 2, index 0 of D becomes 3 and index 4 of A becomes 10.
std::uint16_t Hv99SetupWriter::globalIndex(Table which, std::size_t index) const
{
    std::size_t base = 0;
    switch (which)
    {
    case Table::A:
        base = m_b.items.size() + m_c.items.size() + m_d.items.size();
        break;
    case Table::B:
        break;
    case Table::C:
        base = m_b.items.size();
        break;
    case Table::D:
        base = m_b.items.size() + m_c.items.size();
        break;
    }
    return static_cast<std::uint16_t>(base + index);
}

std::uint16_t Hv99SetupWriter::targetWord(std::size_t entry) const
{
    if (entry >= m_targets.size() || !m_targets[entry].table)
        return 0xFFFF;
    return globalIndex(*m_targets[entry].table, m_targets[entry].index);
}

std::optional<std::uint16_t> Hv99SetupWriter::objectWord(BL5_Item item) const
{
    // Searched in numbering order; an item registered in more than one table gets its number from
    // the first that holds it.
    const std::pair<Table, const ObjectTable*> tables[] = {
        {Table::B, &m_b}, {Table::C, &m_c}, {Table::D, &m_d}, {Table::A, &m_a}};
    for (const auto& [which, in] : tables)
        if (const auto index = in->find(item))
            return globalIndex(which, *index);
    return std::nullopt;
}

std::uint8_t Hv99SetupWriter::busKindOf(BL5_Item item) const
{
    // The parent's position among the buses picks the kind, so m_busKinds must be filled before
    // objects are written.
    BL5_Item parent = BL5_getParent(item);
    std::int32_t position = -1;
    // An object outside a bus, or beyond the buses counted, is on no bus of a special kind.
    if (!parent || BL5_getTid(parent, &position) != 143 || position < 0 ||
        static_cast<std::size_t>(position) >= m_busKinds.size())
        return 3;
    return m_busKinds[static_cast<std::size_t>(position)];
}

// The bus number is counted from 1, so callers pass the parent's position plus one.
void Hv99SetupWriter::writeBusIdentifier(BL5_Item item, std::uint8_t bus)
{
    const bool shortForm = hv99::hasValue(item, 1124);
    if (shortForm)
    {
        putU16(1059);
        // This value goes high byte first, unlike the ids around it: id 1059 is written as 23 04
        // in hex, while a value of 0x0123 is written as 01 23.
        putBigEndian16(hv99::valueOf<std::uint16_t>(item, 1124).value_or(0));
    }
    else
        writeLongIdentifier(item);
    putU16(1125);
    putU8(bus);
    if (shortForm)
        writeValues(item, false, {hv99::kVidName, 1124, 1143, 1059});
    else
        writeValues(item, false, {hv99::kVidName, 1124, 1143});
}

void Hv99SetupWriter::writeBObjects()
{
    for (BL5_Item item : m_b.items)
    {
        std::int32_t position = 0;
        // The position is used below only for the kinds of hv99IsBusKind, and busKindOf reports
        // those only for a child of a type 143 item.
        BL5_getTid(BL5_getParent(item), &position);
        const std::uint8_t kind = busKindOf(item);
        beginRecord();
        putU16(1040);
        putU16(hv99IsBusKind(kind) ? 19 : kind == 255 ? 51 : 3);
        writeValue(item, hv99::kVidName);
        if (hv99IsBusKind(kind))
            writeBusIdentifier(item, static_cast<std::uint8_t>(position + 1));
        else
            writeValue(item, 1029);
        // A zero in the place of the next value id closes the record's value list; the other
        // record writers end the same way.
        putU16(0);
        endRecord();
    }
}

void Hv99SetupWriter::writeCObjects()
{
    for (BL5_Item item : m_c.items)
    {
        beginRecord();
        putU16(1040);
        putU16(13);
        writeValue(item, hv99::kVidName);
        writeValue(item, 1049);
        putU16(0);
        endRecord();
    }
}

void Hv99SetupWriter::writeDObjects()
{
    for (BL5_Item item : m_d.items)
    {
        beginRecord();
        putU16(1040);
        putU16(deviceTypeOf(hv99::itemTypeOf(item)));
        for (std::uint16_t vid : hv99::valueIdsOf(item))
        {
            // The other name is written under the id of the name, so the reader meets a single
            // name id whichever one the item carries.
            if (vid == hv99::kVidAltName)
            {
                putU16(hv99::kVidName);
                writeEncoded(item, vid);
            }
            else
                writeValue(item, vid);
        }
        putU16(0);
        endRecord();
    }
}

void Hv99SetupWriter::writeSensorObjects()
{
    // Restarts the count through m_targets, which was filled sensor by sensor in the order of this
    // loop.
    m_linkCounter = 0;
    for (BL5_Item sensor : m_a.items)
    {
        beginRecord();
        putU16(1040);
        std::uint16_t type = kTidNoLinks;
        // Stays the sensor itself when it has no links or its link 65 leads nowhere, so the values
        // below then come from the sensor.
        BL5_Item definition = sensor;
        if (linksOf(sensor).empty())
            putU16(deviceTypeOf(type));
        else
        {
            const LinkInfo* own = linkNumbered(sensor, kRefSensor);
            type = own ? own->type.value_or(0) : 0;
            putU16(deviceTypeOf(type));
            writeValue(sensor, hv99::kVidName);
            for (std::uint16_t vid : hv99::valueIdsOf(sensor))
            {
                // The name and 1040 have been written above and would appear twice.
                if (vid == hv99::kVidName || vid == 1040 || isLongVariableSize(vid))
                    continue;
                if (vid == 1124)
                {
                    putU16(1124);
                    putBigEndian16(hv99::valueOf<std::uint16_t>(sensor, 1124).value_or(0));
                }
                else if (vid == 1144)
                    writeLongIdentifier(sensor);
                else
                    writeValue(sensor, vid);
            }
            if (BL5_Item to = target(sensor, kRefSensor))
                definition = to;
        }
        // This type needs the sensor and its definition together, as the sensor's parts select
        // among the strings of the definition. It therefore never reaches writeSensor, which
        // throws on it.
        if (type == kTidErrorString)
            writeErrorStrings(sensor, definition);
        else
        {
            writeSensor(definition, type);
            if (type == kTidBusReference)
                writeBusReference(sensor);
            else if (type == 186)
                writeIndexedLinks(sensor);
            else if (type == 195 || type == 203)
                writePartLinks(sensor);
            else
                writeLinks(sensor);
        }
        putU16(0);
        endRecord();
    }
}

void Hv99SetupWriter::writeSensor(BL5_Item definition, std::uint16_t type)
{
    switch (type)
    {
    case 102:
    {
        writeValues(definition, false, {hv99::kVidName, 1005, 1006, 1041, 2005, 2010});
        const std::vector<BL5_Item> points = hv99::childrenOf(definition, kTidPoint);
        writeChildCount(points.size());
        std::vector<std::pair<double, double>> xy;
        for (BL5_Item point : points)
        {
            const auto raw = hv99::valueOf<std::uint16_t>(point, 1025);
            // A point gives its x either as the integer 1025 or as the floating-point 1026; the
            // integer wins and is converted. Both are written as 1026.
            const double x =
                raw ? static_cast<double>(*raw) : hv99::valueOf<double>(point, 1026).value_or(0.0);
            xy.emplace_back(x, hv99::valueOf<double>(point, 1031).value_or(0.0));
        }
        // The points are written by rising x whatever their stored order: an integer 10 and a 4.0
        // come out as 4.0, then 10.0. Points with equal x keep their stored order.
        std::stable_sort(xy.begin(), xy.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [x, y] : xy)
        {
            putU16(1026);
            put(&x, 8);
            putU16(1031);
            put(&y, 8);
        }
        return;
    }
    case 120:
    {
        std::vector<BL5_Item> parts = hv99::childrenOf(definition, kTidObjectPart);
        writeChildCount(parts.size());
        // Ordered by value 1054, with a missing one counted as 0; parts with equal values keep
        // their stored order.
        hv99::stableSort(parts.begin(), parts.end(),
                         [](BL5_Item a, BL5_Item b)
                         {
                             return hv99::valueOf<std::uint16_t>(a, 1054).value_or(0) <
                                    hv99::valueOf<std::uint16_t>(b, 1054).value_or(0);
                         });
        for (BL5_Item part : parts)
        {
            // A part without its own 1007 has its name written in that place, so each part starts
            // with a 1007 text.
            if (hv99::hasValue(part, 1007))
                writeValue(part, 1007);
            else
            {
                putU16(1007);
                writeEncoded(part, hv99::kVidName);
            }
            if (hv99::hasValue(part, 1048))
                writeValue(part, 1048);
            else
                writeValueIfPresent(part, 10016);
        }
        return;
    }
    case kTidErrorString:
        throw std::logic_error("writeSensor: unexpected TID_ERROR_STRING");
    case 130:
    case 131:
    case 185:
    case 214:
    {
        const std::vector<BL5_Item> parts = hv99::childrenOf(definition, kTidObjectPart);
        writeChildCount(parts.size());
        for (BL5_Item part : parts)
            writeValues(part, true, {});
        return;
    }
    case kTidNoLinks:
        if (hv99::hasValue(definition, hv99::kVidAltName))
        {
            const std::vector<std::uint8_t> name = storedBytes(definition, hv99::kVidAltName);
            putU16(hv99::kVidName);
            putU8(static_cast<std::uint8_t>(name.size()));
            put(name.data(), name.size());
        }
        if (hv99::hasValue(definition, 1063))
        {
            const std::vector<std::uint8_t> blob = storedBytes(definition, 1063);
            putU16(1066);
            // The size goes ahead under its own id because the bytes after 1063 are written
            // without a length.
            putU32(static_cast<std::uint32_t>(blob.size()));
            putU16(1063);
            put(blob.data(), blob.size());
        }
        return;
    default:
        writeValues(definition, false, {hv99::kVidName});
    }
}

void Hv99SetupWriter::writeLinks(BL5_Item sensor)
{
    // Runs over this sensor's entries in m_targets in stored order, while m_linkCounter counts the
    // links written. With the counter at 5 and links stored as 65, 2, 1, link 65 is passed over,
    // link 2 moves p to 6, and link 1 takes entry 6.
    std::size_t p = m_linkCounter;
    const std::span<const LinkInfo> links = linksOf(sensor);
    for (const LinkInfo& link : links)
    {
        const std::uint16_t number = link.number.value_or(0);
        if (number == 1 && link.nameVid == hv99::kVidName)
        {
            writeLinkName(link.item, hv99::kVidName);
            writeLinkWord(targetWord(p));
            putU16(hv99::kVidLinkNumber);
            putU16(number);
            ++m_linkCounter;
        }
        else if (number != kRefSensor && number != kRefRate)
            ++p;
    }
    // Ordered by number (0 when absent), equal numbers in stored order.
    hv99::SmallList<const LinkInfo*> byNumber;
    for (const LinkInfo& link : links)
        byNumber.push_back(&link);
    hv99::stableSort(byNumber.begin(), byNumber.end(),
                     [](const LinkInfo* a, const LinkInfo* b)
                     { return a->number.value_or(0) < b->number.value_or(0); });
    for (const LinkInfo* link : byNumber)
    {
        const std::uint16_t number = link->number.value_or(0);
        if (number == 1 || number == kRefSensor || number == kRefRate)
            continue;
        const std::uint16_t nameVid = link->nameVid;
        if (!nameVid)
            continue;
        writeLinkName(link->item, nameVid);
        BL5_Item to = target(sensor, number);
        if (!to)
            writeLinkWord(0xFFFF);
        else if (const auto word = objectWord(to))
            writeLinkWord(*word);
        ++m_linkCounter;
        putU16(hv99::kVidLinkNumber);
        putU16(number);
    }
}

void Hv99SetupWriter::writeBusReference(BL5_Item sensor)
{
    BL5_Item reference = target(sensor, 1);
    if (!reference)
        return;
    std::int32_t position = 0;
    BL5_getTid(BL5_getParent(reference), &position);
    const std::uint8_t kind = busKindOf(reference);
    if (kind == 0 || kind == 5)
        return;
    // Outside a bus of a special kind the reference is given by value 1015 alone, high byte first.
    if (kind == 3)
    {
        putU16(1015);
        putBigEndian16(hv99::valueOf<std::uint16_t>(reference, 1015).value_or(0));
        return;
    }
    writeBusIdentifier(reference, static_cast<std::uint8_t>(position + 1));
}

void Hv99SetupWriter::writeIndexedLinks(BL5_Item sensor)
{
    const std::vector<BL5_Item> parts = hv99::childrenOf(sensor, kTidObjectPart);
    const std::size_t n = parts.size();
    writeChildCount(n);
    for (BL5_Item part : parts)
        writeValueIfPresent(part, 1056);
    // Maps a link number to its place among the links counted here, since registration went by
    // stored order and writing goes by number. With three parts and links stored as 3, 1, 2,
    // number 1 maps to 1, so with the counter at 10 it takes entry 11. Slot 0 stays unused.
    std::vector<std::optional<std::size_t>> ordinals(n + 1);
    std::size_t given = 0;
    for (const LinkInfo& link : linksOf(sensor))
    {
        const std::uint16_t number = link.number.value_or(0);
        if (number >= 1 && number <= n)
            ordinals[number] = given++;
    }
    for (std::size_t i = 1; i <= n; ++i)
    {
        const LinkInfo* link = linkNumbered(sensor, static_cast<std::uint16_t>(i));
        if (!link || link->nameVid != hv99::kVidName)
            continue;
        writeLinkName(link->item, hv99::kVidName);
        writeLinkWord(ordinals[i] ? targetWord(m_linkCounter + *ordinals[i]) : 0xFFFF);
        putU16(hv99::kVidLinkNumber);
        putU16(static_cast<std::uint16_t>(i));
    }
    // Moves on by the links counted, not by those written, because a link skipped for lack of a
    // name still has its entry.
    m_linkCounter += given;
}

void Hv99SetupWriter::writePartLinks(BL5_Item sensor)
{
    const std::vector<BL5_Item> parts = hv99::childrenOf(sensor, kTidObjectPart);
    writeChildCount(parts.size());
    for (std::size_t j = 1; j <= parts.size(); ++j)
    {
        BL5_Item part = parts[j - 1];
        for (const LinkInfo& link : linksOf(part))
        {
            if (link.nameVid != hv99::kVidName)
                continue;
            writeLinkName(link.item, hv99::kVidName);
            // The counter moves only for named links, one entry each, and carries on from part to
            // part.
            writeLinkWord(targetWord(m_linkCounter++));
            putU16(hv99::kVidLinkNumber);
            // Shifts the number by the part's position so that parts do not repeat it: link 1 of
            // the third part is written as 3.
            putU16(static_cast<std::uint16_t>(link.number.value_or(0) + j - 1));
        }
        writeValueIfPresent(part, 1007);
        writeValues(part, false, {hv99::kVidName, 1007});
    }
}

void Hv99SetupWriter::writeErrorStrings(BL5_Item sensor, BL5_Item definition)
{
    const std::vector<BL5_Item> parts = hv99::childrenOf(sensor, kTidObjectPart);
    writeChildCount(parts.size());
    for (BL5_Item part : parts)
    {
        // The selection counts the definition's parts from 0, and a part without one selects the
        // first.
        const std::uint16_t selected = hv99::valueOf<std::uint16_t>(part, 1029).value_or(0);
        BL5_Item chosen = BL5_getItem(definition, kTidObjectPart, selected);
        // A selection naming no string still gives the device its default text.
        writeValueIfPresent(chosen, 1007);
        if (hv99::hasValue(chosen, 1016))
            writeValue(chosen, 1016);
        else
            writeDefaultText();
    }
    writeValueIfPresent(definition, 1007);
    writeValues(definition, false, {hv99::kVidName, 1007});
    // The links follow in a second pass because the strings of all parts and the definition's own
    // values come before them in the record.
    for (std::size_t j = 1; j <= parts.size(); ++j)
        for (const LinkInfo& link : linksOf(parts[j - 1]))
        {
            if (link.nameVid != hv99::kVidName)
                continue;
            writeLinkName(link.item, hv99::kVidName);
            writeLinkWord(targetWord(m_linkCounter++));
            putU16(hv99::kVidLinkNumber);
            putU16(static_cast<std::uint16_t>(link.number.value_or(0) + j - 1));
        }
}

} // namespace ryn
