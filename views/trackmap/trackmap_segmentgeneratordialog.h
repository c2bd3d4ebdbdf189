#pragma once
// The settings of an automatic division of a track into straights and turns; the segment editor
// regenerates its rows on every change for a live preview.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_signal.h"

#include <array>

namespace ulvo::gui::wx
{
class CheckBox;
class Label;
class SpinBoxDouble;
} // namespace ulvo::gui::wx

namespace ryn
{

class TrackSegmentGeneratorDialog : public ulvo::gui::wx::Dialog
{
public:
    explicit TrackSegmentGeneratorDialog(wxWindow* parent);

    double minimumSegmentSize() const;
    double maximumTurnRadius() const;
    double windowSize() const;
    double stepSize() const;
    bool fromSplitMarkers() const;

    ulvo::Signal0 settingsChanged;

private:
    enum Setting
    {
        MinimumSize,
        TurnRadius,
        Window,
        Step,
        Settings
    };

    void onSettingsChanged();

    std::array<ulvo::gui::wx::Label*, Settings> m_labels{};
    std::array<ulvo::gui::wx::SpinBoxDouble*, Settings> m_spins{};
    ulvo::gui::wx::CheckBox* m_fromSplits = nullptr;
};

} // namespace ryn
