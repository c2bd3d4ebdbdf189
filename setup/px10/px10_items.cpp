#include "px10_items.h"

#include "ulvo_brindleitem.h"

namespace ryn::px10
{

namespace
{

template<class T>
void setRaw(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

} // namespace

std::optional<double> getDouble(BL5_Item item, std::uint16_t vid)
{
    double value = 0;
    if (BL5_getValueSize(item, vid) != sizeof value ||
        BL5_getValue(item, vid, &value, sizeof value) != sizeof value)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> getUnsigned(BL5_Item item, std::uint16_t vid)
{
    const std::uint32_t size = BL5_getValueSize(item, vid);
    if (size == 1)
    {
        std::uint8_t v = 0;
        if (BL5_getValue(item, vid, &v, 1) == 1)
            return v;
    }
    else if (size == 2)
    {
        std::uint16_t v = 0;
        if (BL5_getValue(item, vid, &v, 2) == 2)
            return v;
    }
    else if (size == 4)
    {
        std::uint32_t v = 0;
        if (BL5_getValue(item, vid, &v, 4) == 4)
            return v;
    }
    return std::nullopt;
}

bool hasValue(BL5_Item item, std::uint16_t vid)
{
    return BL5_getValueSize(item, vid) != 0;
}

ulvo::String getText(BL5_Item item, std::uint16_t vid)
{
    ulvo::String text;
    Brindle5::Item::readUtf16(item, vid, text);
    return text;
}

void setDouble(BL5_Item item, std::uint16_t vid, double value)
{
    setRaw(item, vid, value);
}

void set8(BL5_Item item, std::uint16_t vid, std::uint8_t value)
{
    setRaw(item, vid, value);
}

void set16(BL5_Item item, std::uint16_t vid, std::uint16_t value)
{
    setRaw(item, vid, value);
}

void set32(BL5_Item item, std::uint16_t vid, std::uint32_t value)
{
    setRaw(item, vid, value);
}

void setText(BL5_Item item, std::uint16_t vid, const ulvo::String& text)
{
    BL5_setUtf16(item, vid, Brindle5::toUtf16(text).c_str());
}

BL5_Item appendChild(BL5_Item parent, std::uint16_t tid)
{
    return Brindle5::Item::appendItem(parent, tid);
}

std::vector<BL5_Item> children(BL5_Item parent, std::uint16_t tid)
{
    std::vector<BL5_Item> items;
    BL5_Group group = BL5_getGroup(parent, tid);
    const int count = group ? BL5_groupItemCount(group) : 0;
    items.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        items.push_back(BL5_groupItem(group, i));
    return items;
}

BL5_Item configItem(BL5_Item root)
{
    return BL5_getItem(root, kTidConfig, 0);
}

BL5_Item configOrRoot(BL5_Item root)
{
    BL5_Item config = configItem(root);
    return config ? config : root;
}

bool linkTo(BL5_Item from, std::uint16_t slot, BL5_Item target)
{
    return from && target && BL5_createReference(from, slot, kVidName, target) != nullptr;
}

std::optional<std::uint32_t> screenId(BL5_Item screen)
{
    return getUnsigned(screen, kVidId);
}

BL5_Item findScreen(BL5_Item config, std::uint32_t id)
{
    for (BL5_Item screen : children(config, kTidScreen))
        if (screenId(screen) == id)
            return screen;
    return nullptr;
}

BL5_Item findNamed(BL5_Item parent, std::uint16_t tid, const ulvo::String& name)
{
    for (BL5_Item item : children(parent, tid))
        if (getText(item) == name)
            return item;
    return nullptr;
}

bool equalsNoCase(const ulvo::String& a, const ulvo::String& b)
{
    return a.length() == b.length() && a.CmpNoCase(b) == 0;
}

BL5_Item findChannelItem(BL5_Item parent, const ulvo::String& name)
{
    for (BL5_Item item : children(parent, kTidChannel))
        if (equalsNoCase(getText(item), name))
            return item;
    return nullptr;
}

} // namespace ryn::px10
