#pragma once
// One XCP/CCP bridge entry of a KVT setup: a handle of its storage item (type 261) under the
// setup file's logger item. The store owns the item; copies of the handle name the same entry.
// A value that is absent or shorter than its width reads as its default.
#include "brindle5/brindle5.h"
#include "ulvo_canid.h"
#include "ulvo_string.h"
#include "ulvocom_rationalfunction.h"

#include <cstdint>

namespace ryn
{

struct CcpSlaveId
{
    ulvo::CanId id = 0;
    std::uint16_t station = 0;
};

struct XcpExtendedAddress
{
    std::uint32_t address = 0;
    std::uint32_t extension = 0;
};

class CanBridgeItem
{
public:
    static constexpr std::uint16_t kTid = 261;
    static constexpr std::uint16_t kProtocolXcp = 1;
    static constexpr std::uint16_t kProtocolCcp = 0;
    // Byte-order bits.
    static constexpr std::uint8_t kSourceBigEndian = 1;
    static constexpr std::uint8_t kOutputBigEndian = 2;

    CanBridgeItem() = default;
    explicit CanBridgeItem(BL5_Item item) : m_item(item) {}

    // Appends a new entry under `root`; an empty handle when the store refuses.
    static CanBridgeItem append(BL5_Item root);

    BL5_Item item() const { return m_item; }
    // False for an empty handle or an item no longer in its tree.
    bool isLive() const;
    void remove();

    ulvo::String name() const;
    void setName(const ulvo::String& name);
    std::uint8_t port() const;
    void setPort(std::uint8_t port);
    std::uint16_t protocol() const;
    void setProtocol(std::uint16_t protocol);
    bool isCcp() const { return protocol() == kProtocolCcp; }
    ulvo::CanId ctoId() const;
    void setCtoId(ulvo::CanId id);
    ulvo::CanId slaveCanId() const;
    void setSlaveCanId(ulvo::CanId id);
    std::uint16_t station() const;
    void setStation(std::uint16_t station);
    CcpSlaveId slaveId() const { return {slaveCanId(), station()}; }
    void setSlaveId(const CcpSlaveId& slave);
    std::uint32_t address() const;
    std::uint32_t extension() const;
    XcpExtendedAddress extendedAddress() const { return {address(), extension()}; }
    void setAddress(const XcpExtendedAddress& address);
    std::uint8_t length() const;
    void setLength(std::uint8_t length);
    ulvocom::LinearScale outputScale() const;
    void setOutputScale(const ulvocom::LinearScale& scale);
    ulvocom::LinearScale sourceScale() const;
    void setSourceScale(const ulvocom::LinearScale& scale);
    std::uint8_t byteOrder() const;
    void setByteOrder(std::uint8_t order);
    // The source channel's item; null without one.
    BL5_Item source() const;
    // Null removes the reference.
    void setSource(BL5_Item channel);

    // Writes every value of a new entry, in the store's order.
    void writeDefaults(const ulvo::String& name, std::uint8_t port, ulvo::CanId cto, std::uint16_t protocol);

    bool operator==(const CanBridgeItem& other) const { return m_item == other.m_item; }

private:
    BL5_Item m_item = nullptr;
};

// "L => L", "B => L", "L => B", "B => B" (translated); "?" for any other value.
ulvo::String canBridgeByteOrderText(std::uint8_t order);
// "0x12", "0x1234: 3", "0x00012345".
ulvo::String canBridgeAddressText(const XcpExtendedAddress& address);
// Empty for the identity, else "x 0.1 + -40".
ulvo::String canBridgeScaleText(const ulvocom::LinearScale& scale);

} // namespace ryn
