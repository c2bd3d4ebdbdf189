#include "bl5_reader.h"

#include "bl5_format.h"
#include "bl5_vid.h"

#include <xxhash.h>

#include <algorithm>
#include <utility>

namespace bl5
{
namespace
{

struct ReaderFrame
{
    Item* item;
    std::uint64_t end;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> table;
    std::size_t group = 0;
    std::uint32_t done = 0;
};

class ImageReader
{
public:
    ImageReader(ImageInput& input, ReadTree& tree, bool streamed)
        : m_input(input), m_tree(tree), m_streamed(streamed)
    {
    }

    int run();

private:
    Item* newNode(Item* parent, std::uint16_t tid);
    bool readU16(std::uint64_t end, std::uint16_t& value);
    int readBody(ReaderFrame& frame);
    int readValue(ReaderFrame& frame, std::uint16_t vid, std::uint32_t& pending, bool& hasPending);
    int readChild(ReaderFrame& frame, std::vector<ReaderFrame>& stack);
    int checkTrailer();
    int checkTrailerLength(std::uint64_t rest) const;
    int checkWholeTrailer(std::uint64_t imageEnd, std::uint64_t imageHash);
    int checkPayloadTrailer();

    ImageInput& m_input;
    ReadTree& m_tree;
    bool m_streamed;
    // The items of every data value in image order, as the trailer lists their hashes (an item
    // holds one at most; its values may still move while the item is read).
    std::vector<Item*> m_data;
};

Item* ImageReader::newNode(Item* parent, std::uint16_t tid)
{
    m_tree.nodes.push_back(std::make_unique<Item>());
    Item* item = m_tree.nodes.back().get();
    item->parent = parent;
    item->tid = tid;
    return item;
}

bool ImageReader::readU16(std::uint64_t end, std::uint16_t& value)
{
    unsigned char bytes[2];
    if (end - m_input.position() < 2 || !m_input.read(bytes, 2))
        return false;
    value = getU16(bytes);
    return true;
}

int ImageReader::readValue(ReaderFrame& frame, std::uint16_t vid, std::uint32_t& pending, bool& hasPending)
{
    const int type = Brindle5::valueTypeOf(vid);
    if (type == Brindle5::TypeUnknown)
        return BL5_ERR_UNKNOWN_VID;
    if (frame.item->findValue(vid))
        return BL5_ERR_CORRUPT;
    const std::uint64_t room = frame.end - m_input.position();
    std::uint64_t length = Brindle5::fixedWidthOfType(type);
    int pastEnd = BL5_ERR_SIZE_PAST_END;
    if (type == Brindle5::TypeNarrowText || type == Brindle5::TypeWideText)
    {
        const std::size_t prefix = type == Brindle5::TypeNarrowText ? 1 : 2;
        unsigned char bytes[2] = {0, 0};
        if (room < prefix || !m_input.read(bytes, prefix))
            return BL5_ERR_TEXT_PAST_RECORD;
        length = prefix == 1 ? bytes[0] : getU16(bytes);
        pastEnd = BL5_ERR_TEXT_PAST_RECORD;
    }
    else if (type == Brindle5::TypeData)
    {
        if (!hasPending)
            return BL5_ERR_DATA_LENGTH;
        length = pending;
    }
    if (length > frame.end - m_input.position())
        return pastEnd;
    Value value;
    value.vid = vid;
    if (type == Brindle5::TypeData && m_streamed && m_input.isFile())
    {
        value.disk = std::make_unique<DiskExtent>(
            DiskExtent{m_input.file(), m_input.position(), static_cast<std::uint32_t>(length), nullptr});
        if (!m_input.skip(length))
            return BL5_ERR_SIZE_PAST_END;
    }
    else
    {
        value.bytes.resize(static_cast<std::size_t>(length));
        const bool read = type == Brindle5::TypeData
                              ? m_input.readPayload(value.bytes.data(), value.bytes.size())
                              : m_input.read(value.bytes.data(), value.bytes.size());
        if (!read)
            return BL5_ERR_IO;
    }
    if (vid == Brindle5::VID_DATA_SIZE)
    {
        pending = getU32(reinterpret_cast<const unsigned char*>(value.bytes.data()));
        hasPending = true;
    }
    frame.item->putValue(std::move(value));
    if (type == Brindle5::TypeData)
        m_data.push_back(frame.item);
    return BL5_OK;
}

int ImageReader::readBody(ReaderFrame& frame)
{
    std::uint32_t pending = 0;
    bool hasPending = false;
    for (;;)
    {
        std::uint16_t id = 0;
        if (!readU16(frame.end, id))
            return BL5_ERR_SIZE_PAST_END;
        if (id == 0)
            return BL5_OK;
        if (Brindle5::isItemTypeId(id) && frame.item->values.empty())
        {
            std::uint16_t count = 0;
            if (!readU16(frame.end, count))
                return BL5_ERR_SIZE_PAST_END;
            const bool repeated = std::any_of(frame.table.begin(), frame.table.end(),
                                              [id](const auto& entry) { return entry.first == id; });
            if (count == 0 || repeated)
                return BL5_ERR_GROUP_COUNT;
            frame.table.emplace_back(id, count);
            continue;
        }
        const int result = readValue(frame, id, pending, hasPending);
        if (result != BL5_OK)
            return result;
    }
}

int ImageReader::readChild(ReaderFrame& frame, std::vector<ReaderFrame>& stack)
{
    const auto [tid, count] = frame.table[frame.group];
    if (m_input.position() >= frame.end)
        return BL5_ERR_GROUP_COUNT;
    unsigned char bytes[4];
    if (frame.end - m_input.position() < 4 || !m_input.read(bytes, 4))
        return BL5_ERR_SIZE_PAST_END;
    const std::uint64_t childEnd = m_input.position() + getU32(bytes);
    if (childEnd > frame.end)
        return BL5_ERR_SIZE_PAST_END;
    if (stack.size() >= MaxDepth)
        return BL5_ERR_TOO_DEEP;
    Item* child = newNode(frame.item, tid);
    Group* group = frame.item->groupFor(tid);
    child->group = group;
    child->index = static_cast<std::uint32_t>(group->items.size());
    group->items.push_back(child);
    if (++frame.done == count)
    {
        ++frame.group;
        frame.done = 0;
    }
    ReaderFrame next{child, childEnd, {}};
    const int result = readBody(next);
    if (result == BL5_OK)
        stack.push_back(std::move(next));
    return result;
}

// A trailer that stops before its own length is a file cut short; one that goes on is damaged.
int ImageReader::checkTrailerLength(std::uint64_t rest) const
{
    const std::uint64_t left = m_input.size() - m_input.position();
    if (left < rest)
        return BL5_ERR_TRUNCATED;
    return left == rest ? BL5_OK : BL5_ERR_BAD_TRAILER;
}

int ImageReader::checkTrailer()
{
    const std::uint64_t imageEnd = m_input.position();
    if (imageEnd == m_input.size())
        return BL5_OK;
    const std::uint64_t imageHash = m_input.structureHash();
    unsigned char head[8];
    const auto present =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_input.size() - imageEnd, sizeof head));
    if (!m_input.read(head, present) ||
        std::memcmp(head, TrailerTag, std::min(present, sizeof TrailerTag)) != 0)
        return BL5_ERR_BAD_TRAILER;
    if (present < sizeof head)
        return BL5_ERR_TRUNCATED;
    switch (getU32(head + 4))
    {
    case WholeTrailerVersion:
        return checkWholeTrailer(imageEnd, imageHash);
    case PayloadTrailerVersion:
        return checkPayloadTrailer();
    default:
        return BL5_ERR_BAD_TRAILER;
    }
}

// A file of an earlier save: the structure now; the whole image, payloads included, before the
// first payload is read (at once from memory).
int ImageReader::checkWholeTrailer(std::uint64_t imageEnd, std::uint64_t imageHash)
{
    unsigned char hashes[16];
    if (const int length = checkTrailerLength(sizeof hashes); length != BL5_OK)
        return length;
    if (!m_input.read(hashes, sizeof hashes) || getU64(hashes + 8) != imageHash)
        return BL5_ERR_BAD_TRAILER;
    const std::uint64_t full = getU64(hashes);
    if (!m_input.isFile())
        return XXH64(m_input.memoryAt(0), static_cast<std::size_t>(imageEnd), 0) == full
                   ? BL5_OK
                   : BL5_ERR_BAD_TRAILER;
    const auto whole = std::make_shared<const ExtentCheck>(0, imageEnd, full);
    for (Item* item : m_data)
        if (Value& value = *item->findValue(Brindle5::VID_DATA); value.onDisk())
            value.disk->check = whole;
    return BL5_OK;
}

int ImageReader::checkPayloadTrailer()
{
    unsigned char bytes[8];
    if (m_input.size() - m_input.position() < 8)
        return BL5_ERR_TRUNCATED;
    if (!m_input.read(bytes, 8) || getU32(bytes + 4) != 0)
        return BL5_ERR_BAD_TRAILER;
    const std::uint64_t count = getU32(bytes);
    if (count != m_data.size())
        return BL5_ERR_BAD_TRAILER;
    if (const int length = checkTrailerLength(8 * count + 8); length != BL5_OK)
        return length;
    std::vector<std::uint64_t> hashes(static_cast<std::size_t>(count));
    for (std::uint64_t& hash : hashes)
    {
        if (!m_input.read(bytes, 8))
            return BL5_ERR_IO;
        hash = getU64(bytes);
    }
    const std::uint64_t structure = m_input.structureHash();
    if (!m_input.read(bytes, 8) || getU64(bytes) != structure)
        return BL5_ERR_BAD_TRAILER;
    for (std::size_t i = 0; i < m_data.size(); ++i)
    {
        Value& value = *m_data[i]->findValue(Brindle5::VID_DATA);
        if (value.onDisk())
            value.disk->check =
                std::make_shared<const ExtentCheck>(value.disk->offset, value.disk->size, hashes[i]);
        else if (XXH64(value.bytes.data(), value.bytes.size(), 0) != hashes[i])
            return BL5_ERR_BAD_TRAILER;
    }
    return BL5_OK;
}

int ImageReader::run()
{
    if (m_input.size() == 0)
        return BL5_ERR_TRUNCATED;
    unsigned char header[HeaderSize];
    const std::size_t available =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_input.size(), HeaderSize));
    if (!m_input.read(header, available))
        return BL5_ERR_IO;
    if (std::memcmp(header, ImageMagic, std::min(available, MagicSize)) != 0)
        return BL5_ERR_BAD_MAGIC;
    if (available < HeaderSize)
        return BL5_ERR_TRUNCATED;
    const std::uint64_t rootEnd = HeaderSize + static_cast<std::uint64_t>(getU32(header + MagicSize));
    if (rootEnd > m_input.size())
        return BL5_ERR_SIZE_PAST_END;
    m_tree.root = newNode(nullptr, 0);
    std::vector<ReaderFrame> stack;
    stack.push_back({m_tree.root, rootEnd, {}});
    int result = readBody(stack.back());
    while (result == BL5_OK && !stack.empty())
    {
        ReaderFrame& frame = stack.back();
        if (frame.group < frame.table.size())
            result = readChild(frame, stack);
        else if (m_input.position() != frame.end)
            result = BL5_ERR_GROUP_COUNT;
        else
            stack.pop_back();
    }
    return result == BL5_OK ? checkTrailer() : result;
}

} // namespace

int readImage(ImageInput& input, ReadTree& tree, bool streamed)
{
    ImageReader reader(input, tree, streamed);
    const int result = reader.run();
    if (result != BL5_OK)
    {
        tree.nodes.clear();
        tree.root = nullptr;
    }
    return result;
}

} // namespace bl5
