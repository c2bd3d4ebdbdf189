/*
 * Gives the BL5 tests a session that cleans up after itself, builders for raw image bytes,
 * wrappers that save and open through memory or a path, and a recursive comparison of two trees.
 * The byte builders nest: numbers go into a record's content, bl5Record puts the size in front,
 * and bl5Image puts the file header before the root record. The wrappers fill a BL5_Location for
 * one call and hand back the library's result code, except saveToMemory, which checks the code
 * itself and returns the image.
 */
#pragma once
// Helpers of the storage library's tests: sessions, images and tree comparison.
#include "brindle5/brindle5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bl5test
{

// A session holding one reference, released at the end of the scope.
class ScopedSession
{
public:
    // The single reference taken here is dropped once, by the destructor or by release(). A copy
    // of the object would drop it a second time, hence the deleted copies.
    ScopedSession() : m_session(BL5_newSession()) { BL5_addRefCount(m_session); }
    ~ScopedSession()
    {
        if (m_session)
            BL5_remRefCount(m_session);
    }
    ScopedSession(const ScopedSession&) = delete;
    ScopedSession& operator=(const ScopedSession&) = delete;

    BL5_Session get() const { return m_session; }
    BL5_Item root() const { return BL5_getRoot(m_session); }
    void release()
    {
        BL5_remRefCount(m_session);
        // The null tells the destructor that the reference is already gone; get() gives null from
        // here on.
        m_session = nullptr;
    }

private:
    BL5_Session m_session;
};

// Low byte first: 1066 is 0x042A and becomes 2A 04. Zero bytes are kept, since the string is built
// from a list of characters.
inline std::string bl5U16(uint16_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string bl5U32(uint32_t v)
{
    return bl5U16(static_cast<uint16_t>(v)) + bl5U16(static_cast<uint16_t>(v >> 16));
}

// The size counts the content without its own four bytes, so a record holding just the terminator
// bl5U16(0) is 02 00 00 00 00 00.
inline std::string bl5Record(const std::string& content)
{
    return bl5U32(static_cast<uint32_t>(content.size())) + content;
}

// An image of a root item with the given record content.
inline std::string bl5Image(const std::string& rootContent)
{
    // The explicit length of 19 takes the header up to and including \x1A, without the literal's
    // closing null.
    return std::string("BRINDLE v1.00 file\x1A", 19) + bl5Record(rootContent);
}

// Widens byte by byte without decoding UTF-8, so it suits ASCII paths.
inline std::u16string widePath(const std::string& path)
{
    return std::u16string(path.begin(), path.end());
}

inline std::vector<unsigned char> saveToMemory(BL5_Session session, const BL5_Options* options = nullptr)
{
    BL5_Location query{};
    query.options = options;
    // The size is asked for with the same options as the save below, so that the buffer fits the
    // image those options produce.
    std::vector<unsigned char> image(BL5_saveSize(session, &query));
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = image.size();
    location.data = image.data();
    location.options = options;
    EXPECT_EQ(BL5_save(session, &location), BL5_OK);
    return image;
}

inline int openMemory(BL5_Session session, const std::vector<unsigned char>& image,
                      const BL5_Options* options = nullptr)
{
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = image.size();
    location.data = const_cast<unsigned char*>(image.data());
    location.options = options;
    return BL5_open(session, &location);
}

inline int savePath(BL5_Session session, const std::string& path, const BL5_Options* options = nullptr)
{
    // The location holds a bare pointer into this string, which therefore has to live until the
    // call returns.
    const std::u16string wide = widePath(path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    location.options = options;
    return BL5_save(session, &location);
}

inline int openPath(BL5_Session session, const std::string& path, const BL5_Options* options = nullptr)
{
    const std::u16string wide = widePath(path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    location.options = options;
    return BL5_open(session, &location);
}

inline std::string readAllValue(BL5_Item item, uint16_t vid)
{
    std::string bytes(BL5_getValueSize(item, vid), '\0');
    BL5_Value handle = BL5_valueHandle(item, vid);
    // Absent and empty values must differ in a comparison, so a missing one gives a marker text
    // instead of "".
    if (!handle)
        return "<absent>";
    EXPECT_EQ(BL5_readValue(BL5_getItemSession(item), handle, 0, bytes.data(), bytes.size()), BL5_OK);
    return bytes;
}

// Items equal in type, values (read through the session) and children, in order.
inline void expectSameTree(BL5_Item a, BL5_Item b, const std::string& where = "root")
{
    ASSERT_EQ(BL5_getTid(a, nullptr), BL5_getTid(b, nullptr)) << where;
    const int values = BL5_getValueList(a, nullptr, 0);
    ASSERT_EQ(values, BL5_getValueList(b, nullptr, 0)) << where;
    for (int i = 0; i < values; ++i)
    {
        // Values are matched by id, not by position. The counts are equal, so an id that b lacks
        // shows up as "<absent>" against real bytes.
        const uint16_t vid = BL5_getValueListItem(a, i);
        EXPECT_EQ(readAllValue(a, vid), readAllValue(b, vid)) << where << " value " << vid;
    }
    const int types = BL5_getTypeList(a, nullptr, 0);
    ASSERT_EQ(types, BL5_getTypeList(b, nullptr, 0)) << where;
    for (int t = 0; t < types; ++t)
    {
        const uint16_t tid = BL5_getTypeListItem(a, t);
        ASSERT_EQ(tid, BL5_getTypeListItem(b, t)) << where;
        const int count = BL5_getItemCount(a, tid);
        ASSERT_EQ(count, BL5_getItemCount(b, tid)) << where;
        for (int i = 0; i < count; ++i)
            expectSameTree(BL5_getItem(a, tid, i), BL5_getItem(b, tid, i),
                           where + "/" + std::to_string(tid) + "[" + std::to_string(i) + "]");
    }
}

inline BL5_Item appendChild(BL5_Item parent, uint16_t tid)
{
    EXPECT_EQ(BL5_appendItems(parent, tid, 1), BL5_OK);
    return BL5_getItem(parent, tid, 0xFFFF);
}

template<class T>
int setNumber(BL5_Item item, uint16_t vid, T value)
{
    return BL5_setValue(item, vid, &value, sizeof value);
}

// The value starts at zero and stays so if nothing is read; pass read to tell that from a stored
// zero.
template<class T>
T getNumber(BL5_Item item, uint16_t vid, int* read = nullptr)
{
    T value{};
    const int got = BL5_getValue(item, vid, &value, sizeof value);
    if (read)
        *read = got;
    return value;
}

} // namespace bl5test
