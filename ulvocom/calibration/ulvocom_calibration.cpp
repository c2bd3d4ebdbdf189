#include "ulvocom_calibration.h"

#include "ulvocom_extensionruntime.h"
#include "ulvocom_pinmodel.h"
#include "ulvocom_zorazaextension.h"

#include "ulvocom_calibrationfile.h"

#include "ulvocom_logmap.h"
#include "ulvocom_map.h"
#include "ulvocom_regionchecksum.h"
#include "ulvocom_userscalar.h"

#include "ulvo_sha256.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace ulvocom
{

namespace
{

std::atomic<bool> g_writeProtection{true};

struct BrandList
{
    std::mutex mutex;
    std::vector<ulvo::String> brands{L"*"};
};

BrandList& brandList()
{
    static BrandList list;
    return list;
}

// Page-store bytes are numbered by address extension × 2^48 + address.
std::uint64_t pageBase(const EcuDataRef& ref)
{
    return (std::uint64_t{ref.page} << 48) + ref.start();
}

std::uint32_t regionLength(const Region& region)
{
    // Ends past 2^32 are refused by isWellFormed; keep the table in range for the others.
    const std::uint64_t start = region.start().start();
    const std::uint64_t end = region.endAddress();
    return end > start ? static_cast<std::uint32_t>(std::min<std::uint64_t>(end - start, 0xFFFFFFFFu)) : 0;
}

// The raw's bytes from `offset`; bytes past the end stay 0.
void copyRaw(EcuRaw& raw, const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    const std::size_t left = bytes.size() - offset;
    if constexpr (std::endian::native == std::endian::little)
        if (left >= 8)
        {
            // One 8-byte load cut to the count: cheaper than a copy of variable length.
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + offset, 8);
            if (raw.count < 8)
                word &= (std::uint64_t{1} << (8 * raw.count)) - 1;
            std::memcpy(raw.bytes.data(), &word, 8);
            return;
        }
    std::memcpy(raw.bytes.data(), bytes.data() + offset, std::min<std::size_t>(raw.count, left));
}

float asFloat(std::uint32_t word)
{
    float value = 0;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

} // namespace

Calibration::Calibration(const OrtPtr& definition)
    : m_definition(definition), m_creatorName(L"Ulvo Ryndesk"), m_creatorVersion(RYN_PROGRAM_VERSION),
      m_creatorBrand(L"ULVO")
{
    buildRegionTable();
    if (m_definition)
    {
        makeRegionBytes();
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(m_definition->itemCount(ItemKind::kLogMap));
             ++i)
            if (const LogMap* map = m_definition->logMap(i))
                logMapState(*map);
        makeUserScalarRecords();
    }
    rebuildExtensions();
}

Calibration::Calibration(const Calibration& other)
    : ICalibration(), m_creatorName(other.m_creatorName), m_creatorVersion(other.m_creatorVersion),
      m_creatorBrand(other.m_creatorBrand)
{
    copyStateFrom(other);
    if (const Ort* source = other.definition())
        m_definition = OrtPtr(new Ort(*source));
    setRegionBytes(other.m_bytes);
    for (const auto& [key, page] : other.m_pages)
        m_pages.emplace(key, std::make_unique<Page>(*page));
    m_notes = other.m_notes;
    m_extensionTexts = other.m_extensionTexts;
    // Walked through the source's live log maps: a state may outlive a log map removed since.
    if (m_definition)
        for (std::uint32_t i = 0; i < other.definition()->itemCount(ItemKind::kLogMap); ++i)
        {
            const LogMap* map = other.definition()->logMap(static_cast<std::int32_t>(i));
            const auto state = map ? other.m_logMapStates.find(map) : other.m_logMapStates.end();
            if (state == other.m_logMapStates.end())
                continue;
            if (const LogMap* own = m_definition->findLogMap(map->name()))
                m_logMapStates[own] = state->second;
        }
    buildRegionTable();
    rebuildExtensions();
    if (m_definition)
    {
        m_definition->setCalibration(this);
        makeUserScalarRecords();
    }
}

Calibration::~Calibration() = default;

CalibrationPtr Calibration::clone() const
{
    return CalibrationPtr(new Calibration(*this));
}

CalibrationPtr Calibration::load(const OrtPtr& definition, std::vector<std::uint8_t> bytes)
{
    if (!definition)
        throw std::invalid_argument("No definition for the calibration");
    if (CalibrationFile::isDocumentImage(bytes))
    {
        CalibrationMessages messages;
        return loadCalibrationFromMemory(bytes.data(), bytes.size(), definition, messages);
    }
    CalibrationPtr calibration(new Calibration(definition));
    for (std::uint32_t i = 0; i < calibration->regionCount(); ++i)
    {
        const RegionView region = calibration->editableRegion(i);
        if (region.data.empty())
            continue;
        const std::uint64_t start = calibration->m_table[i].start();
        if (start > bytes.size() || bytes.size() - start < region.data.size())
            throw std::invalid_argument("The calibration does not belong to this ECU definition");
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), region.data.size(),
                    region.data.begin());
        std::copy(region.data.begin(), region.data.end(), region.loaded.begin());
    }
    return calibration;
}

int Calibration::read(std::uint32_t, std::uint32_t address, std::span<std::uint8_t> out) const
{
    // Every byte first, so that a partial answer leaves `out` as it was.
    std::uint64_t at = address;
    const std::uint64_t end = at + out.size();
    while (at < end)
    {
        const std::int32_t index = regionIndexOf(static_cast<std::uint32_t>(at));
        if (index < 0 || !isHeld(static_cast<std::uint32_t>(index)) || at > 0xFFFFFFFFu)
            return 1;
        at = std::min(end, m_table[static_cast<std::size_t>(index)].end());
    }
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const auto where = static_cast<std::uint32_t>(address + i);
        const auto index = static_cast<std::size_t>(regionIndexOf(where));
        out[i] = m_bytes[index].data[where - m_table[index].start()];
    }
    return 0;
}

bool Calibration::writeProtection()
{
    return g_writeProtection.load(std::memory_order_relaxed);
}

void Calibration::setWriteProtection(bool on)
{
    g_writeProtection.store(on, std::memory_order_relaxed);
}

std::vector<ulvo::String> Calibration::acceptedBrands()
{
    BrandList& list = brandList();
    const std::lock_guard hold(list.mutex);
    return list.brands;
}

void Calibration::setAcceptedBrands(std::vector<ulvo::String> brands)
{
    BrandList& list = brandList();
    const std::lock_guard hold(list.mutex);
    list.brands = std::move(brands);
}

void Calibration::buildRegionTable()
{
    m_table.clear();
    if (m_definition)
        for (const auto& region : m_definition->regions())
            m_table.push_back({region->start().address, regionLength(*region), region->start().page});
    refreshSpans();
}

void Calibration::setRegionBytes(std::vector<RegionBytes> bytes)
{
    m_bytes = std::move(bytes);
    refreshSpans();
}

void Calibration::refreshSpans()
{
    m_spans.clear();
    for (std::size_t i = 0; i < m_table.size(); ++i)
    {
        Span span{m_table[i].start(), m_table[i].byteCount, nullptr, nullptr, 0};
        if (i < m_bytes.size() && !m_bytes[i].data.empty())
        {
            const std::size_t held = std::min(m_bytes[i].data.size(), m_bytes[i].states.size());
            span.data = m_bytes[i].data.data();
            span.states = m_bytes[i].states.data();
            span.wholeWordEnd = held >= 8 ? held - 7 : 0;
        }
        m_spans.push_back(span);
    }
    buildSlices();
}

void Calibration::buildSlices()
{
    constexpr std::size_t kMaxSlices = 4096;
    constexpr std::size_t kMaxSpans = 64;
    m_slices.clear();
    refreshPlainSlices();
    std::uint64_t low = UINT64_MAX;
    std::uint64_t high = 0;
    for (const Span& span : m_spans)
        if (span.length != 0)
        {
            low = std::min(low, span.start);
            high = std::max(high, span.start + span.length);
        }
    if (low >= high || m_spans.size() > kMaxSpans)
        return;
    m_slicesStart = low;
    m_sliceShift = 0;
    while (((high - low - 1) >> m_sliceShift) >= kMaxSlices)
        ++m_sliceShift;
    m_slices.resize(((high - low - 1) >> m_sliceShift) + 1, kNoSpan);
    for (std::size_t slice = 0; slice < m_slices.size(); ++slice)
    {
        const std::uint64_t from = low + (std::uint64_t{slice} << m_sliceShift);
        const std::uint64_t to = from + (std::uint64_t{1} << m_sliceShift);
        // No earlier span touches the slice, so the first one that does is the region of every
        // address of the slice it holds; the read's offset check turns the others away.
        for (std::size_t i = 0; i < m_spans.size(); ++i)
        {
            const Span& span = m_spans[i];
            if (span.start < to && span.start + span.length > from)
            {
                m_slices[slice] = static_cast<std::uint8_t>(i);
                break;
            }
        }
    }
    refreshPlainSlices();
}

void Calibration::makeRegionBytes()
{
    // A region the definition could not have held sanely is never allocated: it stays unheld.
    std::uint64_t total = 0;
    std::vector<RegionBytes> bytes(m_table.size());
    for (std::size_t i = 0; i < m_table.size(); ++i)
    {
        const Region& region = *m_definition->regions()[i];
        const std::uint32_t length = m_table[i].byteCount;
        if (!region.isEnabled() || length == 0 || !region.isWellFormed())
            continue;
        if (total + length > Region::kMaxTotalSize)
            continue;
        total += length;
        bytes[i].data.assign(length, 0);
        bytes[i].loaded.assign(length, 0);
        bytes[i].states.assign(length, 0);
    }
    setRegionBytes(std::move(bytes));
}

void Calibration::makeUserScalarRecords()
{
    m_userScalars.clear();
    const std::uint32_t count = m_definition->itemCount(ItemKind::kUserScalar);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        UserScalarRecord record;
        if (const auto* scalar = m_definition->itemAt(ItemKind::kUserScalar, static_cast<std::int32_t>(i)))
        {
            const auto* user = static_cast<const UserScalar*>(scalar);
            record.flagA = user->gainOptionItem() || user->offsetOptionItem();
        }
        m_userScalars.push_back(record);
    }
}

void Calibration::tellObservers(const EcuDataRef& ref, bool inRegion)
{
    const auto observers = m_observers;
    for (const auto& observer : observers)
        if (CalibrationReadObserver* live = observer.get())
            live->onRead(ref, inRegion);
}

EcuRaw Calibration::readRaw(const EcuDataRef& ref, std::uint8_t* state)
{
    // The common read, a held byte range with 8 bytes left in its region and nobody watching,
    // stays a short leaf without a frame: item values are read through here one cell at a time,
    // and the fewer instructions each read takes, the more of them wait on memory at once.
    const std::uint32_t count = ref.byteCount;
    const auto address = static_cast<std::uint32_t>(ref.address);
    // An address below the slices wraps far past their end.
    const std::uint64_t slice = (address - m_slicesStart) >> m_sliceShift;
    const std::uint8_t index = slice < m_plainSlices ? m_slices[slice] : kNoSpan;
    if (std::endian::native == std::endian::little && count <= 8 && index != kNoSpan)
    {
        const Span& hit = m_spans[index];
        const std::uint64_t offset = address - hit.start;
        if (offset < hit.wholeWordEnd)
        {
            // The low `count` bytes of a word, without a branch or shift on the count.
            static constexpr std::array<std::uint64_t, 9> kLowBytes = {
                0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF, ~0ull};
            std::uint64_t word = 0;
            std::memcpy(&word, hit.data + offset, 8);
            word &= kLowBytes[count];
            EcuRaw raw;
            std::memcpy(raw.bytes.data(), &word, 8);
            raw.count = count;
            if (state)
                *state = hit.states[offset];
            return raw;
        }
    }
    // Throws for more than 8 bytes before anything is read.
    return readRawAt(ref, state);
}

EcuRaw Calibration::readRawAt(const EcuDataRef& ref, std::uint8_t* state)
{
    EcuRaw raw(ref.byteCount);
    const auto address = static_cast<std::uint32_t>(ref.address);
    const std::int32_t index = regionIndexOf(address);
    if (!m_observers.empty())
        tellObservers(ref, index >= 0);
    if (index >= 0 && isHeld(static_cast<std::uint32_t>(index)))
    {
        const RegionBytes& region = m_bytes[static_cast<std::size_t>(index)];
        const std::size_t offset = address - m_table[static_cast<std::size_t>(index)].start();
        if (state)
            *state = region.states[offset];
        copyRaw(raw, region.data, offset);
        return raw;
    }
    std::array<std::uint8_t, 8> states{};
    readPageStore(ref, raw.bytes.data(), states.data());
    if (state)
        *state = std::any_of(states.begin(), states.begin() + raw.count,
                             [](std::uint8_t s) { return (s & kStateUnknown) != 0; })
                     ? kStateUnknown
                     : 0;
    return raw;
}

EcuRaw Calibration::readLoadedRaw(const EcuDataRef& ref, bool& held) const
{
    EcuRaw raw(ref.byteCount);
    const auto address = static_cast<std::uint32_t>(ref.address);
    const std::int32_t index = regionIndexOf(address);
    held = index >= 0 && isHeld(static_cast<std::uint32_t>(index));
    if (held)
    {
        const RegionBytes& region = m_bytes[static_cast<std::size_t>(index)];
        copyRaw(raw, region.loaded, address - m_table[static_cast<std::size_t>(index)].start());
    }
    return raw;
}

EcuRaw Calibration::peekRaw(const EcuDataRef& ref)
{
    bool held = false;
    return readLoadedRaw(ref, held);
}

EcuRaw Calibration::peekRawWithFlags(const EcuDataRef& ref, std::uint8_t* held)
{
    bool inHeld = false;
    EcuRaw raw = readLoadedRaw(ref, inHeld);
    if (held)
        *held = inHeld ? 1 : 0;
    return raw;
}

bool Calibration::readBlock(const EcuDataRef& ref, std::vector<std::uint8_t>& bytes,
                            std::vector<std::uint8_t>* states)
{
    const auto address = static_cast<std::uint32_t>(ref.address);
    const std::int32_t index = regionIndexOf(address);
    if (index >= 0 && isHeld(static_cast<std::uint32_t>(index)))
    {
        const RegionBytes& region = m_bytes[static_cast<std::size_t>(index)];
        const std::size_t offset = address - m_table[static_cast<std::size_t>(index)].start();
        const std::size_t n = std::min<std::size_t>(ref.byteCount, region.data.size() - offset);
        bytes.assign(region.data.begin() + static_cast<std::ptrdiff_t>(offset),
                     region.data.begin() + static_cast<std::ptrdiff_t>(offset + n));
        if (states)
            states->assign(region.states.begin() + static_cast<std::ptrdiff_t>(offset),
                           region.states.begin() + static_cast<std::ptrdiff_t>(offset + n));
        return true;
    }
    if (!m_definition || !m_definition->isOutsideCalibration(ref))
        return false;
    bytes.assign(ref.byteCount, 0);
    std::vector<std::uint8_t> pageStates(ref.byteCount, 0);
    readPageStore(ref, bytes.data(), pageStates.data());
    if (states)
        *states = std::move(pageStates);
    return true;
}

bool Calibration::readBytes(const EcuDataRef& ref, std::vector<std::uint8_t>& bytes,
                            std::vector<std::uint8_t>& states)
{
    return readBlock(ref, bytes, &states);
}

Calibration::Page& Calibration::page(std::uint64_t key)
{
    auto found = m_pages.find(key);
    if (found == m_pages.end())
        found = m_pages.emplace(key, std::make_unique<Page>()).first;
    return *found->second;
}

void Calibration::readPageStore(const EcuDataRef& ref, std::uint8_t* bytes, std::uint8_t* states) const
{
    const std::uint64_t base = pageBase(ref);
    for (std::uint32_t i = 0; i < ref.byteCount; ++i)
    {
        const std::uint64_t at = base + i;
        const auto found = m_pages.find(at / kPageSize);
        const std::size_t offset = at % kPageSize;
        bytes[i] = found == m_pages.end() ? 0 : found->second->data[offset];
        states[i] = found == m_pages.end() ? kStateUnknown : found->second->states[offset];
    }
}

bool Calibration::writePageStore(const EcuDataRef& ref, const std::uint8_t* bytes, std::uint32_t count,
                                 const std::uint8_t* states, std::uint8_t state)
{
    if (!m_definition || !m_definition->isOutsideCalibration(ref))
        return false;
    bool changed = false;
    const std::uint64_t base = pageBase(ref);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint64_t at = base + i;
        Page& stored = page(at / kPageSize);
        const std::size_t offset = at % kPageSize;
        changed = changed || stored.data[offset] != bytes[i];
        stored.data[offset] = bytes[i];
        if (states)
            stored.states[offset] = states[i];
        else if (state != kKeepState)
            stored.states[offset] = state;
        else
            stored.states[offset] &= static_cast<std::uint8_t>(~kStateUnknown);
    }
    if (changed)
        notifyChanged({ref.address, count, ref.page});
    return true;
}

bool Calibration::writeBytesAt(const EcuDataRef& ref, const std::uint8_t* bytes, std::uint32_t count,
                               const std::uint8_t* states, std::uint8_t state)
{
    const auto address = static_cast<std::uint32_t>(ref.address);
    const std::int32_t index = regionIndexOf(address);
    if (index < 0)
        return writePageStore(ref, bytes, count, states, state);
    if (!isHeld(static_cast<std::uint32_t>(index)))
        return writePageStore(ref, bytes, count, states, kKeepState);
    if (count == 0)
        return true;
    RegionBytes& region = m_bytes[static_cast<std::size_t>(index)];
    const std::size_t offset = address - m_table[static_cast<std::size_t>(index)].start();
    const bool protect = writeProtection();
    bool changed = false;
    for (std::size_t i = 0; i < count && offset + i < region.data.size(); ++i)
    {
        const std::uint8_t s = states ? states[i] : state;
        std::uint8_t& stored = region.states[offset + i];
        if (protect && (stored & kStateProtected) != 0)
            continue;
        if (region.data[offset + i] != bytes[i])
        {
            region.data[offset + i] = bytes[i];
            changed = true;
        }
        if (s != kKeepState && s != stored)
        {
            stored = static_cast<std::uint8_t>(s & ~kStateDirect);
            changed = true;
        }
    }
    if (changed)
    {
        m_contentHash.clear();
        notifyChanged({ref.address, count, ref.page});
    }
    return true;
}

bool Calibration::writeRaw(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes, std::uint8_t state)
{
    return writeBytesAt(ref, bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr, state);
}

bool Calibration::writeRaw(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                           const std::vector<std::uint8_t>& states)
{
    // A state list shorter than the bytes would be read past its end.
    if (states.size() < bytes.size())
        return false;
    return writeBytesAt(ref, bytes.data(), static_cast<std::uint32_t>(bytes.size()), states.data(), 0);
}

bool Calibration::writeBytes(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                             std::uint8_t state, std::uint32_t)
{
    return writeRaw(ref, bytes, state);
}

bool Calibration::writeBytesWithFlags(const EcuDataRef& ref, const std::vector<std::uint8_t>& bytes,
                                      const std::vector<std::uint8_t>& states, std::uint32_t)
{
    return writeRaw(ref, bytes, states);
}

bool Calibration::writeRawMasked(const EcuDataRef& ref, const EcuRaw& raw, const EcuRaw& mask,
                                 std::uint8_t state, std::uint32_t)
{
    const std::uint32_t count = EcuRaw::checkedCount(raw.count);
    EcuRaw::checkedCount(mask.count);
    std::array<std::uint8_t, 8> bytes = raw.bytes;
    if (mask.count != 0)
    {
        const EcuRaw current = readRaw({ref.address, count, ref.page});
        for (std::uint32_t i = 0; i < count; ++i)
            bytes[i] = static_cast<std::uint8_t>((mask.bytes[i] & raw.bytes[i]) |
                                                 (~mask.bytes[i] & current.bytes[i]));
    }
    return writeBytesAt({ref.address, count, ref.page}, bytes.data(), count, nullptr, state);
}

void Calibration::noteChanged(const ChangeDetail& change)
{
    collectChange(change, regionIndexOf(static_cast<std::uint32_t>(change.ref.address)) >= 0);
}

void Calibration::announceAllChanged()
{
    openChangeGroup();
    for (const EcuDataRef& range : m_table)
        if (range.byteCount != 0)
            collectChange({range}, true);
    closeChangeGroup();
}

void Calibration::fillStates(std::uint8_t state)
{
    for (RegionBytes& region : m_bytes)
        std::fill(region.states.begin(), region.states.end(), state);
    bumpChangeCounter();
    Changes all;
    for (const EcuDataRef& range : m_table)
        all.push_back({range});
    regionChanged(all);
    anyChanged(all);
    for (auto& [map, logState] : m_logMapStates)
    {
        std::fill(logState.states.begin(), logState.states.end(), state);
        logMapCellChanged(map, -1, -1);
    }
}

void Calibration::reportPropertyChange()
{
    reportTextChange();
}

void Calibration::setDescription(const ulvo::String& text)
{
    if (text == m_description)
        return;
    m_description = text;
    reportPropertyChange();
}

std::pair<ulvo::String, ulvo::String> Calibration::propertyAt(int index) const
{
    const StringPair& pair = m_properties.pairAt(index);
    return {pair.key, pair.value};
}

void Calibration::setProperty(const ulvo::String& key, const ulvo::String& value)
{
    if (m_properties.valueOf(key) == value)
        return;
    m_properties.set(key, value);
    reportPropertyChange();
}

void Calibration::removeProperty(const ulvo::String& key)
{
    const int before = m_properties.count();
    m_properties.remove(key);
    if (m_properties.count() != before)
        reportPropertyChange();
}

void Calibration::clearProperties()
{
    if (m_properties.count() == 0)
        return;
    m_properties.clear();
    reportPropertyChange();
}

bool Calibration::setNotes(const ulvo::String& text)
{
    if (text != m_notes)
    {
        m_notes = text;
        fileNameChanged(this);
    }
    return true;
}

void Calibration::setCreator(const ulvo::String& name, const ulvo::String& version, const ulvo::String& brand)
{
    m_creatorName = name;
    m_creatorVersion = version;
    m_creatorBrand = brand;
}

void Calibration::applyUserScalars()
{
    if (!m_definition)
        return;
    for (std::size_t i = 0; i < m_userScalars.size(); ++i)
    {
        auto* item = m_definition->itemAt(ItemKind::kUserScalar, static_cast<std::int32_t>(i));
        if (!item)
            continue;
        auto* scalar = static_cast<UserScalar*>(item);
        const UserScalarRecord& record = m_userScalars[i];
        scalar->setUnitsText(record.text);
        m_definition->bumpChangeCount();
        scalar->setRealFlag(record.flagB);
        scalar->setGain(record.valueA);
        scalar->setOffset(record.valueB);
        scalar->setEnabled(true);
    }
}

void Calibration::addReadObserver(ulvo::GuardedObject* observer)
{
    auto* reader = dynamic_cast<CalibrationReadObserver*>(observer);
    if (!reader)
        return;
    for (const auto& present : m_observers)
        if (present.get() == reader)
            return;
    m_observers.emplace_back(reader);
    refreshPlainSlices();
}

void Calibration::removeReadObserver(ulvo::GuardedObject* observer)
{
    auto* reader = dynamic_cast<CalibrationReadObserver*>(observer);
    std::erase_if(m_observers,
                  [reader](const auto& present) { return !present.get() || present.get() == reader; });
    refreshPlainSlices();
}

void Calibration::refreshPlainSlices()
{
    m_plainSlices = m_observers.empty() ? m_slices.size() : 0;
}

std::string Calibration::contentHash()
{
    if (!m_contentHash.empty())
        return m_contentHash;
    ulvo::hash::Sha256 hash;
    for (const RegionBytes& region : m_bytes)
        if (!region.data.empty())
            hash.update(region.data.data(), region.data.size());
    std::array<std::uint8_t, ulvo::hash::Sha256::kDigestSize> digest{};
    hash.final(digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest)
    {
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0xF]);
    }
    m_contentHash = std::move(text);
    return m_contentHash;
}

const std::string* Calibration::systemConstant(const std::string& name) const
{
    const auto found = m_systemConstants.find(name);
    return found == m_systemConstants.end() ? nullptr : &found->second;
}

void Calibration::rebuildSystemConstants()
{
    m_systemConstants.clear();
    if (!m_definition)
        return;
    std::map<std::string, std::string> pairs;
    m_definition->systemConstants(pairs);
    m_systemConstants.insert(pairs.begin(), pairs.end());
}

void Calibration::rebuildExtensions()
{
    rebuildSystemConstants();
    static const std::vector<ExtensionFileSourcePtr> none;
    m_extension = buildExtension(m_definition ? m_definition->extensions() : none, m_extensionTexts);
    // The new runtime is made before the old one goes and gives its items back.
    auto runtime = std::make_unique<ExtensionRuntime>(*m_extension, this, &m_extension->reporter());
    m_runtime = std::move(runtime);
    m_runtime->update();
    extensionRuntimeChanged();
}

const IPinFilters* Calibration::pinFilters() const
{
    return m_extension.get();
}

namespace
{

template<class Model>
Model* madeOnce(ulvo::RefCountedGuardedPtr<Model>& slot, Calibration* calibration, bool& making)
{
    if (!slot && !making)
    {
        making = true;
        try
        {
            slot = ulvo::RefCountedGuardedPtr<Model>(new Model(calibration));
        }
        catch (...)
        {
            making = false;
            throw;
        }
        making = false;
    }
    return slot.get();
}

} // namespace

SwitchModel* Calibration::switchModel()
{
    return madeOnce(m_switchModel, this, m_makingPinModel);
}

PwmPinModel* Calibration::pwmPinModel()
{
    return madeOnce(m_pwmPinModel, this, m_makingPinModel);
}

OutPinModel* Calibration::outPinModel()
{
    return madeOnce(m_outPinModel, this, m_makingPinModel);
}

A2DPinModel* Calibration::a2dPinModel()
{
    return madeOnce(m_a2dPinModel, this, m_makingPinModel);
}

const IPinNames* Calibration::pinNames(PinSelector kind)
{
    switch (kind)
    {
    case PinSelector::SwitchInput:
        return switchModel();
    case PinSelector::PwmSelect:
        return pwmPinModel();
    case PinSelector::OutputPin:
        return outPinModel();
    case PinSelector::A2dInput:
        return a2dPinModel();
    default:
        return nullptr;
    }
}

bool Calibration::setValueForKey(const ulvo::String& key, const ulvo::Variant& value)
{
    const auto found = m_settings.find(key);
    const bool empty =
        value.kind() == ulvo::Variant::Kind::Null || value.kind() == ulvo::Variant::Kind::Empty;
    if (found == m_settings.end() ? empty : found->second == value)
        return false;
    if (empty)
        m_settings.erase(found);
    else
        m_settings[key] = value;
    if (key == L"SYSTEM_CONSTANTS")
        rebuildSystemConstants();
    fileNameChanged(this);
    return true;
}

ulvo::Variant Calibration::valueForKey(const ulvo::String& key, const ulvo::Variant& defaultValue)
{
    const auto found = m_settings.find(key);
    return found == m_settings.end() ? defaultValue : found->second;
}

void Calibration::clearValueForKey(const ulvo::String& key)
{
    m_settings.erase(key);
    if (key == L"SYSTEM_CONSTANTS")
        rebuildSystemConstants();
}

Calibration::LogMapState& Calibration::logMapState(const LogMap& map)
{
    const auto existing = m_logMapStates.find(&map);
    if (existing != m_logMapStates.end())
        return existing->second;
    LogMapState state;
    const std::uint32_t cells = map.cellCount(this);
    const Map* target = map.targetMap();
    state.targetType = target ? target->valueType(this) : 0;
    state.targetSize = Var::sizeOf(state.targetType) & 0xF;
    if (state.targetSize < 2)
    {
        state.targetSize = 2;
        state.targetType = 130;
    }
    state.cells.assign(cells, {});
    state.targets.assign(std::size_t{cells} * state.targetSize, 0);
    state.modifiers.assign(cells, 0);
    state.states.assign(cells, 0);
    inheritOwnLogMapState(map, state);
    return m_logMapStates.emplace(&map, std::move(state)).first->second;
}

const LogMap* Calibration::ownLogMapFor(const LogMap& map, bool& equivalent) const
{
    equivalent = false;
    for (const auto& own : m_ownLogMaps)
        if (!map.uuid().empty() && own->uuid() == map.uuid())
        {
            equivalent = own->sameSettings(map);
            return own.get();
        }
    const LogMap* last = nullptr;
    for (const auto& own : m_ownLogMaps)
    {
        bool named = own->name() == map.name();
        for (std::uint32_t n = 0; n < map.oldNameCount() && !named; ++n)
            named = own->name() == map.oldName(n);
        if (!named)
            continue;
        if (own->sameSettings(map))
        {
            equivalent = true;
            return own.get();
        }
        last = own.get();
    }
    return last;
}

bool Calibration::sameLayout(const LogMap& a, const LogMap& b) const
{
    const Map* x = a.targetMap();
    const Map* y = b.targetMap();
    if (!x || !y)
        return x == y;
    for (std::uint32_t axis = 0; axis < 2; ++axis)
    {
        const MetaObject* p = x->axis(axis);
        const MetaObject* q = y->axis(axis);
        if (!p || !q || p->cellCount() != q->cellCount())
            return false;
    }
    return true;
}

void Calibration::inheritOwnLogMapState(const LogMap& map, LogMapState& state)
{
    bool equivalent = false;
    const LogMap* candidate = ownLogMapFor(map, equivalent);
    if (!candidate)
        return;
    const auto found = m_logMapStates.find(candidate);
    if (found == m_logMapStates.end())
        return;
    if (found->second.cells.size() == state.cells.size() && sameLayout(map, *candidate))
        state = found->second;
    if (equivalent)
        m_logMapStates.erase(found);
}

Calibration::LogMapState* Calibration::cellState(const LogMap& map, int i, int j, std::size_t& index)
{
    const Map* target = map.targetMap();
    if (!target || i < 0 || j < 0)
        return nullptr;
    const MetaObject* first = target->axis(0, this);
    const MetaObject* second = target->axis(1, this);
    const std::uint32_t rows = first ? first->cellCount(this) : 0;
    const std::uint32_t columns = second ? second->cellCount(this) : 0;
    if (static_cast<std::uint32_t>(i) >= rows || static_cast<std::uint32_t>(j) >= columns)
        return nullptr;
    index = static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(j);
    LogMapState& state = logMapState(map);
    return &state;
}

bool Calibration::getLogMapCell(const LogMap& map, int i, int j, std::int32_t& first, std::int32_t& second,
                                std::uint8_t* state)
{
    std::size_t index = 0;
    LogMapState* cells = cellState(map, i, j, index);
    if (!cells || index >= cells->cells.size())
        return false;
    first = static_cast<std::int32_t>(cells->cells[index].first);
    second = static_cast<std::int32_t>(cells->cells[index].second);
    if (state && index < cells->states.size())
        *state = cells->states[index];
    return true;
}

bool Calibration::getLogMapEntry(const LogMap& map, int i, int j, std::int32_t& first, std::int32_t& second,
                                 std::uint8_t& state)
{
    return getLogMapCell(map, i, j, first, second, &state);
}

bool Calibration::setLogMapEntry(const LogMap& map, int i, int j, std::int32_t first, std::int32_t second,
                                 std::uint8_t state)
{
    std::size_t index = 0;
    LogMapState* cells = cellState(map, i, j, index);
    if (!cells || index >= cells->cells.size() || index >= cells->states.size())
        return false;
    std::uint8_t& stored = cells->states[index];
    if (writeProtection() && (stored & kStateProtected) != 0)
        return false;
    LogMapCell& cell = cells->cells[index];
    const float before = asFloat(cell.first);
    const float after = asFloat(static_cast<std::uint32_t>(first));
    const bool firstChanged = std::isnan(before) || std::isnan(after) || before != after;
    const bool stateChanged = state != kKeepState && state != stored;
    cell.second = static_cast<std::uint32_t>(second);
    cell.first = static_cast<std::uint32_t>(first);
    if (state != kKeepState)
        stored = state;
    if (firstChanged || stateChanged)
        logMapCellChanged(&map, i, j);
    return true;
}

bool Calibration::getLogMapTarget(const LogMap& map, int i, int j, Var& target)
{
    std::size_t index = 0;
    LogMapState* cells = cellState(map, i, j, index);
    if (!cells || cells->targets.empty())
        return false;
    const std::size_t size = cells->targetSize;
    if ((index + 1) * size > cells->targets.size())
        return false;
    std::uint64_t value = 0;
    if (size == 1 || size == 2 || size == 3 || size == 4 || size == 8)
        for (std::size_t b = 0; b < size; ++b)
            value |= std::uint64_t{cells->targets[index * size + b]} << (8 * b);
    target = size == 1 || size == 2 || size == 3 || size == 4 || size == 8 ? Var(value, cells->targetType)
                                                                           : Var(0, 0);
    return true;
}

bool Calibration::setLogMapTarget(const LogMap& map, int i, int j, const Var& target)
{
    std::size_t index = 0;
    LogMapState* cells = cellState(map, i, j, index);
    if (!cells || cells->targets.empty())
        return false;
    const std::size_t size = cells->targetSize;
    if ((index + 1) * size > cells->targets.size())
        return false;
    const std::uint64_t payload = target.payload();
    for (std::size_t b = 0; b < std::min<std::size_t>(size, 8); ++b)
        cells->targets[index * size + b] = static_cast<std::uint8_t>(payload >> (8 * b));
    logMapCellChanged(&map, i, j);
    return true;
}

bool Calibration::getLogMapAux(const LogMap& map, int i, int j, std::int32_t& modifier)
{
    std::size_t index = 0;
    LogMapState* cells = cellState(map, i, j, index);
    if (!cells || index >= cells->modifiers.size())
        return false;
    modifier = cells->modifiers[index];
    return true;
}

bool Calibration::setLogMapAux(const LogMap& map, int i, int j, std::int32_t modifier)
{
    std::size_t index = 0;
    LogMapState* cells = cellState(map, i, j, index);
    if (!cells || index >= cells->modifiers.size())
        return false;
    cells->modifiers[index] = modifier;
    logMapCellChanged(&map, i, j);
    return true;
}

bool Calibration::computeChecksum(int region, std::uint32_t& value)
{
    return ulvocom::computeRegionChecksum(*this, region, value);
}

void Calibration::updateChecksums()
{
    ulvocom::updateChecksums(*this);
}

bool Calibration::checksumsValid()
{
    return ulvocom::checksumsValid(*this);
}

bool Calibration::copyFrom(ICalibration& source)
{
    const Ort* own = definition();
    const Ort* other = source.definition();
    if (!own || !other || own->name() != other->name() || own->versionText() != other->versionText())
        return false;
    if (own->regionCount() != other->regionCount())
        return false;
    for (std::uint32_t i = 0; i < own->regionCount(); ++i)
    {
        const Region& a = *own->regions()[i];
        const Region& b = *other->regions()[i];
        if (a.start().address != b.start().address || regionLength(a) != regionLength(b) ||
            a.start().page != b.start().page)
            return false;
    }
    for (std::uint32_t i = 0; i < regionCount(); ++i)
    {
        RegionBytes& region = m_bytes[i];
        if (region.data.empty())
            continue;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint8_t> states;
        if (!source.readBytes(m_table[i], bytes, states))
            continue;
        std::copy_n(bytes.begin(), std::min(bytes.size(), region.data.size()), region.data.begin());
        if (!region.states.empty())
            std::copy_n(states.begin(), std::min(states.size(), region.states.size()), region.states.begin());
    }
    // The copied bytes are new content: a cached hash would describe the old ones.
    m_contentHash.clear();
    bumpChangeCounter();
    return true;
}

bool Calibration::sameRegionData(const Calibration& other) const
{
    const Ort* own = definition();
    const Ort* theirs = other.definition();
    if (!own || !theirs || own->regionCount() != theirs->regionCount() ||
        regionCount() != other.regionCount())
        return false;
    for (std::uint32_t i = 0; i < regionCount(); ++i)
    {
        const std::uint32_t type = own->regions()[i]->memoryType();
        if (!isHeld(i) || type == 5 || type > 7)
            continue;
        if (m_bytes[i].data != other.m_bytes[i].data)
            return false;
    }
    return true;
}

CalibrationPtr Calibration::makeCalibration(ICalibration& source)
{
    if (Calibration* own = source.asCalibration())
        return own->clone();
    if (Calibration* held = source.calibrationData())
        return held->clone();
    const Ort* definition = source.definition();
    if (!definition)
        return {};
    const OrtPtr installed = loadOrt(definition->identity());
    CalibrationPtr made(new Calibration(installed));
    if (installed)
        installed->setCalibration(made.get());
    made->copyFrom(source);
    return made;
}

int Calibration::saveToFile(const ulvo::String& path, std::uint32_t)
{
    CalibrationMessages messages;
    return save(path, messages);
}

int Calibration::saveToBuffer(std::vector<std::uint8_t>& buffer, std::uint32_t)
{
    CalibrationMessages messages;
    return saveToBuffer(buffer, messages);
}

int Calibration::save(const ulvo::String& path, CalibrationMessages& messages)
{
    return saveCalibration(*this, path, messages);
}

int Calibration::saveToBuffer(std::vector<std::uint8_t>& bytes, CalibrationMessages& messages)
{
    return saveCalibrationToBuffer(*this, bytes, messages);
}

bool Calibration::saveEnciphered(const ulvo::String& path, const std::vector<std::uint8_t>& key,
                                 CalibrationMessages& messages)
{
    return ulvocom::saveEnciphered(*this, path, key, messages);
}

} // namespace ulvocom
