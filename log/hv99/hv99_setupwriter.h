#pragma once
// The HV99 setup binary: the flat file a display logger of the HV99 family reads instead of its
// setup document. The writer walks the display item (the first type-23 child of the root):
// buses, screens with their elements, and the objects they refer to gathered into four tables,
// then patches the links between records and appends the blob section. The file is written
// beside the target and renamed at the end, so a failure leaves nothing at the path.
#include "hv99_format.h"
#include "hv99_pointermap.h"

#include "ulvo_brindlesession.h"
#include "ulvo_filestream.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ryn
{

// False, writing nothing, without a display item or a screen. Throws what the steps throw
// (stream errors, "File position truncation.", code page table and cycle errors).
bool writeHv99Setup(const ulvo::String& path, Brindle5::Session& session);

// The uploading code's completion of a written file: its length at offset 11, then the setup
// document's image with its size, and a 0 byte when the length would be a multiple of 64.
void appendHv99Trailer(const ulvo::String& path, Brindle5::Session& session);

// The display logger's whole setup file: the display file, then the trailer. 0 when written, 14
// when the display file could not be written, 1 when completing it failed.
int writePx10SetupFile(Brindle5::Session& session, const ulvo::String& path);

class Hv99SetupWriter
{
public:
    explicit Hv99SetupWriter(Brindle5::Session& session);
    Hv99SetupWriter(const Hv99SetupWriter&) = delete;
    Hv99SetupWriter& operator=(const Hv99SetupWriter&) = delete;

    // False, before any file exists, when the display item has no screen.
    bool writeDisplayFile(BL5_Item display, const ulvo::String& path);

private:
    enum class Table
    {
        A,
        B,
        C,
        D,
    };

    struct ObjectTable
    {
        std::vector<BL5_Item> items;
        hv99::PointerMap<std::size_t> index;

        std::optional<std::size_t> find(BL5_Item item) const;
    };

    struct LinkTarget
    {
        std::optional<Table> table;
        std::size_t index = 0;
    };

    struct LinkPatch
    {
        std::uint64_t position = 0;
        std::optional<std::size_t> object;
        std::uint16_t word = 0x7FFF;
    };

    struct BlobPatch
    {
        std::uint64_t position = 0;
        std::uint32_t index = 0;
    };

    // A link item (type 112) with what the walk asks of it, read once.
    struct LinkInfo
    {
        BL5_Item item = nullptr;
        bool hasNumber = false;
        std::optional<std::uint16_t> number;
        std::optional<std::uint16_t> type;
        // The value that names the link: the name, else the other name, else none (0).
        std::uint16_t nameVid = 0;
        // The value that keys the reference: the first one other than the number.
        std::uint16_t keyVid = 0;
        bool resolved = false;
        BL5_Item target = nullptr;
    };

    // The bytes not yet written: appended piece by piece without filling the room first.
    class ImageBuffer
    {
    public:
        void append(const void* bytes, std::size_t count)
        {
            if (m_size + count > m_capacity)
                grow(m_size + count);
            if (count)
                std::memcpy(m_data.get() + m_size, bytes, count);
            m_size += count;
        }
        // Grows with zero bytes or shrinks.
        void resize(std::size_t size);
        void clear() { m_size = 0; }
        std::size_t size() const { return m_size; }
        std::uint8_t* data() { return m_data.get(); }
        // Room for `count` more bytes at the end, which commit then keeps.
        std::uint8_t* tail(std::size_t count)
        {
            if (m_size + count > m_capacity)
                grow(m_size + count);
            return m_data.get() + m_size;
        }
        void commit(std::size_t count) { m_size += count; }

    private:
        void grow(std::size_t needed);

        std::unique_ptr<std::uint8_t[]> m_data;
        std::size_t m_size = 0;
        std::size_t m_capacity = 0;
    };

    // How the plain value lists write colours and blob references.
    enum class Fields
    {
        Plain,
        ColoursAndBlobs,
    };

    // Output.
    std::uint64_t position() const;
    void put(const void* bytes, std::size_t size) { m_image.append(bytes, size); }
    void putU8(std::uint8_t value) { put(&value, 1); }
    void putU16(std::uint16_t value)
    {
        const std::uint8_t bytes[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
        put(bytes, 2);
    }
    void putU32(std::uint32_t value)
    {
        const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8),
                                       std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
        put(bytes, 4);
    }
    void putBigEndian16(std::uint16_t value)
    {
        const std::uint8_t bytes[2] = {std::uint8_t(value >> 8), std::uint8_t(value)};
        put(bytes, 2);
    }
    void patchU32(std::uint64_t at, std::uint32_t value);
    void patchU16(std::uint64_t at, std::uint16_t value);
    void beginRecord();
    void endRecord();
    void flushImage();

    // Fields.
    // The library's width kind of a value id, asked once per id.
    std::uint8_t vidKind(std::uint16_t vid) const;
    bool isVariableSize(std::uint16_t vid) const { return vidKind(vid) & kVidShort; }
    bool isLongVariableSize(std::uint16_t vid) const { return vidKind(vid) & kVidLong; }
    std::vector<std::uint8_t> storedBytes(BL5_Item item, std::uint16_t vid) const;
    // False, with `into` empty, for an absent value.
    bool readStored(BL5_Item item, std::uint16_t vid, std::vector<std::uint8_t>& into) const;
    // The stored bytes as readStored reads them, put straight into the image; false, putting
    // nothing, for an absent value.
    bool putStored(BL5_Item item, std::uint16_t vid);
    bool putShortTextInPlace(BL5_Item item, std::uint16_t vid);
    void writeEncoded(BL5_Item item, std::uint16_t vid);
    void writeValue(BL5_Item item, std::uint16_t vid);
    void writeValueIfPresent(BL5_Item item, std::uint16_t vid);
    void writeValues(BL5_Item item, bool all, std::initializer_list<std::uint16_t> except,
                     Fields fields = Fields::Plain);
    void writeColour(std::uint16_t vid, std::uint32_t colour);
    void writeColourValue(BL5_Item item, std::uint16_t vid);
    void writeLongIdentifier(BL5_Item item);
    void writeLinkName(BL5_Item link, std::uint16_t nameVid);
    void writeLinkPlaceholder();
    void writeLinkWord(std::uint16_t word);
    void writeChildCount(std::size_t count);
    void writeDefaultText();

    // The walk.
    void writeBusSection(BL5_Item display);
    void writeSection163(BL5_Item display);
    void writeScreen(BL5_Item screen);
    void writeElement(BL5_Item element);
    void writeScreenItems152(BL5_Item screen);
    void finish(BL5_Item display);

    // Objects and links.
    // The attached item the owner's reference `number` leads to, none when missing or detached.
    BL5_Item target(BL5_Item owner, std::uint16_t number);
    // The owner's link items in stored order, read once: the document does not change while
    // writing, and the records stay where they are until the writer goes.
    std::span<LinkInfo> linksOf(BL5_Item owner);
    std::span<LinkInfo> readLinks(BL5_Item owner);
    // The owner's first link item numbered `number`.
    LinkInfo* linkNumbered(BL5_Item owner, std::uint16_t number);
    BL5_Item resolveLink(BL5_Item owner, std::uint16_t number, const LinkInfo& link);
    void indexIdentifiers();
    ObjectTable& table(Table which);
    std::size_t registerObject(BL5_Item item, Table which);
    void registerLinkTarget(BL5_Item owner, std::uint16_t number, std::uint16_t declaredType);
    void resolveLastLink(BL5_Item referenced, bool placeholder);
    void registerSensorLinks();
    void registerChildLinks(BL5_Item sensor);
    std::uint16_t globalIndex(Table which, std::size_t index) const;
    std::uint16_t targetWord(std::size_t entry) const;
    std::optional<std::uint16_t> objectWord(BL5_Item item) const;

    // Object records.
    std::uint8_t busKindOf(BL5_Item item) const;
    void writeBusIdentifier(BL5_Item item, std::uint8_t bus);
    void writeBObjects();
    void writeCObjects();
    void writeDObjects();
    void writeSensorObjects();
    void writeSensor(BL5_Item definition, std::uint16_t type);
    void writeLinks(BL5_Item sensor);
    void writeBusReference(BL5_Item sensor);
    void writeIndexedLinks(BL5_Item sensor);
    void writePartLinks(BL5_Item sensor);
    void writeErrorStrings(BL5_Item sensor, BL5_Item definition);

    Brindle5::Session& m_session;
    std::unique_ptr<ulvo::TFileStream> m_out;
    // The records, patched in place, go to the file once they are complete; blobs follow.
    ImageBuffer m_image;
    std::uint64_t m_written = 0;
    std::optional<CodePageTable> m_codePage;
    std::vector<std::uint8_t> m_busKinds;
    ObjectTable m_a;
    ObjectTable m_b;
    ObjectTable m_c;
    ObjectTable m_d;
    std::vector<BL5_Item> m_registering;
    std::vector<LinkTarget> m_targets;
    std::size_t m_linkCounter = 0;
    std::vector<LinkPatch> m_linkPatches;
    std::vector<BlobPatch> m_blobPatches;
    std::vector<std::uint64_t> m_records;
    std::uint64_t m_objectCountAt = 0;
    std::string m_text;
    // Items by identifier, null for an identifier more than one item carries: references keyed
    // by a unique identifier resolve here instead of searching the document each time.
    struct IdentifiedItem
    {
        std::size_t hash = 0;
        BL5_Item item = nullptr;
        // Where its identifier lies in m_identifiers.
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    std::vector<IdentifiedItem> m_byIdentifier;
    // Open addressing over m_byIdentifier by hash: entry number + 1, 0 for an empty slot.
    std::vector<std::uint32_t> m_identifierSlots;
    const IdentifiedItem* findIdentified(std::size_t hash) const;
    std::string m_identifiers;
    bool m_indexed = false;
    hv99::PointerMap<std::span<LinkInfo>> m_links;
    // The link records, in blocks that never move.
    std::vector<std::unique_ptr<LinkInfo[]>> m_linkBlocks;
    std::size_t m_linkBlockUsed = 0;
    std::size_t m_linkBlockSize = 0;
    std::vector<std::uint8_t> m_value;
    static constexpr std::uint8_t kVidShort = 1;
    static constexpr std::uint8_t kVidLong = 2;
    static constexpr std::uint8_t kVidKnown = 4;
    struct VidKind
    {
        std::uint16_t vid = 0;
        std::uint8_t flags = 0;
    };
    mutable std::array<VidKind, 256> m_vidKinds{};
    std::vector<std::uint8_t> m_key;
};

} // namespace ryn
