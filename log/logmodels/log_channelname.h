#pragma once
// A channel name as the channel lists, views and signals exchange it. Names order by their UTF-16
// code units, a prefix first, as the data sources order them; names beginning with "~" are
// hidden from the lists.
#include "log_datasource.h"

#include "ulvo_string.h"

#include <cstddef>
#include <cwchar>
#include <functional>
#include <string_view>

namespace ryn
{

// Exact equality of two texts, inline: the lists compare names thousands of times a rebuild.
inline bool sameChannelText(const ulvo::String& a, const ulvo::String& b)
{
    const std::size_t length = a.length();
    return length == b.length() && std::wmemcmp(a.wc_str(), b.wc_str(), length) == 0;
}

class ChannelName
{
public:
    ChannelName() = default;
    ChannelName(const ulvo::String& text) : m_text(text) {}
    ChannelName(const wchar_t* text) : m_text(text) {}

    const ulvo::String& text() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    bool isHidden() const { return !m_text.empty() && m_text[0] == L'~'; }

    // The shared empty name, for rows that do not exist.
    static const ChannelName& none();

    friend bool operator==(const ChannelName& a, const ChannelName& b)
    {
        return sameChannelText(a.m_text, b.m_text);
    }
    friend bool operator<(const ChannelName& a, const ChannelName& b)
    {
        return ChannelNameLess()(a.m_text, b.m_text);
    }

private:
    ulvo::String m_text;
};

// Hashes the wide characters as they are: no conversion on every lookup. Texts and names look
// each other up without a copy.
struct ChannelNameHash
{
    using is_transparent = void;
    std::size_t operator()(const ulvo::String& text) const
    {
        return std::hash<std::wstring_view>()(std::wstring_view(text.wc_str(), text.length()));
    }
    std::size_t operator()(const ChannelName& name) const { return (*this)(name.text()); }
};

struct ChannelNameEqual
{
    using is_transparent = void;
    bool operator()(const ChannelName& a, const ChannelName& b) const { return a == b; }
    bool operator()(const ulvo::String& a, const ChannelName& b) const
    {
        return sameChannelText(a, b.text());
    }
    bool operator()(const ChannelName& a, const ulvo::String& b) const
    {
        return sameChannelText(a.text(), b);
    }
    bool operator()(const ulvo::String& a, const ulvo::String& b) const { return sameChannelText(a, b); }
};

} // namespace ryn
