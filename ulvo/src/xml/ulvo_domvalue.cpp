/*
 * Stores document text in as few bytes per character as it needs and widens it again on demand.
 * DomPackedText chooses its loop by widthShift, for reading, comparing and appending alike.
 * DomAttributeText keeps an element's attributes in one growing buffer, which DomAttributeView
 * walks from the front, entry by entry. DomValue holds either a packed text it merely points to or
 * a String it owns, and goes over to the String when string(), assign() or append() needs one.
 */
#include "ulvo_domvalue.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace ulvo
{
namespace
{

// Cuts each character to Unit without a check, so the width must be one widthFor allows: 0x20AC
// packed into one byte would come back as 0xAC.
template<class Unit>
void packUnits(const wchar_t* text, std::size_t length, void* out)
{
    auto* units = static_cast<Unit*>(out);
    for (std::size_t i = 0; i < length; ++i)
        units[i] = static_cast<Unit>(text[i]);
}

template<class Unit>
void widenUnitsInto(const void* data, std::size_t length, String& out)
{
    // Widened through a small buffer: the String grows once per chunk, never per character.
    constexpr std::size_t kChunk = 256;
    wchar_t chunk[kChunk];
    const auto* units = static_cast<const Unit*>(data);
    for (std::size_t done = 0; done < length;)
    {
        // A text of 600 characters goes out in pieces of 256, 256 and 88; an empty one appends
        // nothing.
        const std::size_t count = std::min(kChunk, length - done);
        for (std::size_t i = 0; i < count; ++i)
            chunk[i] = static_cast<wchar_t>(units[done + i]);
        out.append(chunk, count);
        done += count;
    }
}

template<class Unit>
bool sameUnitsOf(const void* data, const wchar_t* text, std::size_t length)
{
    const auto* units = static_cast<const Unit*>(data);
    for (std::size_t i = 0; i < length; ++i)
    {
        if (static_cast<wchar_t>(units[i]) != text[i])
            return false;
    }
    return true;
}

} // namespace

unsigned DomPackedText::widthFor(const wchar_t* text, std::size_t length)
{
    // Or-ing keeps the highest bit set by any character, which is enough because the width bounds
    // are powers of two: 0x41 and 0x20AC give 0x20ED, so two bytes. An empty text gives 0 and
    // width 1.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < length; ++i)
        bits |= static_cast<std::uint32_t>(text[i]);
    return widthOf(bits);
}

void DomPackedText::pack(const wchar_t* text, std::size_t length, unsigned width, void* out)
{
    if (width == 1)
        packUnits<std::uint8_t>(text, length, out);
    else if (width == 2)
        packUnits<std::uint16_t>(text, length, out);
    else
        packUnits<wchar_t>(text, length, out);
}

wchar_t DomPackedText::at(std::size_t index) const
{
    if (widthShift == 0)
        return static_cast<const std::uint8_t*>(data)[index];
    if (widthShift == 1)
        return static_cast<const std::uint16_t*>(data)[index];
    return static_cast<const wchar_t*>(data)[index];
}

String DomPackedText::toString() const
{
    if (widthShift == 2)
        return String(static_cast<const wchar_t*>(data), length);
    String out;
    appendTo(out);
    return out;
}

void DomPackedText::appendTo(String& out) const
{
    if (widthShift == 0)
        widenUnitsInto<std::uint8_t>(data, length, out);
    else if (widthShift == 1)
        widenUnitsInto<std::uint16_t>(data, length, out);
    else
        out.append(static_cast<const wchar_t*>(data), length);
}

bool DomPackedText::sameUnits(const wchar_t* text) const
{
    // One-byte texts went to sameBytes in equals(), which has also compared the lengths already.
    return widthShift == 1 ? sameUnitsOf<std::uint16_t>(data, text, length)
                           : sameUnitsOf<wchar_t>(data, text, length);
}

std::ptrdiff_t DomAttributeView::find(const wchar_t* name, std::size_t nameLength) const
{
    std::size_t at = 0;
    Entry entry{};
    for (std::ptrdiff_t index = 0; next(at, entry); ++index)
    {
        if (entry.nameLength == nameLength && std::wmemcmp(entry.name, name, nameLength) == 0)
            return index;
    }
    return -1;
}

DomAttributeView::Entry DomAttributeView::at(std::size_t index) const
{
    std::size_t at = 0;
    Entry entry{};
    // Entries differ in length, so reaching one means walking all before it; index 0 takes one
    // step.
    for (std::size_t i = 0; i <= index; ++i)
        next(at, entry);
    return entry;
}

DomAttributeText::DomAttributeText(const DomAttributeView& view) : m_count(view.count)
{
    reserveMore(view.length);
    std::copy_n(view.text, view.length, m_text.get());
    m_length = view.length;
    std::size_t at = 0;
    Entry entry{};
    // The name bits must be rebuilt with the text: set() takes a clear bit as proof that the name
    // is absent and would append a duplicate.
    while (view.next(at, entry))
        m_names |= nameBit(entry.name, entry.nameLength);
}

void DomAttributeText::reserveMore(std::size_t more)
{
    if (m_room - m_length >= more)
        return;
    // With room for 128, 120 used and 200 more wanted, this gives max(128, 256, 320) = 320.
    // Pointers into the old text, entries included, are dead once it is replaced.
    const std::size_t room = std::max({kFirstRoom, 2 * m_room, m_length + more});
    std::unique_ptr<wchar_t[]> text(new wchar_t[room]);
    std::copy_n(m_text.get(), m_length, text.get());
    m_text = std::move(text);
    m_room = room;
}

void DomAttributeText::set(const wchar_t* name, std::size_t nameLength, const wchar_t* value,
                           std::size_t valueLength)
{
    const auto inText = [this](const wchar_t* part)
    { return m_text != nullptr && part >= m_text.get() && part < m_text.get() + m_room; };
    if (inText(name) || inText(value))
    {
        // A piece of this text itself would move when the text grows.
        const std::wstring ownName(name, nameLength);
        const std::wstring ownValue(value, valueLength);
        set(ownName.data(), nameLength, ownValue.data(), valueLength);
        return;
    }
    // "id" hashes to 14 + 315 + 100 = 429, which is bit 45. Other names can share that bit, so a
    // set bit still needs the search.
    const std::uint64_t bit = nameBit(name, nameLength);
    const std::ptrdiff_t index = (m_names & bit) != 0 ? find(name, nameLength) : -1;
    if (index < 0)
    {
        reserveMore(2 + nameLength + valueLength);
        m_names |= bit;
        // An entry of "id" and "x7" takes six characters: 2, i, d, 2, x, 7.
        wchar_t* to = m_text.get() + m_length;
        *to++ = static_cast<wchar_t>(nameLength);
        to = copyFewUnits(to, name, nameLength);
        *to++ = static_cast<wchar_t>(valueLength);
        to = copyFewUnits(to, value, valueLength);
        m_length = static_cast<std::size_t>(to - m_text.get());
        ++m_count;
        return;
    }
    const Entry entry = at(static_cast<std::size_t>(index));
    // Kept as an offset, since reserveMore may move the text and leave entry.value dangling.
    const auto valueAt = static_cast<std::size_t>(entry.value - m_text.get());
    const std::size_t tailAt = valueAt + entry.valueLength;
    if (valueLength > entry.valueLength)
        reserveMore(valueLength - entry.valueLength);
    wchar_t* text = m_text.get();
    // The tail slides first, while the old value still marks its place; the ranges can overlap,
    // hence memmove. The character before the value then takes the new length.
    std::memmove(text + valueAt + valueLength, text + tailAt, (m_length - tailAt) * sizeof(wchar_t));
    std::copy_n(value, valueLength, text + valueAt);
    text[valueAt - 1] = static_cast<wchar_t>(valueLength);
    m_length = m_length - entry.valueLength + valueLength;
}

void DomValue::box(String* text) const
{
    // Overwrites the packed text's pointer without freeing anything, as those characters belong to
    // someone else. The value must not be boxed yet, or its String would leak.
    m_text.data = text;
    m_text.length = 0;
    m_text.widthShift = kBoxed;
}

const String& DomValue::string() const
{
    if (String* text = boxed())
        return *text;
    // The packed characters are read out before box() replaces the pointer to them. A pointer got
    // from packedText() no longer describes a packed text after this.
    box(new String(m_text.toString()));
    return *boxed();
}

String DomValue::copy() const
{
    const String* text = boxed();
    return text != nullptr ? *text : m_text.toString();
}

void DomValue::appendTo(String& out) const
{
    if (const String* text = boxed())
        out += *text;
    else
        m_text.appendTo(out);
}

bool DomValue::equals(const String& text) const
{
    return equals(text.wc_str(), text.length());
}

bool DomValue::boxedEquals(const wchar_t* text, std::size_t length) const
{
    const String* own = boxed();
    return own->length() == length && std::wmemcmp(own->wc_str(), text, length) == 0;
}

void DomValue::assign(const String& text)
{
    // A packed text is dropped without being unpacked first.
    if (String* own = boxed())
        *own = text;
    else
        box(new String(text));
}

void DomValue::append(const String& text)
{
    // Called for its effect: it boxes a packed value, so boxed() is not null below.
    string();
    *boxed() += text;
}

} // namespace ulvo
