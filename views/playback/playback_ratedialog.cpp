/*
 * Keeps a slider and a number field on the same playback rate and passes each change by the user
 * to the callback. The slider is logarithmic: positionOf() and rateAt() convert between its
 * whole-number positions and rates, with m_lo as the logarithm of the lowest rate and m_span as
 * the width of the range in decades. m_showing is set while the code itself writes to the
 * controls, so the change signals this may cause are not taken for input.
 */
#include "playback_ratedialog.h"

#include "playback_handler.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_slider.h"

#include <wx/sizer.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// std::clamp hands NaN back unchanged, so the constructor and onRateTyped() sort out non-finite
// rates before they call this.
double heldRate(double rate)
{
    return std::clamp(rate, LogPlaybackHandler::kMinRate, LogPlaybackHandler::kMaxRate);
}

} // namespace

PlaybackRateDialog::PlaybackRateDialog(wxWindow* parent, double rate, ApplyRate apply)
    : Dialog(parent, ulvo::translate(L"Custom Playback Rate"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_apply(std::move(apply)), m_lo(std::log10(0.001953125)),
      m_span(std::log10(512.0) - std::log10(0.001953125))
{
    if (!std::isfinite(rate))
        rate = 1.0;
    rate = heldRate(rate);
    m_slider = new ulvo::gui::wx::Slider(this, 0, 0, INT_MAX);
    m_slider->setValue(positionOf(rate));
    m_edit = new ulvo::gui::wx::DoubleEdit(this, rate);
    // Nine decimals show the lowest rate 1/512 exactly.
    m_edit->setPrecision(9);
    m_edit->SetValue(rate);
    m_reset = new ulvo::gui::wx::Button(this, ulvo::translate(L"&Reset"));
    ulvo::gui::wx::Button* ok = ulvo::gui::wx::CreateOkButton(this);

    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_slider, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    top->Add(m_edit, 0, wxALIGN_CENTER_VERTICAL);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(m_reset);
    bottom->AddStretchSpacer();
    bottom->Add(ok);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, spacing);
    column->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);
    const wxSize least = column->GetMinSize();
    const wxSize design = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 100));
    SetSize(std::max(design.x, least.x), std::max(design.y, least.y));
    // The width may grow without limit, which gives the slider more room, but the height is capped
    // at its present value.
    SetMaxSize(wxSize(-1, GetSize().y));
    Centre();
    setDestroyOnClose(true);

    // Connected after the controls have their first values, so opening the window applies nothing.
    m_slider->valueChanged.connect(this, [this](int position) { onSliderMoved(position); });
    m_edit->valueChanged.connect(this, [this](double typed) { onRateTyped(typed); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onReset(); });
}

int PlaybackRateDialog::positionOf(double rate) const
{
    const int m = m_slider->GetMin();
    const int big = m_slider->GetMax();
    // The subtraction is done in double, so it cannot overflow an int. The limits are 2 to the
    // power of -9 and 9: on a slider from 0 to 1800, rate 1 falls at about 900 and rate 2 at about
    // 1000.
    const double position = (std::log10(heldRate(rate)) - m_lo) / m_span * (double(big) - m) + m;
    return int(std::clamp(position, double(m), double(big)));
}

double PlaybackRateDialog::rateAt(int position) const
{
    const int m = m_slider->GetMin();
    const int big = m_slider->GetMax();
    return std::pow(10.0, double(position - m) / (double(big) - m) * m_span + m_lo);
}

void PlaybackRateDialog::showRate(double rate)
{
    m_showing = true;
    m_edit->SetValue(rate);
    m_slider->setValue(positionOf(rate));
    m_showing = false;
}

void PlaybackRateDialog::onSliderMoved(int position)
{
    if (m_showing)
        return;
    // Rounding in the logarithm and power can put an end position a hair outside the limits, so
    // the rate is held before it is applied.
    const double rate = heldRate(rateAt(position));
    m_showing = true;
    // Only the field is written; setting the slider back from a rounded rate could shift it while
    // it is being dragged.
    m_edit->SetValue(rate);
    m_showing = false;
    if (m_apply)
        m_apply(rate);
}

void PlaybackRateDialog::onRateTyped(double rate)
{
    if (m_showing)
        return;
    // A rate that is no number, or is 0 or less, would reach the clock; it is refused or held.
    if (!std::isfinite(rate))
    {
        // The slider was not touched by the typing, so its position brings back the rate shown
        // before.
        showRate(rateAt(m_slider->GetValue()));
        return;
    }
    const double held = heldRate(rate);
    // The held rate is shown as well as applied: typing 1000 turns into 512, and 0 into 1/512.
    showRate(held);
    if (m_apply)
        m_apply(held);
}

void PlaybackRateDialog::onReset()
{
    showRate(1.0);
    if (m_apply)
        m_apply(1.0);
}
