/*
 * Archives, compares and labels one radar entry; loading and saving share one sequence of keys, so
 * the two cannot drift apart.
 */
#include "gauges_radarchanneltuple.h"

#include "ulvo_archive.h"

namespace ryn
{

namespace
{

void serializeChannelName(ulvo::Archive& archive, const wchar_t* key, ChannelName& name)
{
    // The channel travels as plain text and is rebuilt only after a successful load; otherwise the
    // field keeps what it held.
    ulvo::String text = name.text();
    if (archive.namedValue(key, text) && archive.isLoading())
        name = ChannelName(text);
}

} // namespace

RadarGaugeChannelTuple::RadarGaugeChannelTuple()
{
    ulvo::gui::wx::SmartColour::parse(L"Named/White", colour);
}

bool RadarGaugeChannelTuple::operator==(const RadarGaugeChannelTuple& other) const
{
    return name == other.name && colour == other.colour && x == other.x && y == other.y && z == other.z;
}

void RadarGaugeChannelTuple::serialize(ulvo::Archive& archive)
{
    serializeChannelName(archive, L"x", x);
    serializeChannelName(archive, L"y", y);
    serializeChannelName(archive, L"z", z);
    archive.serializeObjectChild(L"colour", colour);
    archive.namedValue(L"name", name);
}

ulvo::String RadarGaugeChannelTuple::legendName() const
{
    if (!name.empty())
        return name;
    ulvo::String joined;
    for (const ChannelName* channel : {&x, &y, &z})
    {
        if (channel->empty())
            continue;
        // The separator needs something before it: x "A", an empty y and z "C" give "A / C".
        if (!joined.empty())
            joined += L" / ";
        joined += channel->text();
    }
    return joined;
}

} // namespace ryn
