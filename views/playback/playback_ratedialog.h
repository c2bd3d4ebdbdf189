#pragma once
// The "Custom Playback Rate" window: any rate from 1/512 to 512 on a logarithmic slider or
// typed. Every change is applied at once through the callback the main frame gives.
#include "ulvo_gui_wx_dialog.h"

#include <functional>

namespace ulvo::gui::wx
{
class Button;
class DoubleEdit;
class Slider;
} // namespace ulvo::gui::wx

class PlaybackRateDialog : public ulvo::gui::wx::Dialog
{
public:
    using ApplyRate = std::function<void(double rate)>;

    PlaybackRateDialog(wxWindow* parent, double rate, ApplyRate apply);

    // Positions of the slider's range: the lowest rate at the minimum, 1 in the middle.
    int positionOf(double rate) const;
    double rateAt(int position) const;

    void onSliderMoved(int position);
    void onRateTyped(double rate);
    void onReset();

    ulvo::gui::wx::Slider& slider() { return *m_slider; }
    ulvo::gui::wx::DoubleEdit& rateEdit() { return *m_edit; }
    ulvo::gui::wx::Button& resetButton() { return *m_reset; }

private:
    void showRate(double rate);

    ulvo::gui::wx::Slider* m_slider = nullptr;
    ulvo::gui::wx::DoubleEdit* m_edit = nullptr;
    ulvo::gui::wx::Button* m_reset = nullptr;
    ApplyRate m_apply;
    double m_lo;
    double m_span;
    bool m_showing = false;
};
