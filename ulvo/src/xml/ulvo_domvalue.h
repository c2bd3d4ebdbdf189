#pragma once
// The texts of document nodes. The reader keeps them packed in its pages, each character one,
// two or four bytes wide as the widest of the text needs; a text becomes a String of its own only
// when asked for by reference or changed.
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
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
    void appendTo(String& out) const;
    bool equals(const String& text) const;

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

    mutable DomPackedText m_text;
};

} // namespace ulvo
