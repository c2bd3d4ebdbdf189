#pragma once
// The texts of document nodes. The reader keeps them packed in its pages, each character one,
// two or four bytes wide as the widest of the text needs; a text becomes a String of its own only
// when asked for by reference or changed.
#include "ulvo_string.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace ulvo
{

struct DomPackedText
{
    // The width a text of these characters needs: 1, 2 or 4.
    static unsigned widthFor(const wchar_t* text, std::size_t length);
    // The same from all its characters or-ed; wchar_t is signed, so a negative one needs 4.
    static unsigned widthOf(std::uint32_t bits) { return bits < 0x100 ? 1 : bits < 0x10000 ? 2 : 4; }
    // Writes the characters into `out`, `width` bytes each.
    static void pack(const wchar_t* text, std::size_t length, unsigned width, void* out);

    unsigned width() const { return 1u << widthShift; }
    void setWidth(unsigned width) { widthShift = width == 1 ? 0 : width == 2 ? 1 : 2; }
    wchar_t at(std::size_t index) const;
    String toString() const;
    void appendTo(String& out) const;
    bool equals(const wchar_t* text, std::size_t size) const
    {
        return size == length && (widthShift == 0 ? sameBytes(text) : sameUnits(text));
    }

    const void* data = nullptr;
    std::uint64_t length : 62 = 0;
    // 0 to 2; DomValue marks its own String with 3.
    std::uint64_t widthShift : 2 = 0;

private:
    bool sameBytes(const wchar_t* text) const
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < length; ++i)
        {
            if (bytes[i] != text[i])
                return false;
        }
        return true;
    }
    bool sameUnits(const wchar_t* text) const;
};

// Copies `count` characters and answers the end: most names and values are a few characters,
// moved in two overlapping blocks of a fixed size rather than by a library call.
inline wchar_t* copyFewUnits(wchar_t* to, const wchar_t* from, std::size_t count)
{
    if (count >= 4 && count <= 8)
    {
        std::memcpy(to, from, 4 * sizeof(wchar_t));
        std::memcpy(to + count - 4, from + count - 4, 4 * sizeof(wchar_t));
    }
    else if (count >= 2 && count < 4)
    {
        std::memcpy(to, from, 2 * sizeof(wchar_t));
        std::memcpy(to + count - 2, from + count - 2, 2 * sizeof(wchar_t));
    }
    else if (count == 1)
        *to = *from;
    else if (count != 0)
        std::memcpy(to, from, count * sizeof(wchar_t));
    return to + count;
}

// Attributes kept in one text, each name and each value following its length.
struct DomAttributeView
{
    struct Entry
    {
        const wchar_t* name;
        std::size_t nameLength;
        const wchar_t* value;
        std::size_t valueLength;
    };

    // The place of the first attribute of that name, or -1.
    std::ptrdiff_t find(const wchar_t* name, std::size_t nameLength) const;
    // `index` is below count.
    Entry at(std::size_t index) const;
    // Moves `at` (0 for the first) past the entry it gives; false after the last.
    bool next(std::size_t& at, Entry& entry) const
    {
        if (at >= length)
            return false;
        entry.nameLength = static_cast<std::size_t>(text[at]);
        entry.name = text + at + 1;
        const std::size_t valueAt = at + 1 + entry.nameLength;
        entry.valueLength = static_cast<std::size_t>(text[valueAt]);
        entry.value = text + valueAt + 1;
        at = valueAt + 1 + entry.valueLength;
        return true;
    }

    const wchar_t* text = nullptr;
    std::size_t length = 0;
    std::size_t count = 0;
};

// The attributes of an element the program builds, in one text as they are set, so that setting
// one allocates nothing of its own.
class DomAttributeText
{
public:
    using Entry = DomAttributeView::Entry;

    DomAttributeText() = default;
    explicit DomAttributeText(const DomAttributeView& view);
    DomAttributeText(const DomAttributeText&) = delete;
    DomAttributeText& operator=(const DomAttributeText&) = delete;

    // Whether a name and a value of these lengths can be kept.
    static bool fits(std::size_t nameLength, std::size_t valueLength)
    {
        return nameLength <= kLongest && valueLength <= kLongest;
    }

    DomAttributeView view() const { return {m_text.get(), m_length, m_count}; }
    std::size_t size() const { return m_count; }
    std::ptrdiff_t find(const wchar_t* name, std::size_t length) const { return view().find(name, length); }
    Entry at(std::size_t index) const { return view().at(index); }
    bool next(std::size_t& at, Entry& entry) const { return view().next(at, entry); }
    // Empty again, keeping the room.
    void clear()
    {
        m_length = 0;
        m_count = 0;
        m_names = 0;
    }
    // Replaces the value of an attribute of that name, else appends one; both must fit.
    void set(const wchar_t* name, std::size_t nameLength, const wchar_t* value, std::size_t valueLength);

private:
    // Lengths are kept in one character each.
    static constexpr std::size_t kLongest = 0x7FFFFFFF;
    // Room for a few attributes at once: the text then grows seldom.
    static constexpr std::size_t kFirstRoom = 128;

    // A bit for each name kept, by a hash of it: a name whose bit is clear is new, without a search.
    static std::uint64_t nameBit(const wchar_t* name, std::size_t length)
    {
        const std::size_t hash = length == 0 ? 0
                                             : length * 7 + static_cast<std::size_t>(name[0]) * 3 +
                                                   static_cast<std::size_t>(name[length - 1]);
        return std::uint64_t{1} << (hash & 63);
    }

    // Room for `more` characters after the text.
    void reserveMore(std::size_t more);

    // Written in place rather than appended to a string: an entry is four short pieces.
    std::unique_ptr<wchar_t[]> m_text;
    std::size_t m_length = 0;
    std::size_t m_room = 0;
    std::size_t m_count = 0;
    std::uint64_t m_names = 0;
};

class DomValue
{
public:
    DomValue() = default;
    explicit DomValue(const DomPackedText& packed) : m_text(packed) {}
    explicit DomValue(const String& text) { box(new String(text)); }
    DomValue(const wchar_t* text, std::size_t length) { box(new String(text, length)); }
    // The copy has a String of its own.
    DomValue(const DomValue& other) { box(new String(other.copy())); }
    DomValue(DomValue&& other) noexcept : m_text(std::exchange(other.m_text, DomPackedText())) {}
    DomValue& operator=(const DomValue&) = delete;
    ~DomValue() { delete boxed(); }

    // Lives as long as the value and follows its changes.
    const String& string() const;
    // Leaves a packed text packed.
    String copy() const;
    // The packed text; null when the value is a String of its own.
    const DomPackedText* packedText() const { return boxed() != nullptr ? nullptr : &m_text; }
    void appendTo(String& out) const;
    bool equals(const String& text) const;
    // Packed texts compare in line: element and attribute names are compared all the time.
    bool equals(const wchar_t* text, std::size_t length) const
    {
        return m_text.widthShift != kBoxed ? m_text.equals(text, length) : boxedEquals(text, length);
    }

    void assign(const String& text);
    void append(const String& text);
    void clear() { assign(String()); }

private:
    // The width mark of a text that is a String of its own, which `data` then points to.
    static constexpr unsigned kBoxed = 3;

    String* boxed() const
    {
        return m_text.widthShift == kBoxed ? static_cast<String*>(const_cast<void*>(m_text.data)) : nullptr;
    }
    void box(String* text) const;
    bool boxedEquals(const wchar_t* text, std::size_t length) const;

    mutable DomPackedText m_text;
};

} // namespace ulvo
