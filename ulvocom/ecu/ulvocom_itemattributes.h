#pragma once
// An item's attributes: a text for each key, in key order. Held as one run of characters (each
// text after its length) rather than a tree of separately allocated texts: most items carry none
// or a few short ones, and a definition holds thousands of items. The run lies in the item
// store of a definition being read.
#include "ulvocom_itemstore.h"

#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ulvocom
{

class ItemAttributes
{
public:
    using value_type = std::pair<ulvo::String, ulvo::String>;

    class const_iterator
    {
    public:
        using value_type = ItemAttributes::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        using pointer = void;
        using iterator_category = std::input_iterator_tag;

        const_iterator() = default;
        explicit const_iterator(const wchar_t* at) : m_at(at) {}
        std::wstring_view key() const { return {m_at + 1, length(m_at)}; }
        std::wstring_view value() const
        {
            const wchar_t* head = m_at + 1 + length(m_at);
            return {head + 1, length(head)};
        }
        value_type operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        static std::size_t length(const wchar_t* head) { return static_cast<std::uint32_t>(*head); }

        const wchar_t* m_at = nullptr;
    };
    using iterator = const_iterator;

    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    const_iterator begin() const { return const_iterator(m_chars.data()); }
    const_iterator end() const { return const_iterator(m_chars.data() + m_chars.size()); }

    bool contains(std::wstring_view key) const { return find(key) != end(); }
    std::optional<std::wstring_view> value(std::wstring_view key) const;
    // Replaces the value of a key already held.
    void set(std::wstring_view key, std::wstring_view value);

    // For readers: entries in any order, put in key order by `finishAppending`, a later entry
    // of a key winning as `set` would have it.
    void append(std::wstring_view key, std::wstring_view value);
    void finishAppending();

    bool operator==(const ItemAttributes& other) const = default;

private:
    const_iterator find(std::wstring_view key) const;
    static void put(StoreText& chars, std::wstring_view text);

    StoreText m_chars;
    std::uint32_t m_count = 0;
};

} // namespace ulvocom
