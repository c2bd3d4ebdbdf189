#include "ulvo_gui_wx_progressdialog.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_stringarg.h"

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <cmath>

namespace ulvo::gui::wx
{

namespace
{

constexpr int barRange = 100;

// The same hue and saturation with the lightness mirrored, for dark backgrounds.
wxColour mirroredLightness(const wxColour& colour)
{
    wxImage::RGBValue rgb(colour.Red(), colour.Green(), colour.Blue());
    wxImage::HSVValue hsv = wxImage::RGBtoHSV(rgb);
    // HSL lightness from HSV, mirrored, and back.
    const double l = hsv.value * (1 - hsv.saturation / 2);
    const double mirrored = 1 - l;
    const double sl = (l == 0 || l == 1) ? 0 : (hsv.value - l) / std::min(l, 1 - l);
    const double v = mirrored + sl * std::min(mirrored, 1 - mirrored);
    hsv.value = v;
    hsv.saturation = v == 0 ? 0 : 2 * (1 - mirrored / v);
    rgb = wxImage::HSVtoRGB(hsv);
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

wxColour logColour(const wxColour& colour)
{
    return App::themeMode() == 1 ? mirroredLightness(colour) : colour;
}

} // namespace

int progressValue(double fraction, int range)
{
    if (std::isnan(fraction) || fraction < 0)
        return -1;
    // In doubles and held to the range: a fraction above 1 must not run past the end.
    return static_cast<int>(std::min(static_cast<double>(range) * fraction, static_cast<double>(range)));
}

ProgressDialog::ProgressDialog(wxWindow* parent, const String& title, int flags, const Icon& abortIcon)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int spacing = StandardSpacing();
    const bool logMode = (flags & LogMode) != 0;
    auto* block = new wxBoxSizer(wxVERTICAL);
    if ((flags & NoHeading) == 0)
        block->Add(new LabelDivider(this, translate("Progress")), 0, wxEXPAND | wxALL, spacing);
    if (logMode)
    {
        m_log = new RichTextEdit(this, String(), wxTE_MULTILINE | wxTE_READONLY);
        m_log->SetMinSize(ScaleSizeForDpi(this, wxSize(200, 64)));
        block->Add(m_log, 1, wxEXPAND | wxALL, spacing);
        m_plainStyle = m_log->GetDefaultStyleEx();
    }
    else
    {
        m_messageLabel = new Label(this, String());
        block->Add(m_messageLabel, 0, wxEXPAND | wxALL, spacing);
    }
    m_errorStyle = m_plainStyle;
    m_errorStyle.SetTextColour(logColour(wxColour(170, 0, 0)));
    m_warningStyle = m_plainStyle;
    m_warningStyle.SetTextColour(logColour(wxColour(170, 170, 0)));
    m_detailLabel = new Label(this, String());
    block->Add(m_detailLabel, 0, wxEXPAND | wxALL, spacing);
    m_bar = new ProgressBar(this, wxID_ANY, barRange);
    m_bar->SetValue(0);
    block->Add(m_bar, 0, wxEXPAND | wxALL, spacing);
    auto* separator = new LabelDivider(this, String());
    m_button = abortIcon.isEmpty() ? new Button(this, translate("&Abort"))
                                   : new Button(this, abortIcon, translate("&Abort"));
    m_button->clicked.connect(this, [this] { onButton(); });

    auto* column = new wxBoxSizer(wxVERTICAL);
    if ((flags & TopExtension) != 0)
    {
        m_topExtension = new wxBoxSizer(wxVERTICAL);
        column->Add(m_topExtension, 0, wxEXPAND);
    }
    column->Add(block, logMode ? 1 : 0, wxEXPAND);
    m_bottomExtension = new wxBoxSizer(wxVERTICAL);
    column->Add(m_bottomExtension, logMode ? 0 : 1, wxEXPAND);
    column->Add(separator, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_button, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(spacing);
    row->Add(buttons, 1, wxEXPAND);
    row->AddSpacer(spacing);
    column->Add(row, 0, wxEXPAND);
    column->Add(spacing, spacing);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(outer);

    Fit();
    const wxSize least = ScaleSizeForDpi(this, wxSize(400, 180));
    const wxSize fitted = GetSize();
    SetSize(wxSize(std::max(fitted.x, least.x), std::max(fitted.y, least.y)));
    SetMinSize(GetSize());
    Centre(wxBOTH);
}

void ProgressDialog::onButton()
{
    if (!m_completed)
    {
        abort();
        return;
    }
    if (IsModal())
        accept();
    else
        Destroy();
}

void ProgressDialog::complete()
{
    m_completed = true;
    m_button->SetLabel(translate("&OK"));
    setProgress(1.0);
    // OK is what Return presses now; the caret of the log has no use for the keys.
    m_button->SetDefault();
    if (focusInLogOrNowhere())
        m_button->SetFocus();
}

void ProgressDialog::onCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers())
    {
        // A Return meant for something else must not stop the work.
        if (!m_completed && wxWindow::FindFocus() == m_button)
            return;
        // The read-only log would swallow it, and the toolkit gives the log the focus again when
        // the dialog comes back after being hidden or disabled.
        if (m_completed && focusInLogOrNowhere())
        {
            onButton();
            return;
        }
    }
    Dialog::onCharHook(event);
}

bool ProgressDialog::focusInLogOrNowhere() const
{
    const wxWindow* focus = wxWindow::FindFocus();
    if (focus == nullptr || wxGetTopLevelParent(const_cast<wxWindow*>(focus)) != this)
        return true;
    if (m_log == nullptr)
        return false;
    for (; focus != nullptr; focus = focus->GetParent())
    {
        if (focus == m_log)
            return true;
    }
    return false;
}

void ProgressDialog::abort()
{
    aborted();
    reject();
}

bool ProgressDialog::Show(bool show)
{
    const bool changed = Dialog::Show(show);
    if (show)
    {
        Refresh();
        Update();
    }
    return changed;
}

void ProgressDialog::setMessage(const String& text, logging::Level level)
{
    if (m_log == nullptr)
    {
        m_messageLabel->SetLabel(text);
        m_messageLabel->Update();
        return;
    }
    switch (level)
    {
    case logging::Level::Error:
        appendToLog(text, m_errorStyle);
        break;
    case logging::Level::Warning:
        appendToLog(text, m_warningStyle);
        break;
    default:
        appendToLog(text, m_log->GetDefaultStyleEx());
        break;
    }
    m_log->Update();
}

void ProgressDialog::appendToLog(const String& text, const wxRichTextAttr& style)
{
    const bool followEnd = isEndVisible(*m_log);
    const long start = m_log->GetLastPosition();
    m_log->AppendText(text + "\n");
    m_log->SetStyleEx(wxRichTextRange(start, m_log->GetLastPosition()), style);
    if (followEnd)
        scrollToEnd(*m_log);
}

void ProgressDialog::setProgress(double fraction)
{
    const int value = progressValue(fraction, m_bar->GetRange());
    if (value < 0)
    {
        m_bar->Pulse();
        m_barValue = -1;
        return;
    }
    setValue(value);
}

void ProgressDialog::setValue(int value)
{
    if (value == m_barValue)
        return;
    m_barValue = value;
    m_bar->SetValue(value);
}

void ProgressDialog::setDetail(const String& text)
{
    m_detailLabel->SetLabel(text);
}

void ProgressDialog::showErrorState()
{
    m_bar->setState(ProgressBar::Error);
}

void ProgressDialog::showPausedState()
{
    m_bar->setState(ProgressBar::Paused);
}

} // namespace ulvo::gui::wx
