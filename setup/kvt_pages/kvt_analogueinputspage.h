#pragma once
// The "Analogue" page of KVT setups: the logger's analogue inputs with their names, pull-ups or
// wiring modes, and ComCodes.
#include "kvt_fixedinputspage.h"

#include <optional>

namespace ulvo::gui::wx
{
struct GridCellEvent;
}

namespace ryn
{

// "Name" 160, "Pull Ups / Mode" 100 (a check box for a pull-up input), "ComCode" 80.
class SetupAnalogueInputTraits : public SetupFixedInputTraits
{
public:
    static constexpr int kModeColumn = 1;
    SetupAnalogueInputTraits();
};

using SetupAnalogueInputModel = ulvo::DequeModel<LogChannelInfo::Ptr, SetupAnalogueInputTraits>;

class SetupAnalogueInputsPage : public SetupFixedInputsPage
{
public:
    explicit SetupAnalogueInputsPage(SetupEditor* editor);
    ~SetupAnalogueInputsPage() override;

    int itemCount() override { return m_rows.count(); }

    // Only while the input still offers the choice of wiring.
    void setRowWiring(int row, std::uint8_t mode);
    // The check-box rule of the mode column: a position (content coordinates) must lie in the box
    // of a pull-up input; without one, pull-up and wiring inputs toggle alike.
    void toggleCell(int row, int column, std::optional<wxPoint> position);

    wxWindow* createWiringEditor(const LogChannelInfo& row, const ulvo::FieldTraitsEditorParams& params);
    SetupAnalogueInputModel& rows() { return m_rows; }

private:
    LoggerSetupKvt::InputTable& table() override;
    void onGridKey(wxKeyEvent& event);
    void onCellPressed(ulvo::gui::wx::GridCellEvent& event);
    void toggleCurrent();

    SetupAnalogueInputModel m_rows;
};

} // namespace ryn
