#pragma once
// The "Internal/Analogue" page of the RK3 loggers: the internal-input table with each input's
// name, its mode (analogue or speed, analogue or thermocouple) and its pull-up.
#include "kvt_fixedinputspage.h"

#include <optional>

namespace ulvo::gui::wx
{
struct GridCellEvent;
}

namespace ryn
{

// "Name" 160, "Mode" 80, "Pullup" (a check box where the input has one); all left-aligned.
class SetupInternalInputRK3Traits : public SetupFixedInputTraits
{
public:
    static constexpr int kModeColumn = 1;
    static constexpr int kPullUpColumn = 2;
    SetupInternalInputRK3Traits();
};

using SetupInternalInputRK3Model = ulvo::DequeModel<LogChannelInfo::Ptr, SetupInternalInputRK3Traits>;

class SetupInternalInputsRK3Page : public SetupFixedInputsPage
{
public:
    explicit SetupInternalInputsRK3Page(SetupEditor* editor);
    ~SetupInternalInputsRK3Page() override;

    // The mode boxes' choices: index 0 analogue, any other the input's second mode.
    void setRowSpeedMode(int row, int index);
    void setRowThermocouple(int row, int index);
    // With a position (content coordinates) only inside the drawn check box.
    void togglePullup(int row, int column, std::optional<wxPoint> position);

    wxWindow* createModeEditor(const LogChannelInfo& row, const ulvo::FieldTraitsEditorParams& params);
    SetupInternalInputRK3Model& rows() { return m_rows; }

private:
    LoggerSetupKvt::InputTable& table() override;
    void setModeBit(int row, std::uint8_t kind, std::uint8_t bit, bool on);
    void onGridKey(wxKeyEvent& event);
    void onCellPressed(ulvo::gui::wx::GridCellEvent& event);

    SetupInternalInputRK3Model m_rows;
};

} // namespace ryn
