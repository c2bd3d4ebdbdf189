#include "ulvocom_ort.h"

#include "ulvocom_datastream.h"
#include "ulvocom_logmap.h"
#include "ulvocom_logmaptarget.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_parameter.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include "ulvo_textconv.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace ulvocom
{

namespace
{

struct RegisteredOrtLoader
{
    std::mutex mutex;
    OrtLoader loader = nullptr;
    void* context = nullptr;
};

RegisteredOrtLoader& registeredOrtLoader()
{
    static RegisteredOrtLoader registered;
    return registered;
}

struct RegisteredInstallTest
{
    std::mutex mutex;
    EcuInstall::InstalledPathTest test = nullptr;
    void* context = nullptr;
};

RegisteredInstallTest& registeredInstallTest()
{
    static RegisteredInstallTest registered;
    return registered;
}

constexpr const wchar_t* kRegisterNames[] = {L"PCTL", L"PACK", L"STAT1", L"SCMD1", L"SCMD2", L""};

// Cut, or padded with blanks after the text.
ulvo::String fitted(const ulvo::String& text, std::size_t width)
{
    ulvo::String out = text.Left(width);
    out.append(width - out.length(), L' ');
    return out;
}

std::uint32_t decimalOf(ulvo::String text)
{
    unsigned long value = 0;
    return text.Trim(false).Trim(true).ToULong(&value, 10) ? static_cast<std::uint32_t>(value) : 0;
}

// The opening brace of the document after an identity marker: after blanks, or, as a definition
// file's constants hold it, behind the 4-byte length of the text after the row's key. The end when
// none opens there.
std::span<const std::uint8_t>::iterator documentOpening(std::span<const std::uint8_t>::iterator at,
                                                        std::span<const std::uint8_t>::iterator end)
{
    if (end - at > 4 && at[4] == '{')
    {
        const std::uint32_t length =
            at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
        if (length <= static_cast<std::uint32_t>(end - at - 4))
            return at + 4;
    }
    const auto open = std::find_if(
        at, end, [](std::uint8_t c) { return c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != 0; });
    return open != end && *open == '{' ? open : end;
}

template<class T>
std::unique_ptr<T> cloned(const T& item)
{
    return std::unique_ptr<T>(static_cast<T*>(item.clone().release()));
}

} // namespace

Ort::Ort() : m_logBuffer(std::make_unique<EcuLogBuffer>(this)), m_security(this)
{
    for (std::uint32_t i = 0; i < kRegisterCount; ++i)
        m_registers[i] = std::make_unique<EcuRegister>(this, kRegisterNames[i]);
    for (auto& fixed : m_fixedStrings)
        fixed = std::make_unique<EcuString>(this);
    fitCodes();
}

Ort::Ort(const Ort& other)
    : RefCountedGuardedObject(), m_ecuType(other.m_ecuType), m_version(other.m_version),
      m_identity(other.m_identity), m_exactNames(other.m_exactNames), m_fromA2l(other.m_fromA2l),
      m_logBuffer(cloned(*other.m_logBuffer)), m_security(other.m_security),
      m_loggingSize(other.m_loggingSize), m_layoutMode(other.m_layoutMode),
      m_fuelMapLinks(other.m_fuelMapLinks), m_fileData(other.m_fileData), m_accessLists(other.m_accessLists),
      m_extensions(other.m_extensions), m_filePath(other.m_filePath), m_fileSha1(other.m_fileSha1),
      m_sections(other.m_sections), m_unsecurePages(other.m_unsecurePages), m_blobs(other.m_blobs),
      m_blobsBuilt(other.m_blobsBuilt), m_hasLogCodes(other.m_hasLogCodes),
      m_fileVersion(other.m_fileVersion), m_defaultEndianMode(other.m_defaultEndianMode),
      m_namesItemsByOptions(other.m_namesItemsByOptions), m_userUnits(other.m_userUnits),
      m_unitSystem(other.m_unitSystem)
{
    for (std::uint32_t i = 0; i < kRegisterCount; ++i)
        m_registers[i] = cloned(*other.m_registers[i]);
    for (std::uint32_t i = 0; i < kFixedStringCount; ++i)
        m_fixedStrings[i] = cloned(*other.m_fixedStrings[i]);
    for (std::size_t kind = 0; kind < m_tables.size(); ++kind)
        for (const auto& item : other.m_tables[kind].items)
        {
            auto copy = cloned(*item);
            copy->setOwner(this);
            m_tables[kind].items.push_back(std::move(copy));
        }
    for (const auto& item : other.m_untabled)
    {
        auto copy = cloned(*item);
        copy->setOwner(this);
        m_untabled.push_back(std::move(copy));
    }
    for (const auto& region : other.m_regions)
    {
        auto copy = cloned(*region);
        copy->setOwner(this);
        m_regions.push_back(std::move(copy));
    }
    if (other.m_dataStream)
        m_dataStream = cloned(*other.m_dataStream);
    adoptEmbeddedItems();
}

namespace
{

// Frees a table's items in order, fetching the memory of the items a little ahead: by the time a
// definition is freed its items are mostly out of the cache, and each one waits on memory.
void freeItems(std::vector<std::unique_ptr<OrtItem>>& items)
{
    constexpr std::size_t kAhead = 2;
    constexpr std::size_t kFetched = 1536;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (i + kAhead < items.size())
            if (const char* ahead = reinterpret_cast<const char*>(items[i + kAhead].get()))
                for (std::size_t offset = 0; offset < kFetched; offset += 64)
                    __builtin_prefetch(ahead + offset);
        items[i].reset();
    }
    items.clear();
}

} // namespace

Ort::~Ort()
{
    destroyed(this);
    for (auto table = m_tables.rbegin(); table != m_tables.rend(); ++table)
        freeItems(table->items);
}

void Ort::fitCodes()
{
    if (m_exactNames || m_fromA2l)
        return;
    if (m_ecuType.length() < 8)
        m_ecuType = fitted(m_ecuType, 8);
    if (m_version.length() < 5)
        m_version = fitted(m_version, 5);
}

void Ort::adoptEmbeddedItems()
{
    for (auto& item : m_registers)
        item->setOwner(this);
    m_logBuffer->setOwner(this);
    for (auto& item : m_fixedStrings)
        item->setOwner(this);
    m_security.setOwner(this);
    if (m_dataStream)
        m_dataStream->setOwner(this);
}

void Ort::setDataStream(std::unique_ptr<DataStream> stream)
{
    m_dataStream = std::move(stream);
    if (m_dataStream)
        m_dataStream->setOwner(this);
    itemsChanged();
}

DataStream* Ort::dataStream(bool none) const
{
    return none || !m_dataStream ? nullptr : static_cast<DataStream*>(m_dataStream.get());
}

void Ort::itemsChanged()
{
    m_objectsBuilt = false;
    m_rangeIndex.clear();
    m_addressIndex.clear();
}

Ort::ItemTable* Ort::tableOf(int kind)
{
    return kind >= 0 && kind < ItemKind::kTableCount ? &m_tables[static_cast<std::size_t>(kind)] : nullptr;
}

OrtItem& Ort::addItem(std::unique_ptr<OrtItem> item)
{
    OrtItem& added = *item;
    added.setOwner(this);
    if (ItemTable* table = tableOf(added.kind()))
    {
        added.setPosition(static_cast<std::int32_t>(table->items.size()));
        table->items.push_back(std::move(item));
        table->stale = true;
    }
    else
        m_untabled.push_back(std::move(item));
    itemsChanged();
    if (ICalibration* calibration = currentCalibration())
        added.onCalibrationBound(calibration);
    return added;
}

void Ort::reserveItems(int kind, std::size_t count)
{
    if (ItemTable* table = tableOf(kind))
        table->items.reserve(table->items.size() + count);
}

void Ort::removeItem(int kind, std::int32_t index)
{
    ItemTable* table = tableOf(kind);
    if (!table || index < 0 || static_cast<std::size_t>(index) >= table->items.size())
        return;
    table->items.erase(table->items.begin() + index);
    table->stale = true;
    for (std::size_t i = static_cast<std::size_t>(index); i < table->items.size(); ++i)
        table->items[i]->setPosition(static_cast<std::int32_t>(i));
    const auto count = static_cast<std::int32_t>(table->items.size());
    // References to the removed item end; those to the later ones move down by one.
    const auto renumber = [&](OrtItem& item)
    {
        const auto apply = [&](auto&& hook)
        {
            hook(index, -1);
            for (std::int32_t i = index + 1; i <= count; ++i)
                hook(i, i - 1);
        };
        if (kind == ItemKind::kOption)
            apply([&item](std::int32_t from, std::int32_t to) { item.renumberNamingOption(from, to); });
        if (kind == ItemKind::kCategory)
            apply([&item](std::int32_t from, std::int32_t to) { item.renumberCategory(from, to); });
        if (EcuObject* object = item.asEcuObject(); object && kind == ItemKind::kProfile)
            apply([object](std::int32_t from, std::int32_t to) { object->renumberProfile(from, to); });
        if (LogMap* logMap = item.asLogMap())
        {
            if (kind == ItemKind::kParameter)
                apply([logMap](std::int32_t from, std::int32_t to) { logMap->renumberParameter(from, to); });
            if (kind == ItemKind::kMap)
                apply([logMap](std::int32_t from, std::int32_t to) { logMap->renumberMap(from, to); });
        }
    };
    forEachItem(renumber);
    itemsChanged();
    bumpChangeCount();
}

std::uint32_t Ort::itemCount(int kind) const
{
    if (kind < 0 || kind >= ItemKind::kTableCount)
        return 0;
    return static_cast<std::uint32_t>(m_tables[static_cast<std::size_t>(kind)].items.size());
}

OrtItem* Ort::itemAt(int kind, std::int32_t index) const
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= itemCount(kind))
        return nullptr;
    return m_tables[static_cast<std::size_t>(kind)].items[static_cast<std::size_t>(index)].get();
}

Option* Ort::option(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kOption, index);
    return item ? item->asOption() : nullptr;
}

Parameter* Ort::parameter(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kParameter, index);
    return item ? item->asParameter() : nullptr;
}

Table* Ort::table(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kTable, index);
    return item ? item->asTable() : nullptr;
}

Map* Ort::map(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kMap, index);
    return item ? item->asMap() : nullptr;
}

EcuString* Ort::string(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kEcuString, index);
    return item ? item->asEcuString() : nullptr;
}

LogMap* Ort::logMap(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kLogMap, index);
    return item ? item->asLogMap() : nullptr;
}

UserScalar* Ort::userScalar(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kUserScalar, index);
    return item ? item->asUserScalar() : nullptr;
}

Enumeration* Ort::enumeration(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kEnumeration, index);
    return item ? item->asEnumeration() : nullptr;
}

ParameterTable* Ort::parameterTable(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kParameterTable, index);
    return item ? item->asParameterTable() : nullptr;
}

Profile* Ort::profile(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kProfile, index);
    return item ? item->asProfile() : nullptr;
}

Category* Ort::category(std::int32_t index) const
{
    OrtItem* item = itemAt(ItemKind::kCategory, index);
    return item ? item->asCategory() : nullptr;
}

LogMapTarget* Ort::logMapTarget(std::int32_t index) const
{
    LogMap* found = logMap(index);
    return found ? &found->target() : nullptr;
}

OrtItem* Ort::existingLogMapTarget(std::int32_t index) const
{
    LogMap* found = logMap(index);
    return found ? found->existingTarget() : nullptr;
}

Region* Ort::region(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_regions.size()
               ? m_regions[static_cast<std::size_t>(index)].get()
               : nullptr;
}

SecurityChar* Ort::securityChar(std::uint32_t index) const
{
    return index < Security::kCharCount ? const_cast<SecurityChar*>(&m_security.at(index)) : nullptr;
}

OrtItem* Ort::findItem(int kind, const ulvo::String& name, FindOptions options) const
{
    if (kind < 0 || kind >= ItemKind::kTableCount)
        return nullptr;
    const ItemTable& table = m_tables[static_cast<std::size_t>(kind)];
    if (table.stale)
    {
        table.index.clear();
        for (const auto& item : table.items)
            table.index.add(*item);
        table.stale = false;
    }
    return table.index.find(name, options);
}

Option* Ort::findOption(const ulvo::String& name, FindOptions options) const
{
    OrtItem* item = findItem(ItemKind::kOption, name, options);
    return item ? item->asOption() : nullptr;
}

Parameter* Ort::findParameter(const ulvo::String& name, FindOptions options) const
{
    OrtItem* item = findItem(ItemKind::kParameter, name, options);
    return item ? item->asParameter() : nullptr;
}

Table* Ort::findTable(const ulvo::String& name, FindOptions options) const
{
    OrtItem* item = findItem(ItemKind::kTable, name, options);
    return item ? item->asTable() : nullptr;
}

Map* Ort::findMap(const ulvo::String& name, FindOptions options) const
{
    OrtItem* item = findItem(ItemKind::kMap, name, options);
    return item ? item->asMap() : nullptr;
}

EcuString* Ort::findString(const ulvo::String& name, FindOptions options) const
{
    OrtItem* item = findItem(ItemKind::kEcuString, name, options);
    return item ? item->asEcuString() : nullptr;
}

UserScalar* Ort::findUserScalar(const ulvo::String& name, FindOptions options) const
{
    OrtItem* item = findItem(ItemKind::kUserScalar, name, options);
    return item ? item->asUserScalar() : nullptr;
}

LogMap* Ort::findLogMap(const ulvo::String& name, FindOptions options) const
{
    OrtItem* item = findItem(ItemKind::kLogMap, name, options);
    return item ? item->asLogMap() : nullptr;
}

void Ort::invalidateNameIndex(const OrtItem& item)
{
    int kind = item.kind();
    if (kind == ItemKind::kLogMapTarget)
    {
        const_cast<OrtItem&>(item).asLogMapTarget()->dropTarget();
        kind = ItemKind::kLogMap;
    }
    if (ItemTable* table = tableOf(kind))
        table->stale = true;
}

Region& Ort::addRegion(std::unique_ptr<Region> region)
{
    region->setOwner(this);
    region->onCalibrationBound(currentCalibration());
    m_regions.push_back(std::move(region));
    return *m_regions.back();
}

Region& Ort::addRegion(const RegionSpan& span)
{
    auto region = std::make_unique<Region>(this);
    region->setSized(span.ref, span.ref.byteCount, 1);
    region->setEndianMode(span.endianMode);
    return addRegion(std::move(region));
}

const Region* Ort::regionAt(std::int32_t address, std::uint16_t page) const
{
    if (address == EcuDataRef::kNoAddress)
        return nullptr;
    return findRegionForAddress({address, 1, page});
}

Region* Ort::findRegionForAddress(const EcuDataRef& ref) const
{
    if (!ref.hasAddress())
        return nullptr;
    for (const auto& region : m_regions)
        if (region->contains(ref))
            return region.get();
    return nullptr;
}

std::int32_t Ort::regionIndexForAddress(std::uint32_t address) const
{
    for (std::size_t i = 0; i < m_regions.size(); ++i)
        if (m_regions[i]->contains(address))
            return static_cast<std::int32_t>(i);
    return -1;
}

bool Ort::isAddressInRanges(std::span<const AddressSpan> ranges, std::uint32_t address)
{
    if (address == 0xFFFFFFFF)
        return false;
    return std::any_of(ranges.begin(), ranges.end(),
                       [address](const AddressSpan& range)
                       {
                           const auto start = static_cast<std::uint32_t>(range.start);
                           return !range.excluded && range.length != 0 &&
                                  range.start != EcuDataRef::kNoAddress && start <= address &&
                                  address - start < range.length;
                       });
}

bool Ort::isOutsideCalibration(const EcuDataRef& ref) const
{
    const Region* found = findRegionForAddress(ref);
    return !found || found->memoryType() == 5 || found->memoryType() == 8;
}

void Ort::updateUnsecurePages()
{
    m_unsecurePages.clear();
    const auto* row = systemConstant(L"UNSECURE_PAGES");
    if (!row)
        return;
    for (std::size_t i = 1; i < row->size(); ++i)
    {
        unsigned long number = 0;
        if ((*row)[i].ToULong(&number, 0))
            m_unsecurePages.push_back(
                {static_cast<std::int32_t>(static_cast<std::uint32_t>(number * 256)), 256, 0});
    }
}

Parameter* Ort::findParameterByComCode(const EcuComCode& code) const
{
    if (code.sizeCode() == 0)
        return nullptr;
    return parameterByDataRef(code.toDataRef());
}

Parameter* Ort::parameterByDataRef(const EcuDataRef& ref) const
{
    for (std::uint32_t i = 0; i < itemCount(ItemKind::kParameter); ++i)
    {
        Parameter* found = parameter(static_cast<std::int32_t>(i));
        if (found && found->dataRef() == ref)
            return found;
    }
    return nullptr;
}

const EcuObject* Ort::itemAtAddress(const EcuComCode& code) const
{
    const EcuDataRef ref = code.toDataRef();
    if (!ref.hasAddress())
        return nullptr;
    const std::vector<const EcuObject*> found = itemsOverlapping({ref.address, 1, ref.page});
    return found.empty() ? nullptr : found.front();
}

const EcuObject* Ort::itemAtCode(const EcuComCode& code) const
{
    if (code.sizeCode() == 0)
        return nullptr;
    const std::vector<const EcuObject*>& found = itemsAt(code.toDataRef());
    return found.empty() ? nullptr : found.front();
}

void Ort::itemsInRange(const EcuDataRef& ref, ItemRangeIndex::Items& out) const
{
    out.clear();
    if (m_rangeIndex.empty())
        m_rangeIndex.build(*this);
    m_rangeIndex.query(ref, out);
}

std::vector<const EcuObject*> Ort::itemsOverlapping(const EcuDataRef& ref) const
{
    if (m_rangeIndex.empty())
        m_rangeIndex.build(*this);
    std::vector<const EcuObject*> found;
    m_rangeIndex.queryOrdered(ref, found);
    return found;
}

const std::vector<const EcuObject*>& Ort::itemsAt(const EcuDataRef& ref) const
{
    static const std::vector<const EcuObject*> none;
    if (m_addressIndex.empty())
        for (std::size_t i = 0; i < objectCount(); ++i)
            if (const EcuObject& item = objectAt(i); item.storedDataRef().hasAddress())
                m_addressIndex[item.dataRef()].push_back(&item);
    const auto found = m_addressIndex.find(ref);
    return found == m_addressIndex.end() ? none : found->second;
}

void Ort::addSection(std::vector<ulvo::String> row)
{
    m_sections.push_back(std::move(row));
    m_blobsBuilt = false;
    m_identityText.clear();
}

void Ort::addFileSections(std::vector<std::vector<ulvo::String>> rows)
{
    const auto heldByFile = [&](const std::vector<ulvo::String>& made)
    {
        return !made.empty() &&
               std::any_of(rows.begin(), rows.end(),
                           [&](const auto& row) { return !row.empty() && row.front() == made.front(); });
    };
    std::erase_if(m_sections, heldByFile);
    for (std::vector<ulvo::String>& row : rows)
        m_sections.push_back(std::move(row));
    m_blobsBuilt = false;
    m_identityText.clear();
}

const std::vector<ulvo::String>* Ort::systemConstant(const ulvo::String& key) const
{
    for (const auto& row : m_sections)
        if (!row.empty() && row.front() == key)
            return &row;
    return nullptr;
}

ulvo::String Ort::systemConstantText(const ulvo::String& key) const
{
    const auto* row = systemConstant(key);
    return row && row->size() >= 2 ? (*row)[1] : ulvo::String();
}

void Ort::setSystemConstant(const ulvo::String& key, const ulvo::String& value)
{
    for (auto& row : m_sections)
        if (!row.empty() && row.front() == key)
        {
            row.resize(2);
            row[1] = value;
            m_blobsBuilt = false;
            return;
        }
    addSection({key, value});
}

int Ort::systemConstantFlag(const ulvo::String& key) const
{
    const auto* row = systemConstant(key);
    if (!row)
        return 0;
    if (row->size() < 2)
        return 1;
    bool ok = false;
    const bool value = ulvo::toBool((*row)[1], &ok);
    return ok && value ? 1 : 2;
}

void Ort::systemConstants(std::map<std::string, std::string>& out) const
{
    const auto* row = systemConstant(L"SYSTEM_CONSTANTS");
    if (!row || row->size() < 2)
        return;
    for (std::size_t i = 1; i + 1 < row->size(); i += 2)
        out.emplace(ulvo::toUtf8((*row)[i]), ulvo::toUtf8((*row)[i + 1]));
}

std::uint32_t Ort::coproIspMaxSize() const
{
    const auto* row = systemConstant(L"COPRO_ISP_MAX_SIZE_BYTES");
    return row && row->size() >= 2 ? decimalOf((*row)[1]) : kDefaultCoproIspSize;
}

bool Ort::isCoproBootloader() const
{
    // The blanks that fit the type to 8 characters are not part of it.
    return ulvo::String(m_ecuType).Trim(true).EndsWith(L"CPB") ||
           systemConstant(L"COPRO_BOOTLOADER") != nullptr;
}

const std::vector<Ort::Blob>& Ort::blobs() const
{
    if (!m_blobsBuilt)
    {
        m_blobs.clear();
        for (const auto& row : m_sections)
            if (row.size() >= 4 && row.front() == L"BLOB")
                m_blobs.push_back({row[1], decimalOf(row[2]), decimalOf(row[3])});
        m_blobsBuilt = true;
    }
    return m_blobs;
}

void Ort::blobReadWriteSizes(const ulvo::String& name, std::uint32_t& readSize,
                             std::uint32_t& writeSize) const
{
    readSize = 0;
    writeSize = 0;
    std::uint32_t defaultRead = 0;
    std::uint32_t defaultWrite = 0;
    for (const auto& row : m_sections)
    {
        if (row.size() <= 3 || row.front() != L"BLOB_RW_SIZE")
            continue;
        const std::uint32_t a = decimalOf(row[2]);
        const std::uint32_t b = decimalOf(row[3]);
        if (!row[1].empty())
        {
            if (row[1].CmpNoCase(name) == 0)
            {
                readSize = a != 0 ? a : readSize;
                writeSize = b != 0 ? b : writeSize;
            }
        }
        else
        {
            defaultRead = defaultRead == 0 ? a : defaultRead;
            defaultWrite = defaultWrite == 0 ? b : defaultWrite;
        }
    }
    // A named row overrides a default row whichever comes first.
    readSize = readSize != 0 ? readSize : defaultRead;
    writeSize = writeSize != 0 ? writeSize : defaultWrite;
}

void Ort::setTypeText(const ulvo::String& text)
{
    m_ecuType = text;
    fitCodes();
    m_identity.setString("Name", m_ecuType);
    m_identityText.clear();
}

void Ort::setVersionText(const ulvo::String& text)
{
    m_version = text;
    fitCodes();
    m_identity.setString("Version", m_version);
    m_identityText.clear();
}

void Ort::setTypeText(const char* text)
{
    setTypeText(text ? std::string(text, strnlen(text, 8)) : std::string());
}

void Ort::setVersionText(const char* text)
{
    setVersionText(text ? std::string(text, strnlen(text, 5)) : std::string());
}

void Ort::setIdentity(const EcuIdentity& identity)
{
    m_identity = identity;
    m_identityText.clear();
    setSystemConstant(L"IDENTITY", ulvo::String::FromUTF8(m_identity.toJson().c_str()));
}

const ulvo::String& Ort::identityText() const
{
    if (m_identityText.empty())
        m_identityText = m_identity.toString();
    return m_identityText;
}

void Ort::buildIdentity()
{
    const ulvo::String previous = systemConstantText(L"IDENTITY");
    if (!previous.empty())
        m_identity.parse(previous);
    m_identity.setString("Name", m_ecuType);
    m_identity.setString("Version", m_version);
    if (!m_identity.has("DefinitionType"))
        m_identity.setUtf8("DefinitionType", m_fromA2l ? "A2L" : "ort");
    m_identityText.clear();
    const ulvo::String json = ulvo::String::FromUTF8(m_identity.toJson().c_str());
    if (json != previous)
        setSystemConstant(L"IDENTITY", json);
}

bool Ort::adoptIdentityFromImage(std::span<const std::uint8_t> image)
{
    EcuIdentity found;
    if (!findIdentityRow(image, m_ecuType, m_version, found))
        return false;
    setIdentity(found);
    return true;
}

bool Ort::findIdentityRow(std::span<const std::uint8_t> image, const ulvo::String& type,
                          const ulvo::String& version, EcuIdentity& out)
{
    static constexpr char kMarker[] = "IDENTITY";
    constexpr std::size_t kMarkerLength = sizeof kMarker - 1;
    auto at = image.begin();
    while (true)
    {
        // memmem, not std::search: a scan reads the identity of hundreds of files while the user waits.
        const std::size_t from = static_cast<std::size_t>(at - image.begin());
        const void* hit = ::memmem(image.data() + from, image.size() - from, kMarker, kMarkerLength);
        if (!hit)
            return false;
        at = image.begin() + (static_cast<const std::uint8_t*>(hit) - image.data());
        at += kMarkerLength;
        const auto open = documentOpening(at, image.end());
        if (open == image.end())
            continue;
        // The document runs from its opening brace to the brace that closes it.
        int depth = 0;
        bool inString = false;
        auto close = open;
        for (; close != image.end(); ++close)
        {
            const char c = static_cast<char>(*close);
            if (inString)
            {
                if (c == '\\' && std::next(close) != image.end())
                    ++close;
                else if (c == '"')
                    inString = false;
            }
            else if (c == '"')
                inString = true;
            else if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                break;
        }
        if (close == image.end())
            continue;
        EcuIdentity found;
        if (!found.parse(std::string(open, std::next(close))))
            continue;
        if (found.getString("Name") == type && found.getString("Version") == version)
        {
            out = std::move(found);
            return true;
        }
    }
}

void Ort::setUserScalarsEnabled(bool enabled)
{
    for (std::uint32_t i = 0; i < itemCount(ItemKind::kUserScalar); ++i)
    {
        itemAt(ItemKind::kUserScalar, static_cast<std::int32_t>(i))->setEnabled(enabled);
        ++m_userScalarGeneration;
    }
}

void Ort::collectUserScalars(std::vector<UserScalar*>& out) const
{
    for (std::uint32_t i = 0; i < itemCount(ItemKind::kUserScalar); ++i)
        if (UserScalar* scalar = itemAt(ItemKind::kUserScalar, static_cast<std::int32_t>(i))->asUserScalar())
            out.push_back(scalar);
}

void Ort::collectNamingOptions(std::vector<Option*>& out) const
{
    for (std::uint32_t i = 0; i < itemCount(ItemKind::kOption); ++i)
        if (Option* item = option(static_cast<std::int32_t>(i)); item->isNamingOption())
            out.push_back(item);
}

void Ort::addConnectionProtocol(OrtConnectionProtocol entry)
{
    m_fileData.connectionProtocols.push_back(std::move(entry));
}

std::int32_t Ort::connectionProtocolIndex(const ulvo::String& name) const
{
    const auto& entries = m_fileData.connectionProtocols;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

OrtProtocolReference Ort::connectionProtocol(std::int32_t index) const
{
    const auto& entries = m_fileData.connectionProtocols;
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return {};
    return entries[static_cast<std::size_t>(index)].protocol;
}

OrtProtocolReference Ort::protocolReferenceFor(const ulvo::String& name) const
{
    const OrtProtocolReference named = connectionProtocol(connectionProtocolIndex(name));
    return named.empty() ? m_fileData.protocol : named;
}

const ulvo::units::UnitSystem& Ort::unitSystem() const
{
    static const ulvo::units::UnitSystem predefined;
    return m_unitSystem ? *m_unitSystem : predefined;
}

void Ort::buildUnitSystem()
{
    auto system = ulvo::units::makeUnitSystem();
    system->setUserUnits(m_userUnits);
    m_unitSystem = std::move(system);
    for (std::uint32_t i = 0; i < itemCount(ItemKind::kUserScalar); ++i)
        itemAt(ItemKind::kUserScalar, static_cast<std::int32_t>(i))->invalidateCaches();
}

EcuString& Ort::serialOemString() const
{
    EcuString* named = findString(L"SERIAL_OEM");
    return named ? *named : *m_fixedStrings[3];
}

void Ort::setCalibration(ICalibration* calibration)
{
    m_current = calibration;
    bindCalibration(calibration);
}

void Ort::bindCalibration(ICalibration* calibration)
{
    for (const auto& region : m_regions)
        region->onCalibrationBound(calibration);
    forEachItem([calibration](OrtItem& item) { item.onCalibrationBound(calibration); });
}

const std::vector<const EcuObject*>& Ort::objects() const
{
    if (!m_objectsBuilt)
    {
        m_objects.clear();
        forEachItem(
            [this](OrtItem& item)
            {
                if (const EcuObject* object = item.asEcuObject())
                    m_objects.push_back(object);
            });
        m_objectsBuilt = true;
    }
    return m_objects;
}

ulvo::String Ort::name() const
{
    return ulvo::String(m_ecuType).Trim(true);
}

ulvo::String Ort::versionText() const
{
    return m_version;
}

ulvo::String Ort::identityJson() const
{
    return ulvo::String::FromUTF8(m_identity.toJson().c_str());
}

std::size_t Ort::objectCount() const
{
    return objects().size();
}

const EcuObject& Ort::objectAt(std::size_t index) const
{
    if (index >= objects().size())
        throw std::out_of_range("Ort::objectAt: no such object");
    return *objects()[index];
}

std::vector<const EcuObject*> Ort::objectsAt(const EcuDataRef& ref) const
{
    std::vector<const EcuObject*> found = itemsOverlapping(ref);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&ref](const EcuObject* item) { return !item->coversAnyByte(ref); }),
                found.end());
    return found;
}

int Ort::bindCalibration(const ICalibrationPtr& calibration)
{
    if (!calibration)
        return kNotBound;
    if (calibration->definition() != this)
        return kWrongEcu;
    setCalibration(calibration.get());
    return kBound;
}

namespace EcuInstall
{

void setInstalledPathHook(InstalledPathTest test, void* context)
{
    RegisteredInstallTest& registered = registeredInstallTest();
    const std::lock_guard hold(registered.mutex);
    registered.test = test;
    registered.context = context;
}

bool isInstalledPath(const EcuIdentity& identity)
{
    InstalledPathTest test;
    void* context;
    {
        RegisteredInstallTest& registered = registeredInstallTest();
        const std::lock_guard hold(registered.mutex);
        test = registered.test;
        context = registered.context;
    }
    return test && test(context, identity);
}

} // namespace EcuInstall

void setOrtLoaderHook(OrtLoader loader, void* context)
{
    RegisteredOrtLoader& registered = registeredOrtLoader();
    const std::lock_guard hold(registered.mutex);
    registered.loader = loader;
    registered.context = context;
}

OrtPtr loadOrt(const EcuIdentity& identity)
{
    OrtLoader loader;
    void* context;
    {
        RegisteredOrtLoader& registered = registeredOrtLoader();
        const std::lock_guard hold(registered.mutex);
        loader = registered.loader;
        context = registered.context;
    }
    // Called outside the lock: the lookup may show dialogs and ask for definitions again.
    return loader ? loader(context, identity) : OrtPtr();
}

} // namespace ulvocom
