#pragma once
// The columns of the CAN inputs grid, by logger type: name, identifier, word and extended flag
// on the RK1, RK2, RK3 and VOREX3, else name, identifier and ComCode. The page's setters take
// the row number and the edited value.
#include "log_channelinfo.h"

#include "ulvo_canid.h"
#include "ulvo_elementmodel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ryn
{

class SetupCANInputTraits : public ulvo::ModelTraits<LogChannelInfo::Ptr>
{
public:
    enum Kind
    {
        kName,
        kId,
        kWord,
        kExt,
        kComCode,
    };

    struct Setters
    {
        std::function<void(int, const ulvo::String&)> name;
        std::function<void(int, ulvo::CanId)> id;
        std::function<void(int, std::uint32_t)> comCode;
        std::function<void(int)> toggleExtended;
        // Each new cell editor, for the page's keys.
        std::function<void(wxWindow*)> editorMade;
    };

    SetupCANInputTraits();
    SetupCANInputTraits(std::uint16_t loggerType, Setters setters);

    static std::vector<Kind> columnKinds(std::uint16_t loggerType);
    static bool hasBlockColumns(std::uint16_t loggerType);
    const std::vector<Kind>& kinds() const { return m_kinds; }
    void setCanIdStyle(ulvo::CanIdStyle style) { m_state->style = style; }
    ulvo::CanIdStyle canIdStyle() const { return m_state->style; }
    ulvo::String cellText(const LogChannelInfo& row, Kind kind) const;
    ulvo::String getDisplayText(const LogChannelInfo::Ptr& row, int column) const override;

private:
    // Shared by the columns' functions, which outlive copies of the traits.
    struct State
    {
        ulvo::CanIdStyle style = 0;
        Setters setters;
    };

    void addKindColumn(Kind kind);

    std::vector<Kind> m_kinds;
    std::shared_ptr<State> m_state;
};

using SetupCANInputModel = ulvo::DequeModel<LogChannelInfo::Ptr, SetupCANInputTraits>;

} // namespace ryn
