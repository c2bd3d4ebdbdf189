#pragma once
// The CCP and XCP measurements of one CAN port of a KVT setup, grouped for editing: one group
// per slave (DTO) identifier and, for CCP, per station. One master identifier per model.
#include "log_channelinfo.h"

#include "ulvo_elementmodel.h"
#include "ulvo_refcount.h"

#include <cstdint>
#include <functional>

namespace ryn
{

class LoggerSetupKvt;
class LoggerSetupXcpGroupModel;

enum class XcpType
{
    CCP = 1,
    XCP = 2,
};

// The protocol fields of a measurement channel: the slave identifier is its source address.
namespace xcpfields
{
inline std::uint32_t dtoId(const LogChannelInfo& c)
{
    return c.address;
}
inline void setDtoId(LogChannelInfo& c, std::uint32_t id)
{
    c.address = id;
}
inline std::uint32_t masterId(const LogChannelInfo& c)
{
    return c.xcpId1;
}
inline void setMasterId(LogChannelInfo& c, std::uint32_t id)
{
    c.xcpId1 = id;
}
inline std::uint8_t port(const LogChannelInfo& c)
{
    return static_cast<std::uint8_t>(c.sourceInt);
}
} // namespace xcpfields

class LogChannelListTraits : public ulvo::ModelTraits<LogChannelInfo::Ptr>
{
public:
    LogChannelListTraits();
    ulvo::String getDisplayText(const LogChannelInfo::Ptr& row, int column) const override;
};

using LogChannelList = ulvo::DequeModel<LogChannelInfo::Ptr, LogChannelListTraits>;

class LoggerSetupXcpGroup : public ulvo::RCObject
{
public:
    LoggerSetupXcpGroup(LoggerSetupXcpGroupModel& owner, std::uint32_t dtoId);
    LoggerSetupXcpGroup(LoggerSetupXcpGroupModel& owner, const LogChannelInfo::Ptr& channel);

    LoggerSetupXcpGroupModel& owner() const { return *m_owner; }
    std::uint32_t dtoId() const { return m_dtoId; }
    std::uint16_t stationId() const { return m_stationId; }
    LogChannelList& channels() { return m_channels; }
    const LogChannelList& channels() const { return m_channels; }

    bool matches(const LogChannelInfo& channel) const;
    bool contains(const LogChannelInfo::Ptr& channel) const;
    void addChannel(const LogChannelInfo::Ptr& channel);
    void removeChannel(const LogChannelInfo::Ptr& channel);
    void setDtoId(std::uint32_t id);
    // Throws ulvo::InternalException on a member without the CCP flag.
    void setCcpStationId(std::uint16_t value);
    // A new measurement of this group, named after the highest number in use.
    LogChannelInfo::Ptr addNewChannel(const LogChannelInfo* channelTemplate = nullptr);
    // Removes the selected rows' channels from the group and from the setup.
    void removeChannels(const ulvo::ModelSelection& selection);

private:
    LoggerSetupXcpGroupModel* m_owner;
    std::uint32_t m_dtoId = 0;
    std::uint16_t m_stationId = 0;
    LogChannelList m_channels;
};

class LoggerSetupXcpGroupTraits : public ulvo::ModelTraits<ulvo::RCPtr<LoggerSetupXcpGroup>>
{
public:
    LoggerSetupXcpGroupTraits();
    // "ID 0x7E1 (2)" for CCP, "DTO 0x7E1" for XCP.
    ulvo::String getDisplayText(const ulvo::RCPtr<LoggerSetupXcpGroup>& group, int column) const override;
};

class LoggerSetupXcpGroupModel
    : public ulvo::DequeModel<ulvo::RCPtr<LoggerSetupXcpGroup>, LoggerSetupXcpGroupTraits>
{
public:
    static constexpr std::uint32_t kFirstDtoId = 0x7E0;

    // A negative port means none: names then carry no port number.
    LoggerSetupXcpGroupModel(LoggerSetupKvt& setup, XcpType type, int port);

    LoggerSetupKvt& setup() const { return *m_setup; }
    XcpType xcpType() const { return m_type; }
    int port() const { return m_port; }
    std::uint32_t masterId() const { return m_masterId; }

    // Files a loaded or added measurement; throws ulvo::Exception "XCP: Multiple master CAN IDs
    // not supported" for a second master identifier, filing nothing.
    void addChannel(const LogChannelInfo::Ptr& channel);
    void removeChannelFromGroups(const LogChannelInfo::Ptr& channel);
    void addGroup();
    std::uint32_t nextDtoId() const;
    int highestChannelNumber() const;
    void setMasterId(std::uint32_t id);
    std::uint32_t channelCount() const;
    bool isListenOnly() const;
    void setListenOnly(bool on);
    void forEachGroupChannels(const std::function<void(LogChannelList&)>& visit);

    // How the group names show identifiers: the page showing them passes the user's choice.
    void setCanIdStyle(std::uint8_t style) { m_canIdStyle = style; }
    std::uint8_t canIdStyle() const { return m_canIdStyle; }

private:
    LoggerSetupKvt* m_setup;
    XcpType m_type;
    int m_port;
    std::uint32_t m_masterId = 0;
    std::uint8_t m_canIdStyle = 0;
};

} // namespace ryn
