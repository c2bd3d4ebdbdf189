#include "ulvo_gui_wx_spinbox.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_buttonbase.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_spinbutton.h"

#include <wx/sizer.h>
#include <wx/tooltip.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ulvo::gui::wx
{
namespace
{

constexpr long kSpinEditStyleBits = 0x0F00; // alignment, Enter processing, password

template<class Box>
void buildSpinBox(Box& box, wxWindow* edit, SpinButton* arrows)
{
    box.SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));
    box.SetForegroundColour(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
    arrows->setFocusMode(1);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(edit, 1, wxEXPAND | wxTOP, 2);
    row->Add(arrows, 0, wxEXPAND, 0);
    box.SetSizer(row);
}

void passToolTipToEdit(wxWindow& edit, wxToolTip* tip)
{
    edit.SetToolTip(tip ? tip->GetTip() : wxString());
}

// A handler of the box's signals may destroy it, so the rest waits on the box outliving them.
template<class Box, class First, class Then>
void thenIfAlive(Box* box, First&& first, Then&& then)
{
    GuardedPtr<Box> self(box);
    first();
    if (self.valid())
        then();
}

// A box whose Enter means nothing of its own leaves Enter to its window's default button.
template<class Box, class Value>
void enterOrPressDefault(Box& box, Value value)
{
    if (box.enterPressed.hasConnections())
        box.enterPressed(value);
    else
        clickDefaultButton(wxDynamicCast(wxGetTopLevelParent(&box), wxTopLevelWindow));
}

template<class Edit>
void showText(Edit& edit, const String& text)
{
    if (edit.text() != text)
        edit.setText(text);
}

// Up and Down step the box; other keys go on to the edit.
template<class Box>
void stepOnArrowKey(Box& box, wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_UP)
        box.step(1);
    else if (event.GetKeyCode() == WXK_DOWN)
        box.step(-1);
    else
        event.Skip();
}

} // namespace

double logarithmicStep(double value, int direction)
{
    if (value == 0)
        return 1;
    if (value < 0)
        return 0;
    const double decade = std::trunc(std::log10(value));
    return std::pow(10.0, decade + direction);
}

SpinBox::SpinBox(wxWindow* parent, int minimum, int maximum, int value, long style)
    : Panel(parent, style & wxBORDER_MASK),
      m_edit(new IntEdit(this, value, 10, (style & kSpinEditStyleBits) | wxWANTS_CHARS | wxBORDER_NONE)),
      m_arrows(new SpinButton(this, 0)), m_value(value), m_minimum(minimum), m_maximum(maximum)
{
    m_themedBorder.enabled = true;
    m_focusIncludesChildren = true;
    buildSpinBox(*this, m_edit, m_arrows);
    SetMinSize(wxSize(80, -1));
    m_arrows->stepped.connect(this, [this](int direction) { step(direction); });
    m_edit->editingFinished.connect(this, [this] { onEditingFinished(); });
    m_edit->enterPressed.connect(this, [this] { onEnter(); });
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_edit), static_cast<wxWindow*>(m_arrows), static_cast<wxWindow*>(this)})
        window->Bind(wxEVT_CHAR, &SpinBox::onChar, this);
}

void SpinBox::SetValue(int value)
{
    const int clamped = value > m_maximum ? m_maximum : (value < m_minimum ? m_minimum : value);
    if (clamped == m_value)
        return;
    m_value = clamped;
    m_edit->setText(String::number(m_value));
    valueChanged(m_value);
}

void SpinBox::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    SetValue(m_value);
}

void SpinBox::SetMax(int maximum)
{
    m_maximum = maximum;
    SetValue(m_value);
}

void SpinBox::step(int direction)
{
    thenIfAlive(
        this,
        [&]
        {
            SetValue(static_cast<int>(
                std::clamp<long long>(static_cast<long long>(m_value) + direction, INT_MIN, INT_MAX)));
        },
        [&] { stepped(direction); });
}

bool SpinBox::commitText()
{
    bool ok = false;
    const int number = m_edit->text().toInt(&ok, -1);
    if (ok)
        SetValue(number);
    return ok;
}

// Read in the base the text marks, so the edit's decimal check must not refuse it first.
bool SpinBox::setText(const String& text)
{
    bool ok = false;
    const int number = text.toInt(&ok, -1);
    if (!ok)
        return false;
    thenIfAlive(
        this, [&] { SetValue(number); }, [this] { showValue(); });
    return true;
}

void SpinBox::SelectAll()
{
    m_edit->SelectAll();
}

void SpinBox::showValue()
{
    showText(*m_edit, String::number(m_value));
}

void SpinBox::onEditingFinished()
{
    thenIfAlive(
        this, [this] { commitText(); }, [this] { showValue(); });
}

void SpinBox::onEnter()
{
    thenIfAlive(
        this, [this] { onEditingFinished(); }, [this] { enterOrPressDefault(*this, m_value); });
}

void SpinBox::onChar(wxKeyEvent& event)
{
    stepOnArrowKey(*this, event);
}

void SpinBox::setValue(double value)
{
    if (std::isnan(value))
        return;
    thenIfAlive(
        this,
        [&] { SetValue(static_cast<int>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)))); },
        [this] { Update(); });
}

void SpinBox::DoSetToolTip(wxToolTip* tip)
{
    Panel::DoSetToolTip(tip);
    passToolTipToEdit(*m_edit, tip);
}

SpinBoxDouble::SpinBoxDouble(wxWindow* parent, double minimum, double maximum, double value, double increment)
    : Panel(parent, wxBORDER_THEME),
      m_edit(new DoubleEdit(this, value, wxTE_RIGHT | wxWANTS_CHARS | wxBORDER_NONE)),
      m_arrows(new SpinButton(this, 0)), m_value(value), m_minimum(minimum), m_maximum(maximum),
      m_increment(increment)
{
    m_themedBorder.enabled = true;
    m_focusIncludesChildren = true;
    buildSpinBox(*this, m_edit, m_arrows);
    SetInitialSize(ScaleSizeForDpi(this, wxSize(60, -1)));
    m_arrows->stepped.connect(this, [this](int direction) { step(direction); });
    m_edit->editingFinished.connect(this, [this] { onEditingFinished(); });
    m_edit->enterPressed.connect(this, [this] { onEnter(); });
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_edit), static_cast<wxWindow*>(m_arrows), static_cast<wxWindow*>(this)})
        window->Bind(wxEVT_CHAR, &SpinBoxDouble::onChar, this);
}

void SpinBoxDouble::SetValue(double value)
{
    if (std::isnan(value))
        return;
    const double clamped = value > m_maximum ? m_maximum : (value < m_minimum ? m_minimum : value);
    if (clamped == m_value)
        return;
    m_value = clamped;
    m_edit->setText(toString(m_value));
    valueChanged(m_value);
}

void SpinBoxDouble::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    SetValue(m_value);
}

void SpinBoxDouble::step(int direction)
{
    thenIfAlive(
        this,
        [&] {
            SetValue(logarithmicSteps ? logarithmicStep(m_value, direction)
                                      : m_value + direction * m_increment);
        },
        [&] { stepped(direction); });
}

bool SpinBoxDouble::commitText()
{
    bool ok = false;
    const double number = m_edit->text().toDouble(&ok);
    if (ok)
        SetValue(number);
    return ok;
}

bool SpinBoxDouble::setText(const String& text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return false;
    thenIfAlive(
        this, [&] { SetValue(number); }, [this] { showValue(); });
    return true;
}

void SpinBoxDouble::SelectAll()
{
    m_edit->SelectAll();
}

void SpinBoxDouble::showValue()
{
    showText(*m_edit, toString(m_value));
}

void SpinBoxDouble::onEditingFinished()
{
    thenIfAlive(
        this, [this] { commitText(); }, [this] { showValue(); });
}

void SpinBoxDouble::onEnter()
{
    thenIfAlive(
        this, [this] { onEditingFinished(); }, [this] { enterOrPressDefault(*this, m_value); });
}

void SpinBoxDouble::onChar(wxKeyEvent& event)
{
    stepOnArrowKey(*this, event);
}

void SpinBoxDouble::setValue(double value)
{
    thenIfAlive(
        this, [&] { SetValue(value); }, [this] { Update(); });
}

void SpinBoxDouble::DoSetToolTip(wxToolTip* tip)
{
    Panel::DoSetToolTip(tip);
    passToolTipToEdit(*m_edit, tip);
}

} // namespace ulvo::gui::wx
