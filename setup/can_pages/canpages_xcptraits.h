#pragma once
// The columns of the XCP/CCP groups page: the groups of a port (slave identifier, station for
// CCP, channel count) and the channels of one group (name, address, length, extension).
#include "vmf_kvt_xcpgroups.h"

#include "ulvo_canid.h"
#include "ulvo_elementmodel.h"

#include <functional>
#include <memory>

namespace ryn
{

using XcpGroupPtr = ulvo::RCPtr<LoggerSetupXcpGroup>;

// "0x" and upper-case digits without leading zeros.
ulvo::String xcpHexText(std::uint32_t value);
// What the cells store of a typed number.
std::uint16_t xcpStationOf(std::uint32_t value);
std::uint32_t xcpExtensionOf(std::uint32_t value);
std::uint8_t xcpLengthOf(std::uint32_t value);

class SetupXcpGroupTraits : public ulvo::ModelTraits<XcpGroupPtr>
{
public:
    SetupXcpGroupTraits() = default;
    SetupXcpGroupTraits(XcpType type, std::function<void(wxWindow*)> editorMade);
    ulvo::String getDisplayText(const XcpGroupPtr& row, int column) const override;
};

class SetupXcpChannelTraits : public ulvo::ModelTraits<LogChannelInfo::Ptr>
{
public:
    explicit SetupXcpChannelTraits(std::function<void(wxWindow*)> editorMade = {});
    ulvo::String getDisplayText(const LogChannelInfo::Ptr& row, int column) const override;
};

} // namespace ryn
