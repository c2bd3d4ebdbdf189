/*
 * Sorts CCP or XCP measurement channels into groups by slave identifier and edits them there. A
 * model files a channel in the first group whose matches accepts it, or opens a new group for it;
 * the group keeps a plain pointer back to its model and reads protocol, port and master identifier
 * through it. Identifiers are held both in the group or model and in the channels, so the setters
 * write both places. Channels made or deleted through addNewChannel and removeChannels also enter
 * or leave the setup, while addChannel and removeChannel change the group alone.
 */
#include "vmf_kvt_xcpgroups.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_canid.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <regex>

namespace ryn
{

namespace
{

constexpr std::uint32_t kExtendedBits = 0xE0000000;
constexpr std::uint32_t kIdentifierBits = 0x1FFFFFFF;
constexpr std::int32_t kCcpKind = 250;
constexpr std::int32_t kXcpKind = 251;
constexpr std::uint16_t kVorex3 = 31;

} // namespace

LoggerSetupXcpGroup::LoggerSetupXcpGroup(LoggerSetupXcpGroupModel& owner, std::uint32_t dtoId)
    : m_owner(&owner), m_dtoId(dtoId)
{
}

LoggerSetupXcpGroup::LoggerSetupXcpGroup(LoggerSetupXcpGroupModel& owner, const LogChannelInfo::Ptr& channel)
    : m_owner(&owner), m_dtoId(xcpfields::dtoId(*channel)), m_stationId(channel->xcpStation)
{
    m_channels.append(channel);
}

// For CCP the station must agree too, so 0x7E1 at stations 1 and 2 makes two groups; for XCP the
// station is ignored.
bool LoggerSetupXcpGroup::matches(const LogChannelInfo& channel) const
{
    if (m_owner->xcpType() == XcpType::CCP && channel.xcpStation != m_stationId)
        return false;
    return xcpfields::dtoId(channel) == m_dtoId;
}

bool LoggerSetupXcpGroup::contains(const LogChannelInfo::Ptr& channel) const
{
    const auto& rows = m_channels.elements();
    return std::find(rows.begin(), rows.end(), channel) != rows.end();
}

// A channel already listed is left alone, so filing it twice still gives one row.
void LoggerSetupXcpGroup::addChannel(const LogChannelInfo::Ptr& channel)
{
    if (!contains(channel))
        m_channels.append(channel);
}

void LoggerSetupXcpGroup::removeChannel(const LogChannelInfo::Ptr& channel)
{
    const auto& rows = m_channels.elements();
    const auto found = std::find(rows.begin(), rows.end(), channel);
    if (found == rows.end())
        return;
    m_channels.removeAt(static_cast<int>(found - rows.begin()));
    m_channels.notifyAllChanged();
}

// Members and group change together, because matches tests later channels against m_dtoId and not
// against the members.
void LoggerSetupXcpGroup::setDtoId(std::uint32_t id)
{
    for (const LogChannelInfo::Ptr& channel : m_channels.elements())
        xcpfields::setDtoId(*channel, id);
    m_dtoId = id;
}

void LoggerSetupXcpGroup::setCcpStationId(std::uint16_t value)
{
    for (const LogChannelInfo::Ptr& channel : m_channels.elements())
    {
        if (!channel->flags.ccp)
            throw ulvo::InternalException(L"LoggerSetupXcpGroup::setCcpStationId on non CCP channel");
        channel->xcpStation = value;
    }
    m_stationId = value;
}

// The number is one above the highest found in the whole model, not just in this group, so two
// groups do not hand out the same one. The template supplies only addresses and value size;
// identifiers, station and port come from the group and its model.
LogChannelInfo::Ptr LoggerSetupXcpGroup::addNewChannel(const LogChannelInfo* channelTemplate)
{
    LoggerSetupXcpGroupModel& model = *m_owner;
    const int n = model.highestChannelNumber() + 1;
    const bool ccp = model.xcpType() == XcpType::CCP;
    auto channel = LogChannelInfo::create();
    channel->flags.rootFlag9 = false;
    channel->flags.ccp = ccp;
    channel->flags.xcp = !ccp;
    if (ccp)
        channel->xcpStation = m_stationId;
    const int port = model.port();
    const ulvo::String prefix = ccp ? L"CCP" : L"XCP";
    // Names count ports from 1: port 0 with number 3 gives "XCP1.3", while a negative port gives
    // "XCP3".
    channel->name = port < 0 ? ulvo::String(ulvo::String(L"%0%1").arg(prefix).arg(n))
                             : ulvo::String(ulvo::String(L"%0%1.%2").arg(prefix).arg(port + 1).arg(n));
    xcpfields::setDtoId(*channel, m_dtoId);
    xcpfields::setMasterId(*channel, model.masterId());
    channel->xcpValueSize = 1;
    if (channelTemplate)
    {
        channel->xcpAddress = channelTemplate->xcpAddress;
        channel->xcpAddress2 = channelTemplate->xcpAddress2;
        channel->xcpValueSize = channelTemplate->xcpValueSize;
    }
    if (port >= 0)
        channel->sourceInt = port;
    // XCP has one kind on every logger. CCP on logger type 31 depends on the port: 5 for port 1,
    // otherwise 4.
    if (!ccp)
        channel->sourceKind = kXcpKind;
    else if (model.setup().loggerType() == kVorex3)
        channel->sourceKind = port == 1 ? 5 : 4;
    else
        channel->sourceKind = kCcpKind;
    // The row is added before the setup gets the channel; if the channel is then filed here
    // through addChannel, contains finds it and no second row appears.
    m_channels.append(channel);
    model.setup().addInput(channel);
    model.notifyAllChanged();
    return channel;
}

void LoggerSetupXcpGroup::removeChannels(const ulvo::ModelSelection& selection)
{
    // The channels are collected first, since the selected row numbers no longer fit once rows are
    // gone. Rows outside the list are skipped.
    std::vector<LogChannelInfo::Ptr> chosen;
    for (const int row : selection.rows())
        if (row >= 0 && row < m_channels.count())
            chosen.push_back(m_channels.element(row));
    m_channels.removeSelection(selection);
    for (const LogChannelInfo::Ptr& channel : chosen)
        m_owner->setup().removeInput(channel);
}

LoggerSetupXcpGroupTraits::LoggerSetupXcpGroupTraits()
{
    addColumn(ulvo::translate("Name"));
}

ulvo::String LoggerSetupXcpGroupTraits::getDisplayText(const ulvo::RCPtr<LoggerSetupXcpGroup>& group,
                                                       int) const
{
    const LoggerSetupXcpGroupModel& owner = group->owner();
    const ulvo::String id = ulvo::formatCanId(group->dtoId(), owner.canIdStyle());
    if (owner.xcpType() == XcpType::CCP)
        return ulvo::String(L"ID %0 (%1)").arg(id).arg(static_cast<int>(group->stationId()));
    return ulvo::String(L"DTO %0").arg(id);
}

LoggerSetupXcpGroupModel::LoggerSetupXcpGroupModel(LoggerSetupKvt& setup, XcpType type, int port)
    : m_setup(&setup), m_type(type), m_port(port)
{
}

void LoggerSetupXcpGroupModel::addChannel(const LogChannelInfo::Ptr& channel)
{
    // An empty model adopts the master identifier of its first channel. Later channels are checked
    // before any group is touched.
    if (count() == 0)
        m_masterId = xcpfields::masterId(*channel);
    else if (xcpfields::masterId(*channel) != m_masterId)
        throw ulvo::Exception(ulvo::translate("XCP: Multiple master CAN IDs not supported"));
    for (const auto& group : elements())
        if (group->matches(*channel))
        {
            group->addChannel(channel);
            return;
        }
    append(ulvo::RCPtr<LoggerSetupXcpGroup>(new LoggerSetupXcpGroup(*this, channel)));
}

// A group that loses its last channel stays in the model, so count() does not drop and the master
// identifier still binds later channels.
void LoggerSetupXcpGroupModel::removeChannelFromGroups(const LogChannelInfo::Ptr& channel)
{
    for (const auto& group : elements())
        group->removeChannel(channel);
    notifyAllChanged();
}

// The new group has no channels and station 0 until setCcpStationId is called.
void LoggerSetupXcpGroupModel::addGroup()
{
    append(ulvo::RCPtr<LoggerSetupXcpGroup>(new LoggerSetupXcpGroup(*this, nextDtoId())));
}

std::uint32_t LoggerSetupXcpGroupModel::nextDtoId() const
{
    if (count() == 0)
        return kFirstDtoId;
    const auto used = [this](std::uint32_t id)
    {
        return std::any_of(elements().begin(), elements().end(),
                           [id](const auto& g) { return g->dtoId() == id; });
    };
    std::uint32_t c = 0;
    for (const auto& group : elements())
        c = std::max(c, group->dtoId());
    // Counts up in the low 29 bits and keeps the top three: 0x7E1 gives 0x7E2, and 0x9FFFFFFF
    // wraps to 0x80000000. After a wrap the result may already belong to a group, hence the loop.
    do
        c = (c & kExtendedBits) | ((c + 1) & kIdentifierBits);
    while (used(c));
    return c;
}

// With port 1, "XCP2.7" yields 7 and "XCP1.9" is ignored; without a port, "CCP 12" yields 12.
// Names that do not fit count as nothing, so the result is 0 when none fits.
int LoggerSetupXcpGroupModel::highestChannelNumber() const
{
    const std::string pattern = m_port < 0 ? std::string("^[XC]CP\\s*([0-9]+).*")
                                           : "^[XC]CP" + std::to_string(m_port + 1) + "\\s*\\.\\s*([0-9]+).*";
    // The class escape \s is not POSIX: spaces are written as a bracket expression.
    std::string posix;
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        if (pattern.compare(i, 2, "\\s") == 0)
        {
            // The extra step skips the "s"; the other escape, for the literal dot, is copied
            // unchanged.
            posix += "[[:space:]]";
            ++i;
        }
        else
            posix += pattern[i];
    }
    const std::regex expression(posix, std::regex::extended);
    int highest = 0;
    for (const auto& group : elements())
        for (const LogChannelInfo::Ptr& channel : group->channels().elements())
        {
            const std::string name(channel->name.utf8_str());
            std::smatch match;
            if (std::regex_match(name, match, expression) && match[1].length() > 0)
                highest = std::max(highest, std::stoi(match[1].str()));
        }
    return highest;
}

void LoggerSetupXcpGroupModel::setMasterId(std::uint32_t id)
{
    m_masterId = id;
    for (const auto& group : elements())
        for (const LogChannelInfo::Ptr& channel : group->channels().elements())
            xcpfields::setMasterId(*channel, id);
}

std::uint32_t LoggerSetupXcpGroupModel::channelCount() const
{
    std::uint32_t total = 0;
    for (const auto& group : elements())
        total += static_cast<std::uint32_t>(group->channels().count());
    return total;
}

bool LoggerSetupXcpGroupModel::isListenOnly() const
{
    return m_port >= 0 && (m_setup->optionBlock().canListenOnlyMask >> m_port) & 1;
}

// Edits a copy of the whole options block, so the other options and the other port's bit survive:
// turning port 1 on makes mask 0x01 into 0x03.
void LoggerSetupXcpGroupModel::setListenOnly(bool on)
{
    if (m_port < 0)
        return;
    vmf::LoggerOptions block = m_setup->optionBlock();
    const auto bit = static_cast<std::uint8_t>(1u << m_port);
    block.canListenOnlyMask = static_cast<std::uint8_t>(on ? (block.canListenOnlyMask | bit) : (block.canListenOnlyMask & ~bit));
    m_setup->setLoggerOptions(block);
}

void LoggerSetupXcpGroupModel::forEachGroupChannels(const std::function<void(LogChannelList&)>& visit)
{
    for (const auto& group : elements())
        visit(group->channels());
}

} // namespace ryn
