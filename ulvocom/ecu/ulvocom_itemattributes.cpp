/*
 * Walks and rebuilds the run, where an entry's start is known only from the lengths before it, so
 * lookups go from the front. A single change goes through `set`, which keeps key order; a reader
 * calls `append` for its entries and then `finishAppending` once. `set` and a reordering
 * `finishAppending` fill a second run and swap it in, which ends the life of iterators and views
 * into the old one.
 */
#include "ulvocom_itemattributes.h"

#include <algorithm>
#include <vector>

namespace ulvocom
{

ItemAttributes::value_type ItemAttributes::const_iterator::operator*() const
{
    const std::wstring_view k = key(), v = value();
    return {ulvo::String(k.data(), k.size()), ulvo::String(v.data(), v.size())};
}

// Steps over both texts and their lengths: for key "ab" and value "x" the run holds 2, a, b, 1, x,
// so `head` is at 3 and the next entry at 5.
ItemAttributes::const_iterator& ItemAttributes::const_iterator::operator++()
{
    const wchar_t* head = m_at + 1 + length(m_at);
    m_at = head + 1 + length(head);
    return *this;
}

void ItemAttributes::put(StoreText& chars, std::wstring_view text)
{
    chars.push_back(static_cast<wchar_t>(static_cast<std::uint32_t>(text.size())));
    chars.append(text);
}

ItemAttributes::const_iterator ItemAttributes::find(std::wstring_view key) const
{
    for (const_iterator at = begin(); at != end(); ++at)
        if (at.key() == key)
            return at;
    return end();
}

std::optional<std::wstring_view> ItemAttributes::value(std::wstring_view key) const
{
    const const_iterator found = find(key);
    if (found == end())
        return std::nullopt;
    return found.value();
}

void ItemAttributes::set(std::wstring_view key, std::wstring_view value)
{
    // The texts may lie in this run of characters: the new run is built beside it.
    StoreText chars;
    chars.reserve(m_chars.size() + key.size() + value.size() + 2);
    bool placed = false;
    std::uint32_t count = 0;
    for (const_iterator at = begin(); at != end(); ++at)
    {
        const int order = at.key().compare(key);
        // The first held key not below the new one marks its place: with a and c held, b goes in
        // before c, while c takes the place of the old c, which is skipped.
        if (!placed && order >= 0)
        {
            put(chars, key);
            put(chars, value);
            ++count;
            placed = true;
            if (order == 0)
                continue;
        }
        put(chars, at.key());
        put(chars, at.value());
        ++count;
    }
    // Still unplaced when the run is empty or the key sorts after those held.
    if (!placed)
    {
        put(chars, key);
        put(chars, value);
        ++count;
    }
    m_chars.swap(chars);
    m_count = count;
}

// Unlike in `set`, the texts must not lie in this run: the resize may move it before they are
// copied.
void ItemAttributes::append(std::wstring_view key, std::wstring_view value)
{
    // Sized once: one allocation for the usual single entry.
    const std::size_t at = m_chars.size();
    m_chars.resize(at + key.size() + value.size() + 2);
    wchar_t* out = m_chars.data() + at;
    *out++ = static_cast<wchar_t>(static_cast<std::uint32_t>(key.size()));
    out = std::copy(key.begin(), key.end(), out);
    *out++ = static_cast<wchar_t>(static_cast<std::uint32_t>(value.size()));
    std::copy(value.begin(), value.end(), out);
    ++m_count;
}

void ItemAttributes::finishAppending()
{
    bool ordered = true;
    const_iterator previous;
    // Strictly ascending, so a repeated key also leads to the rebuild below.
    for (const_iterator at = begin(); at != end() && ordered; previous = at, ++at)
        ordered = previous == const_iterator() || previous.key() < at.key();
    if (ordered)
        return;
    std::vector<const_iterator> entries;
    for (const_iterator at = begin(); at != end(); ++at)
        entries.push_back(at);
    // Stability keeps entries of one key in the order read: b=1, a=2, b=3 becomes a=2, b=3.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const const_iterator& a, const const_iterator& b) { return a.key() < b.key(); });
    StoreText chars;
    chars.reserve(m_chars.size());
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // Of entries with one key the last read stands.
        if (i + 1 < entries.size() && entries[i + 1].key() == entries[i].key())
            continue;
        put(chars, entries[i].key());
        put(chars, entries[i].value());
        ++count;
    }
    m_chars.swap(chars);
    m_count = count;
}

} // namespace ulvocom
