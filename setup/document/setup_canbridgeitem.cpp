/*
 * Reads and writes the values of one bridge entry straight in its storage item, with no cached
 * copy, so handles of the same item see each other's changes. Getters go through bridgeValue,
 * which puts a default in place of an absent value, and setters through bridgeWrite, which stores
 * as many bytes as the argument's type has. append makes the item and writeDefaults can then fill
 * it. The value accessors ask only for a non-null item, while source, setSource and remove also
 * ask that it is still in its tree.
 */
#include "setup_canbridgeitem.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace ryn
{

namespace
{

constexpr std::uint16_t kBridgeVidName = 1002;
constexpr std::uint16_t kBridgeVidPort = 6065;
constexpr std::uint16_t kBridgeVidProtocol = 1040;
constexpr std::uint16_t kBridgeVidCtoId = 1143;
constexpr std::uint16_t kBridgeVidSlaveId = 1144;
constexpr std::uint16_t kBridgeVidStation = 1029;
constexpr std::uint16_t kBridgeVidAddress = 10043;
constexpr std::uint16_t kBridgeVidExtension = 10053;
constexpr std::uint16_t kBridgeVidLength = 6105;
constexpr std::uint16_t kBridgeVidOutputGain = 1011;
constexpr std::uint16_t kBridgeVidOutputOffset = 1012;
constexpr std::uint16_t kBridgeVidSourceGain = 1118;
constexpr std::uint16_t kBridgeVidSourceOffset = 1119;
constexpr std::uint16_t kBridgeVidByteOrder = 6055;
constexpr std::uint16_t kBridgeRefSource = 1;
constexpr std::uint16_t kBridgeVidKey = 2005;
constexpr int kBridgeNameUnits = 128;

// A value counts only when the store reports exactly sizeof(T) bytes, so T must match the width
// the setter wrote: 2 stored bytes read as a 4-byte type give the fallback.
template<class T>
T bridgeValue(BL5_Item item, std::uint16_t vid, T fallback)
{
    T value{};
    if (!item || BL5_getValue(item, vid, &value, sizeof value) != static_cast<int>(sizeof value))
        return fallback;
    return value;
}

// T is deduced where the caller does not name it. Changing the type of a setter's argument
// therefore changes the stored width, and the getter has to change with it.
template<class T>
void bridgeWrite(BL5_Item item, std::uint16_t vid, T value)
{
    if (item)
        BL5_setValue(item, vid, &value, sizeof value);
}

// Each half falls back on its own, so an item with only a gain reads with offset 0, and one with
// neither reads as the identity.
ulvocom::LinearScale bridgeScaleOf(BL5_Item item, std::uint16_t gainVid, std::uint16_t offsetVid)
{
    return {bridgeValue<double>(item, gainVid, 1.0), bridgeValue<double>(item, offsetVid, 0.0)};
}

} // namespace

CanBridgeItem CanBridgeItem::append(BL5_Item root)
{
    if (!root || BL5_appendItems(root, kTid, 1) != BL5_OK)
        return CanBridgeItem();
    // Index -1 asks for the last item of this type, which is the one just appended.
    return CanBridgeItem(BL5_getItem(root, kTid, -1));
}

bool CanBridgeItem::isLive() const
{
    return m_item != nullptr && BL5_isItemDetached(m_item) == 0;
}

// An item that is already detached is not deleted again; the handle is empty afterwards in either
// case.
void CanBridgeItem::remove()
{
    if (isLive())
        BL5_deleteItem(m_item);
    m_item = nullptr;
}

ulvo::String CanBridgeItem::name() const
{
    // Names are short: one read into the stack, the general reader only for long or wide texts.
    char16_t units[kBridgeNameUnits];
    // The length includes the terminator, so a text of three units gives 4, and 1 means an empty
    // text.
    const int length = m_item ? BL5_getUtf16(m_item, kBridgeVidName, units, kBridgeNameUnits) : 0;
    ulvo::String text;
    if (length <= 1)
        return text;
    // The length is tested first because a longer text is not whole in the buffer; 127 units and
    // the terminator just fit. Surrogates, 0xD800 to 0xDFFF, go to the general reader, since the
    // loop below makes one wchar_t of each unit and would leave a pair split where wchar_t has 32
    // bits.
    const bool plain = length <= kBridgeNameUnits &&
                       std::none_of(units, units + length - 1,
                                    [](char16_t unit) { return unit >= 0xD800 && unit < 0xE000; });
    if (!plain)
    {
        Brindle5::Item::readUtf16(m_item, kBridgeVidName, text);
        return text;
    }
    text.reserve(static_cast<std::size_t>(length - 1));
    for (int i = 0; i + 1 < length; ++i)
        text += static_cast<wchar_t>(units[i]);
    return text;
}

void CanBridgeItem::setName(const ulvo::String& name)
{
    if (m_item)
        BL5_setUtf16(m_item, kBridgeVidName, Brindle5::toUtf16(name).c_str());
}

std::uint8_t CanBridgeItem::port() const
{
    // A missing port reads as 255, so that it is not mistaken for port 0.
    return bridgeValue<std::uint8_t>(m_item, kBridgeVidPort, 255);
}

void CanBridgeItem::setPort(std::uint8_t port)
{
    bridgeWrite(m_item, kBridgeVidPort, port);
}

std::uint16_t CanBridgeItem::protocol() const
{
    // A missing protocol reads as XCP, so isCcp is true only when 0 is really stored.
    return bridgeValue<std::uint16_t>(m_item, kBridgeVidProtocol, kProtocolXcp);
}

void CanBridgeItem::setProtocol(std::uint16_t protocol)
{
    bridgeWrite(m_item, kBridgeVidProtocol, protocol);
}

ulvo::CanId CanBridgeItem::ctoId() const
{
    return bridgeValue<std::uint32_t>(m_item, kBridgeVidCtoId, 0);
}

void CanBridgeItem::setCtoId(ulvo::CanId id)
{
    // The type is named so that 4 bytes are written whatever type CanId is, as ctoId reads them.
    bridgeWrite<std::uint32_t>(m_item, kBridgeVidCtoId, id);
}

ulvo::CanId CanBridgeItem::slaveCanId() const
{
    return bridgeValue<std::uint32_t>(m_item, kBridgeVidSlaveId, 0);
}

void CanBridgeItem::setSlaveCanId(ulvo::CanId id)
{
    bridgeWrite<std::uint32_t>(m_item, kBridgeVidSlaveId, id);
}

std::uint16_t CanBridgeItem::station() const
{
    return bridgeValue<std::uint16_t>(m_item, kBridgeVidStation, 0);
}

void CanBridgeItem::setStation(std::uint16_t station)
{
    bridgeWrite(m_item, kBridgeVidStation, station);
}

void CanBridgeItem::setSlaveId(const CcpSlaveId& slave)
{
    setSlaveCanId(slave.id);
    setStation(slave.station);
}

std::uint32_t CanBridgeItem::address() const
{
    return bridgeValue<std::uint32_t>(m_item, kBridgeVidAddress, 0);
}

std::uint32_t CanBridgeItem::extension() const
{
    return bridgeValue<std::uint32_t>(m_item, kBridgeVidExtension, 0);
}

void CanBridgeItem::setAddress(const XcpExtendedAddress& address)
{
    bridgeWrite(m_item, kBridgeVidAddress, address.address);
    bridgeWrite(m_item, kBridgeVidExtension, address.extension);
}

std::uint8_t CanBridgeItem::length() const
{
    return bridgeValue<std::uint8_t>(m_item, kBridgeVidLength, 1);
}

void CanBridgeItem::setLength(std::uint8_t length)
{
    bridgeWrite(m_item, kBridgeVidLength, length);
}

ulvocom::LinearScale CanBridgeItem::outputScale() const
{
    return bridgeScaleOf(m_item, kBridgeVidOutputGain, kBridgeVidOutputOffset);
}

void CanBridgeItem::setOutputScale(const ulvocom::LinearScale& scale)
{
    bridgeWrite(m_item, kBridgeVidOutputGain, scale.gain);
    bridgeWrite(m_item, kBridgeVidOutputOffset, scale.offset);
}

ulvocom::LinearScale CanBridgeItem::sourceScale() const
{
    return bridgeScaleOf(m_item, kBridgeVidSourceGain, kBridgeVidSourceOffset);
}

void CanBridgeItem::setSourceScale(const ulvocom::LinearScale& scale)
{
    bridgeWrite(m_item, kBridgeVidSourceGain, scale.gain);
    bridgeWrite(m_item, kBridgeVidSourceOffset, scale.offset);
}

std::uint8_t CanBridgeItem::byteOrder() const
{
    return bridgeValue<std::uint8_t>(m_item, kBridgeVidByteOrder, 0);
}

void CanBridgeItem::setByteOrder(std::uint8_t order)
{
    bridgeWrite(m_item, kBridgeVidByteOrder, order);
}

BL5_Item CanBridgeItem::source() const
{
    return isLive() ? BL5_getReference(m_item, kBridgeRefSource) : nullptr;
}

void CanBridgeItem::setSource(BL5_Item channel)
{
    if (!isLive())
        return;
    // Removed first, so that a new channel takes the place of the old one and does not stand
    // beside it.
    BL5_removeReference(m_item, kBridgeRefSource);
    if (channel)
        BL5_addReference(m_item, kBridgeRefSource, kBridgeVidKey, channel);
}

// Overwrites the values without looking at what the item holds, so it suits an entry fresh from
// append. The source reference is not touched; setSource is a separate step.
void CanBridgeItem::writeDefaults(const ulvo::String& name, std::uint8_t port, ulvo::CanId cto,
                                  std::uint16_t protocol)
{
    setName(name);
    setPort(port);
    setCtoId(cto);
    setProtocol(protocol);
    setSlaveId({0x7E0, 0});
    setAddress({0, 0});
    setLength(1);
    setOutputScale({});
    setSourceScale({});
    setByteOrder(0);
}

// The two byte-order bits together index the table, with the source on the left of the arrow: 1 is
// a big-endian source and gives "B => L", 2 a big-endian output and gives "L => B", 3 is both.
ulvo::String canBridgeByteOrderText(std::uint8_t order)
{
    static const char* const kTexts[] = {"L => L", "B => L", "L => B", "B => B"};
    return order < std::size(kTexts) ? ulvo::translate(kTexts[order]) : ulvo::String(L"?");
}

ulvo::String canBridgeAddressText(const XcpExtendedAddress& address)
{
    const ulvo::String hex = ulvo::String::hex(address.address);
    // The extension is left out when it is 0, otherwise it follows the hexadecimal address as a
    // plain number.
    if (address.extension == 0)
        return ulvo::String(L"0x%0").arg(hex);
    return ulvo::String(L"0x%0: %1").arg(hex).arg(ulvo::String::number(address.extension));
}

ulvo::String canBridgeScaleText(const ulvocom::LinearScale& scale)
{
    // The comparison is exact, so a gain of 1.0000001 is not taken for the identity and is shown.
    if (scale.gain == 1.0 && scale.offset == 0.0)
        return ulvo::String();
    ulvo::String gain;
    ulvo::String offset;
    gain.setNum(scale.gain, 'g', 10);
    offset.setNum(scale.offset, 'g', 10);
    return ulvo::String(L"x %0 + %1").arg(gain).arg(offset);
}

} // namespace ryn
