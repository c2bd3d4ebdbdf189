/*
 * Writes an item tree as one byte image: magic, then the records of the items in pre-order. A
 * record is a 32-bit size, a type id and count for each group, the values, a zero id, and then the
 * children's records. measureImage must run first on the unchanged tree, because it fills the
 * recordSize that writeImage puts at the head of each record. Data payloads come from memory or
 * from an extent on disk and are hashed while being copied when a hash is needed, or are handed to
 * LaterCopies.
 */
#include "bl5_writer.h"

#include "bl5_format.h"
#include "bl5_latercopy.h"
#include "bl5_values.h"
#include "bl5_vid.h"

#include <xxhash.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace bl5
{
namespace
{

// Bytes a value takes in the image after its id.
std::uint64_t encodedValueSize(const Value& value)
{
    // The length in front counts the stored bytes: three ASCII letters store 4 bytes and take 1 +
    // 4 = 5 here.
    switch (Brindle5::valueTypeOf(value.vid))
    {
    case Brindle5::TypeNarrowText:
        return 1 + value.size();
    case Brindle5::TypeWideText:
        return 2 + value.size();
    default:
        return value.size();
    }
}

// The length of the data is written once and holds the data's size: in its own place when that
// comes before the data (as read), else right before the data.
bool lengthInItsPlace(const Item& item, const Value& data)
{
    // Compares addresses, so `data` must be the element of item.values itself, not a copy.
    const Value* length = item.findValue(Brindle5::VID_DATA_SIZE);
    return length && length < &data;
}

std::uint64_t contentSize(const Item& item)
{
    // The record's own 4 size bytes are left out; the parent adds them as 4 + recordSize. The
    // children's sizes must be set already. A bare child gives 2, and a parent holding just that
    // child gives 4 + 2 + 4 + 2 = 12.
    std::uint64_t size = 4 * item.order.size() + 2;
    for (const Value& value : item.values)
        size += 2 + encodedValueSize(value);
    // writeValue writes a length even when the item has no such value: 2 bytes of id and 4 of
    // length.
    if (item.findValue(Brindle5::VID_DATA) && !item.findValue(Brindle5::VID_DATA_SIZE))
        size += 6;
    for (const Group* group : item.order)
        for (const Item* child : group->items)
            size += 4 + child->recordSize;
    return size;
}

bool writeU16(ImageOutput& output, std::uint16_t v)
{
    std::string bytes;
    putU16(bytes, v);
    return output.write(bytes.data(), 2, false);
}

bool writeU32(ImageOutput& output, std::uint32_t v)
{
    std::string bytes;
    putU32(bytes, v);
    return output.write(bytes.data(), 4, false);
}

// Without a state, add does nothing and digest answers 0, so callers need no test of their own.
// The state is freed by its one owner, hence no copies.
class PayloadHash
{
public:
    explicit PayloadHash(bool wanted) : m_state(wanted ? XXH64_createState() : nullptr)
    {
        if (m_state)
            XXH64_reset(m_state, 0);
    }
    ~PayloadHash()
    {
        if (m_state)
            XXH64_freeState(m_state);
    }
    PayloadHash(const PayloadHash&) = delete;
    PayloadHash& operator=(const PayloadHash&) = delete;

    void add(const void* data, std::size_t size)
    {
        if (m_state)
            XXH64_update(m_state, data, size);
    }
    std::uint64_t digest() const { return m_state ? XXH64_digest(m_state) : 0; }

private:
    XXH64_state_t* m_state;
};

constexpr std::size_t payloadPiece = 1 << 20;

// Pieces of an on-disk payload, read and hashed on a thread of their own one piece ahead of the
// writing, so that reading the source and writing the image overlap.
class PayloadPieces
{
public:
    PayloadPieces(const Value& value, PayloadHash& hash) : m_value(value), m_hash(hash)
    {
        // The buffers must have their size before the thread starts, as readAll uses them at once.
        for (std::vector<char>& buffer : m_buffers)
            buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(value.disk->size, payloadPiece)));
        m_thread = std::thread([this] { readAll(); });
    }
    ~PayloadPieces()
    {
        {
            std::lock_guard lock(m_mutex);
            // A reader waiting for a free buffer would not wake without this, and join would hang.
            // One that is in the middle of a read finishes that piece first.
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    PayloadPieces(const PayloadPieces&) = delete;
    PayloadPieces& operator=(const PayloadPieces&) = delete;

    // Piece `index`, null when it could not be read.
    const char* wait(std::size_t index)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_read > index || m_failed; });
        // The count is tested before the failure, so pieces read ahead of a failed one are still
        // handed out.
        return m_read > index ? m_buffers[index % 2].data() : nullptr;
    }
    // Piece `index` is written: its buffer takes the piece after the next.
    void done(std::size_t index)
    {
        {
            std::lock_guard lock(m_mutex);
            m_written = index + 1;
        }
        m_changed.notify_all();
    }

private:
    void readAll()
    {
        for (std::uint64_t offset = 0, index = 0; offset < m_value.disk->size;
             offset += payloadPiece, ++index)
        {
            {
                std::unique_lock lock(m_mutex);
                // With two buffers, piece 2 shares buffer 0 with piece 0, so it is read after
                // done(0) makes m_written 1 and 2 < 1 + 2 holds.
                m_changed.wait(lock, [&] { return m_stop || index < m_written + 2; });
                if (m_stop)
                    return;
            }
            std::vector<char>& buffer = m_buffers[index % 2];
            const auto size =
                static_cast<std::size_t>(std::min<std::uint64_t>(payloadPiece, m_value.disk->size - offset));
            // Reading and hashing run without the lock: until m_read is raised, this buffer
            // belongs to the reader. The hash is fed by this thread alone, so its digest may be
            // taken once the destructor has joined it.
            const bool read = m_value.disk->file->read(m_value.disk->offset + offset, buffer.data(), size);
            if (read)
                m_hash.add(buffer.data(), size);
            {
                std::lock_guard lock(m_mutex);
                if (read)
                    ++m_read;
                m_failed = !read;
            }
            m_changed.notify_all();
            if (!read)
                return;
        }
    }

    const Value& m_value;
    PayloadHash& m_hash;
    std::vector<char> m_buffers[2];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_read = 0;
    std::uint64_t m_written = 0;
    bool m_failed = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Piece after piece on this thread: for payloads of one piece, or without a thread to spare.
int copyPiecesInTurn(const Value& value, ImageOutput& output, PayloadHash& hash)
{
    std::vector<char> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(value.disk->size, payloadPiece)));
    for (std::uint64_t done = 0; done < value.disk->size;)
    {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), value.disk->size - done));
        if (!value.disk->file->read(value.disk->offset + done, buffer.data(), size))
            return BL5_ERR_IO;
        hash.add(buffer.data(), size);
        if (!output.write(buffer.data(), size, true))
            return BL5_ERR_IO;
        done += size;
    }
    return BL5_OK;
}

// Larger payloads are read by PayloadPieces and written here. Leaving by any return destroys the
// pieces, which stops and joins the reader, so the caller may take the digest afterwards.
int copyDiskPayload(const Value& value, ImageOutput& output, PayloadHash& hash)
{
    if (value.disk->size <= payloadPiece)
        return copyPiecesInTurn(value, output, hash);
    std::unique_ptr<PayloadPieces> pieces;
    try
    {
        pieces = std::make_unique<PayloadPieces>(value, hash);
    }
    catch (const std::system_error&)
    {
        // No thread was started, so nothing has been read or hashed and the copy can begin from
        // the start.
        return copyPiecesInTurn(value, output, hash);
    }
    std::size_t index = 0;
    for (std::uint64_t done = 0; done < value.disk->size; done += payloadPiece, ++index)
    {
        const char* piece = pieces->wait(index);
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(payloadPiece, value.disk->size - done));
        if (!piece || !output.write(piece, size, true))
            return BL5_ERR_IO;
        pieces->done(index);
    }
    return BL5_OK;
}

// Damaged bytes of an old file must not go into a new one under a fresh hash: a value with its
// own check is checked by the hash of the bytes copied, others before.
int writePayload(const Value& value, ImageOutput& output, std::uint64_t* hashOut)
{
    const bool ownCheck = value.onDisk() && value.disk->check &&
                          value.disk->check->isExactly(value.disk->offset, value.disk->size);
    PayloadHash hash(hashOut != nullptr || ownCheck);
    if (!value.onDisk())
    {
        hash.add(value.bytes.data(), value.bytes.size());
        if (!output.write(value.bytes.data(), value.bytes.size(), true))
            return BL5_ERR_IO;
    }
    else
    {
        if (const int checked = ownCheck ? BL5_OK : checkDiskValue(value); checked != BL5_OK)
            return checked;
        if (const int copied = copyDiskPayload(value, output, hash); copied != BL5_OK)
            return copied;
    }
    // By now the bytes are in the output, so after an error here the output must not be used.
    if (ownCheck)
        if (const int checked = value.disk->check->settle(hash.digest()); checked != BL5_OK)
            return checked;
    if (hashOut)
        *hashOut = hash.digest();
    return BL5_OK;
}

int writeValue(const Item& item, Value& value, ImageOutput& output, std::vector<WrittenData>* written,
               LaterCopies* later)
{
    const Value* data = item.findValue(Brindle5::VID_DATA);
    const bool isLength = value.vid == Brindle5::VID_DATA_SIZE;
    // Either order gives one length. With the length value first, it is written there and the data
    // adds none; with the data first or no length value, it goes right before the data and a later
    // length value is skipped. The number is data->size(), not the bytes of the length value.
    if (data && (isLength || &value == data))
    {
        if (isLength == lengthInItsPlace(item, *data) &&
            (!writeU16(output, Brindle5::VID_DATA_SIZE) ||
             !writeU32(output, static_cast<std::uint32_t>(data->size()))))
            return BL5_ERR_IO;
        if (isLength)
            return BL5_OK;
    }
    const int type = Brindle5::valueTypeOf(value.vid);
    if (!writeU16(output, value.vid))
        return BL5_ERR_IO;
    if (type == Brindle5::TypeNarrowText)
    {
        // Relies on the limit of 0xFF bytes that storedView and storedText keep; the cast would
        // drop higher bits.
        const auto length = static_cast<unsigned char>(value.bytes.size());
        if (!output.write(&length, 1, false))
            return BL5_ERR_IO;
    }
    else if (type == Brindle5::TypeWideText &&
             !writeU16(output, static_cast<std::uint16_t>(value.bytes.size())))
        return BL5_ERR_IO;
    if (type != Brindle5::TypeData)
        return output.write(value.bytes.data(), value.bytes.size(), false) ? BL5_OK : BL5_ERR_IO;
    if (!written)
        return writePayload(value, output, nullptr);
    // The position is taken after the id, so it is that of the first payload byte. The entry
    // points at the item's own value, so item.values must not move while `written` is in use. The
    // hash starts as 0 and is filled by writePayload; `later` gets the entry's index instead.
    written->push_back({&value, output.position(), 0});
    if (later && later->takes(value))
        return later->add(value, output, written->size() - 1);
    return writePayload(value, output, &written->back().hash);
}

int writeItemHead(Item& item, ImageOutput& output, std::vector<WrittenData>* written, LaterCopies* later)
{
    if (!writeU32(output, static_cast<std::uint32_t>(item.recordSize)))
        return BL5_ERR_IO;
    for (const Group* group : item.order)
        if (!writeU16(output, group->tid) ||
            !writeU16(output, static_cast<std::uint16_t>(group->items.size())))
            return BL5_ERR_IO;
    for (Value& value : item.values)
    {
        const int result = writeValue(item, value, output, written, later);
        if (result != BL5_OK)
            return result;
    }
    // No value type belongs to id 0, so it can mark the end of the values.
    return writeU16(output, 0) ? BL5_OK : BL5_ERR_IO;
}

} // namespace

int measureImage(Item* root, std::uint64_t& size)
{
    // Post-order without recursion: deep trees must not exhaust the stack.
    std::vector<std::pair<Item*, bool>> stack{{root, false}};
    while (!stack.empty())
    {
        auto [item, childrenDone] = stack.back();
        stack.pop_back();
        if (childrenDone)
        {
            item->recordSize = contentSize(*item);
            if (item->recordSize > MaxRecordSize)
                return BL5_ERR_TOO_LARGE;
            continue;
        }
        // Pushed again beneath its children, so it comes back after all of them have their
        // recordSize.
        stack.emplace_back(item, true);
        for (const Group* group : item->order)
        {
            if (group->items.size() > MaxGroupCount)
                return BL5_ERR_TOO_LARGE;
            for (Item* child : group->items)
                stack.emplace_back(child, false);
        }
    }
    size = HeaderSize + root->recordSize;
    return BL5_OK;
}

int writeImage(Item* root, ImageOutput& output, std::vector<WrittenData>* written, LaterCopies* later)
{
    if (!output.write(ImageMagic, MagicSize, false))
        return BL5_ERR_IO;
    std::vector<Item*> stack{root};
    while (!stack.empty())
    {
        Item* item = stack.back();
        stack.pop_back();
        const int result = writeItemHead(*item, output, written, later);
        if (result != BL5_OK)
            return result;
        // Pushed backwards so that they pop forwards: for groups {a, b} and {c} the pushes are c,
        // b, a, and a with all below it is written before b.
        for (auto group = item->order.rbegin(); group != item->order.rend(); ++group)
            for (auto child = (*group)->items.rbegin(); child != (*group)->items.rend(); ++child)
                stack.push_back(*child);
    }
    return BL5_OK;
}

// The payload flag makes no difference to a string, and the answer is always true.
bool StringOutput::write(const void* data, std::size_t size, bool)
{
    text.append(static_cast<const char*>(data), size);
    return true;
}

} // namespace bl5
