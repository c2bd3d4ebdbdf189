#include "ulvo_gui_wx_spinctrlgeneric.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ulvo::gui::wx
{

namespace
{

constexpr int buttonLimit = 32000;

} // namespace

SpinCtrlTextGeneric::SpinCtrlTextGeneric(wxWindow* parent, SpinCtrlGenericBase* spin, const String& text)
    : TextEdit(parent, text, wxTE_NOHIDESEL | wxTE_PROCESS_ENTER), owner(spin)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    Bind(wxEVT_CHAR,
         [this](wxKeyEvent& event)
         {
             if (owner != nullptr)
                 owner->onTextChar(event);
             else
                 event.Skip();
         });
    Bind(wxEVT_TEXT_ENTER,
         [this](wxCommandEvent& event)
         {
             if (owner != nullptr)
                 owner->onTextCommit();
             event.Skip();
         });
    Bind(wxEVT_KILL_FOCUS,
         [this](wxFocusEvent& event)
         {
             if (owner != nullptr)
                 owner->onTextCommit();
             event.Skip();
         });
}

SpinCtrlTextGeneric::~SpinCtrlTextGeneric()
{
    if (owner != nullptr)
        owner->m_text = nullptr;
}

SpinCtrlButtonGeneric::SpinCtrlButtonGeneric(wxWindow* parent, SpinCtrlGenericBase* spin)
    : wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL, "wxSpinButton"),
      owner(spin)
{
    SetRange(-buttonLimit, buttonLimit);
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    const auto forward = [this](wxSpinEvent& event)
    {
        if (owner != nullptr)
            owner->onSpinButton(event);
        else
            event.Skip();
    };
    Bind(wxEVT_SPIN_UP, forward);
    Bind(wxEVT_SPIN_DOWN, forward);
}

bool SpinCtrlGenericBase::create(wxWindow* parent, const String& text, double minimum, double maximum,
                                 double value, double increment, const wxString& name)
{
    if (!wxControl::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                           wxDefaultValidator, name))
        return false;
    m_value = value;
    m_minimum = minimum;
    m_maximum = maximum;
    m_increment = increment;
    m_text = new SpinCtrlTextGeneric(parent, this, text);
    m_button = new SpinCtrlButtonGeneric(parent, this);
    m_lastButtonPosition = m_button->GetValue();
    double parsed = 0;
    if (!text.empty() && textToValue(text, &parsed))
    {
        m_value = parsed;
        m_text->SetValue(valueToText(parsed));
    }
    SetInitialSize();
    Move(wxDefaultPosition);
    // The parts show the control; its own window neither paints nor takes input.
    wxControl::Show(false);
    wxControl::Enable(false);
    return true;
}

SpinCtrlGenericBase::~SpinCtrlGenericBase()
{
    if (m_text != nullptr)
    {
        m_text->owner = nullptr;
        delete m_text;
    }
    if (m_button != nullptr)
    {
        m_button->owner = nullptr;
        delete m_button;
    }
}

String SpinCtrlGenericBase::valueToText(double value) const
{
    return wxString::Format(m_format, value);
}

bool SpinCtrlGenericBase::textToValue(const String& text, double* value) const
{
    return text.ToDouble(value);
}

bool SpinCtrlGenericBase::DoSetValue(double value)
{
    if (m_text == nullptr)
        return false;
    if (value < m_minimum || value > m_maximum)
        return false;
    if (m_snapToTicks && m_increment != 0)
    {
        const double q = value / m_increment;
        if (std::isfinite(q))
            value = (q - std::floor(q) < std::ceil(q) - q ? std::floor(q) : std::ceil(q)) * m_increment;
    }
    const String text = valueToText(value);
    if (value == m_value && text == m_text->GetValue())
        return false;
    m_value = value;
    textToValue(text, &m_value);
    m_text->SetValue(text);
    m_text->DiscardEdits();
    return true;
}

double SpinCtrlGenericBase::fitToRange(double value) const
{
    const bool wrap = HasFlag(wxSP_WRAP);
    if (value < m_minimum)
        return wrap ? m_maximum : m_minimum;
    if (value > m_maximum)
        return wrap ? m_minimum : m_maximum;
    return value;
}

void SpinCtrlGenericBase::syncValueFromText()
{
    if (m_text == nullptr)
        return;
    double typed = 0;
    if (!textToValue(m_text->GetValue(), &typed))
    {
        // Puts the text of the current value back.
        m_text->SetValue(valueToText(m_value));
        m_text->DiscardEdits();
        return;
    }
    typed = std::clamp(typed, m_minimum, m_maximum);
    if (typed != m_value)
        DoSetValue(typed);
}

void SpinCtrlGenericBase::SetValue(const wxString& text)
{
    if (m_text == nullptr)
        return;
    double parsed = 0;
    if (textToValue(text, &parsed) && parsed >= m_minimum && parsed <= m_maximum)
    {
        DoSetValue(parsed);
        return;
    }
    m_text->SetValue(text);
    m_text->SelectAll();
}

void SpinCtrlGenericBase::SetSnapToTicks(bool snap)
{
    m_snapToTicks = snap;
    DoSetValue(m_value);
}

void SpinCtrlGenericBase::SetSelection(long from, long to)
{
    if (m_text != nullptr)
        m_text->SetSelection(from, to);
}

void SpinCtrlGenericBase::onTextChar(wxKeyEvent& event)
{
    if (!HasFlag(wxSP_ARROW_KEYS))
    {
        event.Skip();
        return;
    }
    double step = 0;
    switch (event.GetKeyCode())
    {
    case WXK_UP:
        step = m_increment;
        break;
    case WXK_DOWN:
        step = -m_increment;
        break;
    case WXK_PAGEUP:
        step = 10 * m_increment;
        break;
    case WXK_PAGEDOWN:
        step = -10 * m_increment;
        break;
    default:
        event.Skip();
        return;
    }
    const double target = fitToRange(m_value + step);
    if (m_text != nullptr && m_text->IsModified())
        syncValueFromText();
    if (DoSetValue(target))
        notifyValueChanged();
}

void SpinCtrlGenericBase::onSpinButton(wxSpinEvent& event)
{
    event.Skip();
    if (m_text != nullptr && m_text->IsModified())
        syncValueFromText();
    int direction = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    const int p = event.GetPosition();
    const int q = m_lastButtonPosition;
    if ((p >= 0 && q >= 0) || (p <= 0 && q <= 0))
        direction *= std::abs(p - q);
    const double target = fitToRange(m_value + direction * m_increment);
    m_lastButtonPosition = p;
    if (std::abs(p - q) <= buttonLimit && DoSetValue(target))
        notifyValueChanged();
}

void SpinCtrlGenericBase::onTextCommit()
{
    syncValueFromText();
    notifyValueChanged();
}

bool SpinCtrlGenericBase::Enable(bool enable)
{
    if (enable == m_enabled)
        return false;
    m_enabled = enable;
    if (m_text != nullptr)
        m_text->Enable(enable);
    if (m_button != nullptr)
        m_button->Enable(enable);
    return true;
}

bool SpinCtrlGenericBase::Show(bool show)
{
    if (show == m_shown)
        return false;
    m_shown = show;
    if (m_text != nullptr)
        m_text->Show(show);
    if (m_button != nullptr)
        m_button->Show(show);
    return true;
}

bool SpinCtrlGenericBase::Reparent(wxWindowBase* parent)
{
    if (m_text != nullptr)
        m_text->Reparent(parent);
    if (m_button != nullptr)
        m_button->Reparent(parent);
    return true;
}

wxSize SpinCtrlGenericBase::DoGetBestSize() const
{
    if (m_text == nullptr || m_button == nullptr)
        return wxControl::DoGetBestSize();
    const wxSize text = m_text->GetBestSize();
    const wxSize button = m_button->GetBestSize();
    // GTK cannot draw its spin button lower than the button's own best height.
    return wxSize(text.x + button.x + 2, std::max(text.y, button.y));
}

void SpinCtrlGenericBase::DoMoveWindow(int x, int y, int width, int height)
{
    wxControl::DoMoveWindow(x, y, width, height);
    if (m_text == nullptr || m_button == nullptr)
        return;
    const int buttonWidth = m_button->GetBestSize().x;
    const int textWidth = width - buttonWidth - 2;
    m_text->SetSize(x, y, textWidth, height);
    m_button->SetSize(x + textWidth + 2, y, buttonWidth, height);
}

SpinWithAuto::SpinWithAuto(wxWindow* parent)
{
    create(parent, "Auto", -1, 256, -1, 1, "SpinWithAuto");
}

String SpinWithAuto::valueToText(double value) const
{
    const int number = static_cast<int>(value);
    return number == -1 ? String("Auto") : String::Format("%d", number);
}

bool SpinWithAuto::textToValue(const String& text, double* value) const
{
    if (text == "Auto")
    {
        *value = -1;
        return true;
    }
    long long number = 0;
    if (!String(text).Trim().Trim(false).ToLongLong(&number, 0))
        return false;
    *value = static_cast<double>(number);
    return true;
}

void SpinWithAuto::notifyValueChanged()
{
    valueChanged(static_cast<int>(m_value));
}

} // namespace ulvo::gui::wx
