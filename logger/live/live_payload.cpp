#include "live_payload.h"

#include <cmath>
#include <cstdio>

#include <locale.h>

namespace ryn
{
namespace
{

// "%f" must not follow the user's locale: readers expect a decimal point.
class CLocaleScope
{
public:
    CLocaleScope() : m_previous(::uselocale(cLocale())) {}
    ~CLocaleScope() { ::uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t made = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
        return made;
    }

    locale_t m_previous;
};

void appendFixed(std::string& out, double value)
{
    // Most values fit the buffer; the largest doubles take a second pass at their length.
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, "%f", value);
    if (length < static_cast<int>(sizeof buffer))
    {
        out.append(buffer, static_cast<std::size_t>(length));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length) + 1);
    std::snprintf(out.data() + start, static_cast<std::size_t>(length) + 1, "%f", value);
    out.resize(start + static_cast<std::size_t>(length));
}

} // namespace

bool lapStartedBetween(const LogDataLapInfo* laps, TimeValue previous, TimeValue cursor)
{
    if (!laps || cursor <= previous)
        return false;
    for (const LapRecord& lap : laps->laps)
        if (previous.count() < lap.start && lap.start <= cursor.count())
            return true;
    return false;
}

void appendQuotedName(std::string& out, const std::string& utf8Name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : utf8Name)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20)
        {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
        else
            out += c;
    }
    out += '"';
}

void writeChannelDataPayload(std::string& out, const CursorRecord& group, bool lapStarted)
{
    const CLocaleScope cLocale;
    out.clear();
    out += '{';
    if (lapStarted)
        out += "bcn:true,";
    out += "cd: [";
    bool first = true;
    for (const CursorChannelValue& channel : group.values)
    {
        const double value = channel.value.toDouble();
        if (std::isnan(value))
            continue;
        if (!first)
            out += ',';
        first = false;
        out += "{n:";
        appendQuotedName(out, ulvo::toUtf8(channel.name));
        out += ",v:";
        appendFixed(out, value);
        out += '}';
    }
    out += "]}";
}

} // namespace ryn
