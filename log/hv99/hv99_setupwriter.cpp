#include "hv99_setupwriter.h"

#include "hv99_items.h"

#include "ulvo_brindleerror.h"
#include "ulvo_win32file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidDisplay = 23;
constexpr std::uint16_t kTidBus = 143;
constexpr std::uint16_t kTid163 = 163;
constexpr std::uint16_t kTidScreen = 105;
constexpr std::uint16_t kTidElement = 109;
constexpr std::uint16_t kTidPart = 110;
constexpr std::uint16_t kTidScreenItem = 152;
constexpr std::uint16_t kTidBlob = 199;
constexpr std::uint16_t kTidCodePage = 258;
constexpr std::uint16_t kTidSensorObject = 107;
constexpr std::uint16_t kTidTableB = 100;
constexpr std::uint16_t kTidTableC = 123;
constexpr std::uint16_t kVidBusKind = 1091;
constexpr std::uint16_t kVidOrder = 1054;
constexpr std::uint16_t kVidPartFlag = 1014;
constexpr std::uint16_t kVidElementFirst = 1019;
constexpr std::uint16_t kVidBlobReference = 10012;
constexpr std::uint16_t kVidData = 1063;
constexpr std::uint16_t kTagChildCount = 1041;
constexpr std::uint16_t kTagLinkName = 1039;
constexpr std::uint16_t kTagLink = 8000;
constexpr char kHv99Magic[] = "HV99 v3.00 file\x1a";
constexpr std::size_t kHv99WriteChunk = 1u << 20;

std::uint32_t hv99Position32(std::uint64_t position)
{
    if (position > 0xFFFFFFFFu)
        throw std::domain_error("File position truncation.");
    return static_cast<std::uint32_t>(position);
}

ulvo::String hv99PartialPath(const ulvo::String& target)
{
    std::random_device device;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".~part-%08x", static_cast<unsigned>(device()));
    return target + ulvo::String(suffix);
}

} // namespace

bool writeHv99Setup(const ulvo::String& path, Brindle5::Session& session)
{
    BL5_Item display = BL5_getItem(BL5_getRoot(session.handle()), kTidDisplay, 0);
    if (!display)
        return false;
    Hv99SetupWriter writer(session);
    return writer.writeDisplayFile(display, path);
}

void appendHv99Trailer(const ulvo::String& path, Brindle5::Session& session)
{
    const std::vector<std::uint8_t> image = Brindle5::saveToMemory(session.handle());
    ulvo::TFileStream file(path, ulvo::Win32File::kRead | ulvo::Win32File::kWrite);
    const std::uint32_t length = hv99Position32(static_cast<std::uint64_t>(file.size()));
    const auto putLe32 = [&file](std::uint32_t value)
    {
        const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8),
                                       std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
        file.write(bytes, 4);
    };
    file.seek(11, 0);
    putLe32(length);
    file.seek(0, 2);
    putLe32(hv99Position32(image.size()));
    file.write(image.data(), static_cast<std::int64_t>(image.size()));
    if (file.position() % 64 == 0)
    {
        const std::uint8_t zero = 0;
        file.write(&zero, 1);
    }
    file.flush();
    file.close();
}

int writePx10SetupFile(Brindle5::Session& session, const ulvo::String& path)
{
    try
    {
        if (!writeHv99Setup(path, session))
            return 14;
        appendHv99Trailer(path, session);
        return 0;
    }
    catch (const std::exception&)
    {
        return 1;
    }
}

Hv99SetupWriter::Hv99SetupWriter(Brindle5::Session& session) : m_session(session) {}

std::optional<std::size_t> Hv99SetupWriter::ObjectTable::find(BL5_Item item) const
{
    const std::size_t* found = index.find(item);
    return found ? std::optional<std::size_t>(*found) : std::nullopt;
}

bool Hv99SetupWriter::writeDisplayFile(BL5_Item display, const ulvo::String& path)
{
    if (BL5_Item table = BL5_getItem(display, kTidCodePage, 0); table && !BL5_isItemDetached(table))
    {
        // A table that cannot be read whole is refused rather than leaving texts unmapped.
        const std::uint32_t stored = BL5_getValueSize(table, kVidData);
        const std::vector<std::uint8_t> blob = storedBytes(table, kVidData);
        if (blob.size() != stored)
            throw std::runtime_error("read error");
        if (!blob.empty())
            m_codePage = readCodePageTable(blob);
    }
    const int screens = BL5_getItemCount(display, kTidScreen);
    if (screens == 0)
        return false;
    for (BL5_Item bus : hv99::childrenOf(display, kTidBus))
    {
        const std::uint8_t kind = hv99::valueOf<std::uint8_t>(bus, kVidBusKind).value_or(0);
        m_busKinds.push_back(kind == 0 ? 3 : kind);
    }
    if (m_busKinds.empty())
        m_busKinds.push_back(3);
    const ulvo::String partial = hv99PartialPath(path);
    const std::string partialName(partial.utf8_str());
    try
    {
        m_out = std::make_unique<ulvo::TFileStream>(
            partial, ulvo::Win32File::kRead | ulvo::Win32File::kWrite | ulvo::Win32File::kCreate);
        put(kHv99Magic, 16);
        beginRecord();
        putU16(kTidBus);
        putU16(static_cast<std::uint16_t>(m_busKinds.size()));
        if (const int count = BL5_getItemCount(display, kTid163); count != 0)
        {
            putU16(kTid163);
            putU16(static_cast<std::uint16_t>(count));
        }
        putU16(kTidScreen);
        putU16(static_cast<std::uint16_t>(screens));
        putU16(kTidSensorObject);
        m_objectCountAt = position();
        putU16(0);
        putU16(0);
        writeBusSection(display);
        writeSection163(display);
        for (BL5_Item screen : hv99::childrenOf(display, kTidScreen))
            writeScreen(screen);
        registerSensorLinks();
        writeBObjects();
        writeCObjects();
        writeDObjects();
        writeSensorObjects();
        finish(display);
        m_out.reset();
        std::filesystem::rename(partialName, std::string(path.utf8_str()));
    }
    catch (...)
    {
        m_out.reset();
        std::error_code ignored;
        std::filesystem::remove(partialName, ignored);
        throw;
    }
    return true;
}

void Hv99SetupWriter::ImageBuffer::grow(std::size_t needed)
{
    // Pages of the room are only taken once written: a large first step saves copying the
    // records of a big setup as they grow.
    const std::size_t capacity = std::max({needed, m_capacity * 2, std::size_t{1} << 20});
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[capacity]);
    if (m_size)
        std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

void Hv99SetupWriter::ImageBuffer::resize(std::size_t size)
{
    if (size > m_size)
    {
        if (size > m_capacity)
            grow(size);
        std::memset(m_data.get() + m_size, 0, size - m_size);
    }
    m_size = size;
}

std::uint64_t Hv99SetupWriter::position() const
{
    return m_written + m_image.size();
}

void Hv99SetupWriter::patchU32(std::uint64_t at, std::uint32_t value)
{
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    std::copy_n(bytes, 4, m_image.data() + hv99Position32(at));
}

void Hv99SetupWriter::patchU16(std::uint64_t at, std::uint16_t value)
{
    const std::uint8_t bytes[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    std::copy_n(bytes, 2, m_image.data() + hv99Position32(at));
}

void Hv99SetupWriter::beginRecord()
{
    m_records.push_back(position());
    putU32(0);
}

void Hv99SetupWriter::endRecord()
{
    const std::uint64_t start = m_records.back();
    m_records.pop_back();
    patchU32(start, hv99Position32(position() - start - 4));
}

std::uint8_t Hv99SetupWriter::vidKind(std::uint16_t vid) const
{
    VidKind& entry = m_vidKinds[vid % m_vidKinds.size()];
    if (!(entry.flags & kVidKnown) || entry.vid != vid)
    {
        entry.vid = vid;
        entry.flags = static_cast<std::uint8_t>(kVidKnown | (BL5_isVariableSize(vid) ? kVidShort : 0) |
                                                (BL5_isLongVariableSize(vid) ? kVidLong : 0));
    }
    return entry.flags;
}

std::vector<std::uint8_t> Hv99SetupWriter::storedBytes(BL5_Item item, std::uint16_t vid) const
{
    std::vector<std::uint8_t> bytes;
    readStored(item, vid, bytes);
    return bytes;
}

// Values other than long texts and blobs are small: one call reads them.
constexpr std::uint32_t kHv99SmallValue = 512;

bool Hv99SetupWriter::putStored(BL5_Item item, std::uint16_t vid)
{
    if (!item)
        return false;
    if (!isLongVariableSize(vid))
        if (const int read = BL5_getValue(item, vid, m_image.tail(kHv99SmallValue), kHv99SmallValue);
            read > 0)
        {
            m_image.commit(static_cast<std::size_t>(read));
            return true;
        }
    const std::uint32_t size = BL5_getValueSize(item, vid);
    // A value that reads short is taken as absent.
    if (size == 0 || BL5_getValue(item, vid, m_image.tail(size), size) != static_cast<int>(size))
        return false;
    m_image.commit(size);
    return true;
}

bool Hv99SetupWriter::readStored(BL5_Item item, std::uint16_t vid, std::vector<std::uint8_t>& into) const
{
    constexpr std::uint32_t kSmallValue = kHv99SmallValue;
    if (item && !isLongVariableSize(vid))
    {
        std::uint8_t small[kSmallValue];
        if (const int read = BL5_getValue(item, vid, small, kSmallValue); read > 0)
        {
            into.assign(small, small + read);
            return true;
        }
    }
    const std::uint32_t size = item ? BL5_getValueSize(item, vid) : 0;
    into.resize(size);
    // A value that reads short is taken as absent.
    if (size && BL5_getValue(item, vid, into.data(), size) != static_cast<int>(size))
        into.clear();
    return !into.empty();
}

void Hv99SetupWriter::writeEncoded(BL5_Item item, std::uint16_t vid)
{
    const bool shortLength = isVariableSize(vid);
    const bool longLength = isLongVariableSize(vid) && vid != 4000 && vid != 4001;
    if (vid == kVidData || vid == 2006 || vid == 2009 || !(shortLength || longLength))
    {
        putStored(item, vid);
        return;
    }
    if (shortLength && !longLength && !m_codePage && putShortTextInPlace(item, vid))
        return;
    const bool present = readStored(item, vid, m_value);
    const std::uint8_t* bytes = m_value.data();
    std::size_t size = m_value.size();
    if ((present || m_codePage) &&
        convertHv99Text(m_codePage ? &*m_codePage : nullptr, std::span<const std::uint8_t>(m_value), m_text))
    {
        bytes = reinterpret_cast<const std::uint8_t*>(m_text.data());
        size = m_text.size();
    }
    if (shortLength)
        putU8(static_cast<std::uint8_t>(size));
    else
        putU16(static_cast<std::uint16_t>(size));
    put(bytes, size);
}

// Without a code page table, a stored text is written as it is, or (marked UTF-8) converted; a
// short one that is plain ASCII converts to its own bytes up to its 0, so both are cut in place.
bool Hv99SetupWriter::putShortTextInPlace(BL5_Item item, std::uint16_t vid)
{
    if (!item)
        return false;
    std::uint8_t* const at = m_image.tail(1 + kHv99SmallValue);
    const int read = BL5_getValue(item, vid, at + 1, kHv99SmallValue);
    if (read <= 0)
        return false;
    const std::span<const std::uint8_t> stored(at + 1, static_cast<std::size_t>(read));
    const auto zero = std::find(stored.begin(), stored.end(), std::uint8_t{0});
    const auto n = static_cast<std::size_t>(zero - stored.begin());
    std::size_t size = stored.size();
    if (n + 1 < stored.size() && stored[n + 1] == 3)
    {
        if (!std::all_of(stored.begin(), zero, [](std::uint8_t c) { return c < 0x80; }))
            return false;
        size = n + 1;
    }
    at[0] = static_cast<std::uint8_t>(size);
    m_image.commit(1 + size);
    return true;
}

void Hv99SetupWriter::writeValue(BL5_Item item, std::uint16_t vid)
{
    putU16(vid);
    writeEncoded(item, vid);
}

void Hv99SetupWriter::writeValueIfPresent(BL5_Item item, std::uint16_t vid)
{
    if (hv99::hasValue(item, vid))
        writeValue(item, vid);
}

void Hv99SetupWriter::writeValues(BL5_Item item, bool all, std::initializer_list<std::uint16_t> except,
                                  Fields fields)
{
    for (std::uint16_t vid : hv99::valueIdsOf(item))
    {
        if ((!all && isLongVariableSize(vid)) || std::find(except.begin(), except.end(), vid) != except.end())
            continue;
        if (fields == Fields::ColoursAndBlobs && hv99ColourTag(vid) != 0)
            writeColourValue(item, vid);
        else if (fields == Fields::ColoursAndBlobs && vid == kVidBlobReference)
        {
            putU16(vid);
            const std::uint32_t index = hv99::valueOf<std::uint32_t>(item, vid).value_or(0);
            m_blobPatches.push_back({position(), index});
            putU32(index);
        }
        else
            writeValue(item, vid);
    }
}

void Hv99SetupWriter::writeColour(std::uint16_t vid, std::uint32_t colour)
{
    putU16(hv99ColourTag(vid));
    putU16(hv99Rgb565(colour));
}

void Hv99SetupWriter::writeColourValue(BL5_Item item, std::uint16_t vid)
{
    writeColour(vid, hv99::valueOf<std::uint32_t>(item, vid).value_or(0));
}

void Hv99SetupWriter::writeLongIdentifier(BL5_Item item)
{
    const std::uint32_t value = hv99::valueOf<std::uint32_t>(item, 1144).value_or(0);
    putU16(1143);
    const std::uint8_t bytes[4] = {std::uint8_t(value >> 8), std::uint8_t(value), std::uint8_t(value >> 24),
                                   std::uint8_t(value >> 16)};
    put(bytes, 4);
}

void Hv99SetupWriter::writeLinkName(BL5_Item link, std::uint16_t nameVid)
{
    putU16(kTagLinkName);
    writeEncoded(link, nameVid);
}

void Hv99SetupWriter::writeLinkPlaceholder()
{
    putU16(kTagLink);
    m_linkPatches.push_back({position(), std::nullopt, 0x7FFF});
    putU16(kTagLink);
}

void Hv99SetupWriter::writeLinkWord(std::uint16_t word)
{
    putU16(kTagLink);
    putU16(word);
}

void Hv99SetupWriter::writeChildCount(std::size_t count)
{
    putU16(kTagChildCount);
    putU16(static_cast<std::uint16_t>(count));
}

void Hv99SetupWriter::writeDefaultText()
{
    putU16(1016);
    const std::uint8_t text[3] = {2, '#', 0};
    put(text, 3);
}

void Hv99SetupWriter::writeBusSection(BL5_Item display)
{
    const std::vector<BL5_Item> buses = hv99::childrenOf(display, kTidBus);
    for (std::size_t i = 0; i < m_busKinds.size(); ++i)
    {
        if (i < buses.size())
        {
            beginRecord();
            writeValues(buses[i], true, {});
            putU16(0);
            endRecord();
            continue;
        }
        putU32(5);
        putU16(kVidBusKind);
        putU8(m_busKinds[i]);
        putU16(0);
    }
}

void Hv99SetupWriter::writeSection163(BL5_Item display)
{
    for (BL5_Item item : hv99::childrenOf(display, kTid163))
    {
        beginRecord();
        writeValueIfPresent(item, hv99::kVidName);
        putU16(0);
        endRecord();
    }
}

void Hv99SetupWriter::writeScreen(BL5_Item screen)
{
    beginRecord();
    putU16(kTidElement);
    putU16(static_cast<std::uint16_t>(BL5_getItemCount(screen, kTidElement)));
    putU16(kTidScreenItem);
    putU16(static_cast<std::uint16_t>(BL5_getItemCount(screen, kTidScreenItem)));
    for (std::uint16_t vid : hv99::valueIdsOf(screen))
        if (hv99ColourTag(vid) != 0)
            writeColourValue(screen, vid);
        else
            writeValue(screen, vid);
    putU16(0);
    for (BL5_Item element : hv99::childrenOf(screen, kTidElement))
        writeElement(element);
    writeScreenItems152(screen);
    endRecord();
}

void Hv99SetupWriter::writeElement(BL5_Item element)
{
    beginRecord();
    writeValueIfPresent(element, kVidElementFirst);
    const std::uint8_t k = hv99::valueOf<std::uint8_t>(element, kVidPartFlag).value_or(0);
    writeValues(element, false, {hv99::kVidName, kVidPartFlag, kVidElementFirst}, Fields::ColoursAndBlobs);
    const std::vector<BL5_Item> parts = hv99::childrenOf(element, kTidPart);
    if (!parts.empty())
        writeChildCount(parts.size());
    for (std::size_t j = 1; j <= parts.size(); ++j)
    {
        BL5_Item part = parts[j - 1];
        writeValues(part, false, {hv99::kVidName}, Fields::ColoursAndBlobs);
        const std::span<const LinkInfo> partLinks = linksOf(part);
        if (partLinks.empty())
            continue;
        const bool named = partLinks.front().nameVid == hv99::kVidName;
        if (named)
        {
            writeLinkName(partLinks.front().item, hv99::kVidName);
            writeLinkPlaceholder();
            putU16(hv99::kVidLinkNumber);
            putU16(static_cast<std::uint16_t>(j));
            putU16(kVidPartFlag);
            putU8(k);
        }
        if (BL5_Item to = target(part, 1))
            resolveLastLink(to, named);
    }
    hv99::SmallList<const LinkInfo*> links;
    for (const LinkInfo& link : linksOf(element))
        if (link.hasNumber)
            links.push_back(&link);
    hv99::stableSort(links.begin(), links.end(),
                     [](const LinkInfo* a, const LinkInfo* b) { return a->number < b->number; });
    for (const LinkInfo* link : links)
    {
        const std::uint16_t number = link->number.value_or(0);
        const std::uint16_t nameVid = link->nameVid;
        if (nameVid)
        {
            writeLinkName(link->item, nameVid);
            writeLinkPlaceholder();
            putU16(hv99::kVidLinkNumber);
            putU16(number);
            putU16(kVidPartFlag);
            putU8(k);
        }
        if (BL5_Item to = target(element, number))
            resolveLastLink(to, nameVid != 0);
    }
    putU16(0);
    endRecord();
}

void Hv99SetupWriter::writeScreenItems152(BL5_Item screen)
{
    std::vector<std::pair<std::uint16_t, BL5_Item>> items;
    const std::vector<BL5_Item> children = hv99::childrenOf(screen, kTidScreenItem);
    for (std::size_t i = 0; i < children.size(); ++i)
        items.emplace_back(
            hv99::valueOf<std::uint16_t>(children[i], kVidOrder).value_or(static_cast<std::uint16_t>(i)),
            children[i]);
    hv99::stableSort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, item] : items)
    {
        beginRecord();
        if (const std::span<const LinkInfo> links = linksOf(item); !links.empty())
        {
            const bool named = links.front().nameVid == hv99::kVidName;
            if (named)
            {
                writeLinkName(links.front().item, hv99::kVidName);
                writeLinkPlaceholder();
                putU16(hv99::kVidLinkNumber);
                putU16(links.front().number.value_or(0));
            }
            if (BL5_Item to = target(item, 66))
                resolveLastLink(to, named);
        }
        writeValues(item, false, {hv99::kVidName});
        putU16(0);
        endRecord();
    }
}

void Hv99SetupWriter::finish(BL5_Item display)
{
    endRecord();
    patchU16(m_objectCountAt, static_cast<std::uint16_t>(m_a.items.size() + m_b.items.size() +
                                                         m_c.items.size() + m_d.items.size()));
    for (const LinkPatch& patch : m_linkPatches)
        patchU16(patch.position, patch.object ? globalIndex(Table::A, *patch.object) : patch.word);
    // The blobs follow the records, each at a multiple of 4: their offsets are known before
    // anything is written, so the records go to the file patched and in one piece.
    const std::vector<BL5_Item> blobs = hv99::childrenOf(display, kTidBlob);
    std::vector<std::uint64_t> offsets;
    std::uint64_t end = position();
    for (BL5_Item blob : blobs)
    {
        end = (end + 3) / 4 * 4;
        offsets.push_back(end);
        end += BL5_getValueSize(blob, kVidData);
    }
    for (const BlobPatch& patch : m_blobPatches)
        if (patch.index < offsets.size())
            patchU32(patch.position, hv99Position32(offsets[patch.index]));
    for (std::size_t i = 0; i < blobs.size(); ++i)
    {
        m_image.resize(static_cast<std::size_t>(offsets[i] - m_written));
        const std::vector<std::uint8_t> bytes = storedBytes(blobs[i], kVidData);
        put(bytes.data(), bytes.size());
        if (m_image.size() >= kHv99WriteChunk || i + 1 == blobs.size())
            flushImage();
    }
    flushImage();
    m_out->close();
}

void Hv99SetupWriter::flushImage()
{
    hv99Position32(m_written + m_image.size());
    m_out->write(m_image.data(), static_cast<std::int64_t>(m_image.size()));
    m_written += m_image.size();
    m_image.clear();
}

} // namespace ryn
