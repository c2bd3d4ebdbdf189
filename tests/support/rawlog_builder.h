#pragma once
// Raw logger downloads built byte by byte for the processor tests: storage documents for setups,
// blocks of logger memory with index entries, combined images and files in a scratch folder.
#include "brindle5/brindle5.h"
#include "ulvo_brindleitem.h"
#include "ulvo_string.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace rawlog
{

using Bytes = std::vector<std::uint8_t>;

inline void putLe(Bytes& out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void putBe(Bytes& out, std::uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void putText(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// A storage document built in memory; items are appended under a parent and written with values.
class Document
{
public:
    Document()
    {
        m_session = BL5_newSession();
        BL5_addRefCount(m_session);
    }
    ~Document() { BL5_remRefCount(m_session); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    BL5_Item root() const { return BL5_getRoot(m_session); }
    static BL5_Item add(BL5_Item parent, std::uint16_t tid)
    {
        return Brindle5::Item::appendItem(parent, tid);
    }
    template<class T>
    static void set(BL5_Item item, std::uint16_t vid, T value)
    {
        BL5_setValue(item, vid, &value, sizeof value);
    }
    static void text(BL5_Item item, std::uint16_t vid, const std::string& value)
    {
        BL5_setUtf16(item, vid, Brindle5::toUtf16(ulvo::fromUtf8(value.c_str())).c_str());
    }
    static void data(BL5_Item item, const Bytes& bytes)
    {
        Brindle5::Item(item).insertData(static_cast<std::uint32_t>(bytes.size()), bytes.data());
    }
    static void codes(BL5_Item item, std::initializer_list<std::uint16_t> list)
    {
        Bytes bytes;
        for (const std::uint16_t c : list)
            putLe(bytes, c, 2);
        data(item, bytes);
    }

    Bytes image() const
    {
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        const std::uint64_t size = BL5_saveSize(m_session, &location);
        Bytes out(size);
        location.size = size;
        location.data = out.data();
        if (size == 0 || BL5_save(m_session, &location) != BL5_OK)
            throw std::runtime_error("document save failed");
        return out;
    }

private:
    BL5_Session m_session;
};

// One block of logger memory: record id, index entries, terminator, samples, padded to the page.
class Block
{
public:
    explicit Block(std::uint16_t recordId) { putLe(m_bytes, recordId, 2); }
    Block& entry(std::uint8_t type, std::initializer_list<std::uint8_t> bytes1to7, std::uint32_t time)
    {
        m_bytes.push_back(type);
        std::uint8_t rest[7] = {};
        std::copy(bytes1to7.begin(), bytes1to7.end(), rest);
        m_bytes.insert(m_bytes.end(), rest, rest + 7);
        putLe(m_bytes, time, 4);
        return *this;
    }
    Block& raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Block& end()
    {
        putLe(m_bytes, 0xFFFF, 2);
        return *this;
    }
    Block& samplesBe16(std::initializer_list<std::uint16_t> values)
    {
        for (const std::uint16_t v : values)
            putBe(m_bytes, v, 2);
        return *this;
    }
    // Pads with `fill` to `page` bytes.
    Bytes page(std::size_t page, std::uint8_t fill = 0) const
    {
        Bytes out = m_bytes;
        if (out.size() > page)
            throw std::runtime_error("block larger than page");
        out.resize(page, fill);
        return out;
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// Header "ECU LOG AND SETUP 00v01", setup area, log data.
inline Bytes combinedImage(const Bytes& setup, const Bytes& log)
{
    Bytes out;
    putText(out, "ECU LOG AND SETUP 00v01");
    out.push_back(0);
    putLe(out, 44, 8);
    putLe(out, 0, 4);
    putLe(out, 44 + setup.size(), 8);
    out.insert(out.end(), setup.begin(), setup.end());
    out.insert(out.end(), log.begin(), log.end());
    return out;
}

class Scratch
{
public:
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rawlogXXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        m_folder = pattern;
    }
    ~Scratch() { std::filesystem::remove_all(m_folder); }
    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    ulvo::String wide(const std::string& name) const { return ulvo::fromUtf8(path(name).c_str()); }
    ulvo::String write(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return wide(name);
    }
    std::size_t fileCount() const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder))
            ++n;
        return n;
    }

private:
    std::filesystem::path m_folder;
};

// A processed document opened for reading back.
class Readback
{
public:
    explicit Readback(const ulvo::String& path)
    {
        m_session = BL5_newSession();
        BL5_addRefCount(m_session);
        const std::u16string wide = Brindle5::toUtf16(path);
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(wide.c_str());
        m_ok = BL5_open(m_session, &location) == BL5_OK;
    }
    ~Readback() { BL5_remRefCount(m_session); }
    Readback(const Readback&) = delete;
    Readback& operator=(const Readback&) = delete;
    bool ok() const { return m_ok; }
    BL5_Item root() const { return BL5_getRoot(m_session); }
    static std::string name(BL5_Item item)
    {
        std::string text;
        Brindle5::Item::getUtf8(item, 1002, text);
        return text;
    }
    static BL5_Item child(BL5_Item parent, std::uint16_t tid, const std::string& wanted)
    {
        for (int i = 0; i < BL5_getItemCount(parent, tid); ++i)
            if (name(BL5_getItem(parent, tid, i)) == wanted)
                return BL5_getItem(parent, tid, i);
        return nullptr;
    }
    static Bytes dataOf(BL5_Item item) { return Brindle5::Item(item).dataBytes(); }
    template<class T>
    static T value(BL5_Item item, std::uint16_t vid)
    {
        T v{};
        BL5_getValue(item, vid, &v, sizeof v);
        return v;
    }

private:
    BL5_Session m_session;
    bool m_ok = false;
};

} // namespace rawlog
