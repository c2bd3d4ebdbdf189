#pragma once
// A channel name as the channel lists, views and signals exchange it. Names order by their UTF-16
// code units, a prefix first, as the data sources order them; names beginning with "~" are
// hidden from the lists.
#include "log_datasource.h"

#include "ulvo_string.h"

namespace ryn
{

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

    friend bool operator==(const ChannelName& a, const ChannelName& b) { return a.m_text == b.m_text; }
    friend bool operator<(const ChannelName& a, const ChannelName& b)
    {
        return ChannelNameLess()(a.m_text, b.m_text);
    }

private:
    ulvo::String m_text;
};

struct ChannelNameHash
{
    std::size_t operator()(const ChannelName& name) const { return ulvo::StringHash()(name.text()); }
};

} // namespace ryn
