/*
 * Keeps one typed value in step between a text field, a drag adjuster and a reset button. All
 * three end in setValue, which converts to the forced type, rewrites the field and emits
 * varChanged only on a real change. Typed text passes through parseValue first, with the current
 * value as the fallback for entries it cannot read.
 */
#include "ulvocom_varedit.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dragvaluecontroller.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <cmath>
#include <limits>

namespace ulvocom
{

ValueAdjuster::ValueAdjuster(wxWindow* parent)
    : ImageWidget(parent, ulvo::gui::wx::ThemedPngIcon(L"adjust-vertical.png")),
      m_drag(std::make_unique<ulvo::gui::wx::DragValueController>(this))
{
}

// Defined here, where DragValueController is a complete type, as the deleter of the unique_ptr
// needs; the header only declares that class.
ValueAdjuster::~ValueAdjuster() = default;

void ValueAdjuster::setBuddy(wxWindow* window, ulvo::gui::wx::Buddyable* numeric)
{
    m_drag->setTarget(window, numeric);
}

VarEdit::VarEdit(wxWindow* parent, const VarEditSettings& settings)
    : Panel(parent, settings.style), m_settings(settings), m_notSet(ulvo::translate(L"Not Set"))
{
    // The three controls are children of this panel. wxWidgets destroys children with their
    // parent, so the raw pointers are never deleted here.
    m_adjuster = new ValueAdjuster(this);
    m_edit = new ulvo::gui::wx::TextEdit(this, ulvo::String(), 0);
    m_reset =
        new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon(L"reset-default.png"), ulvo::String());
    m_reset->Show(m_settings.hasDefault);
    m_adjuster->Show(m_settings.showAdjuster);
    // Assigned directly, so construction emits no varChanged.
    m_value = m_settings.value;
    m_edit->setText(formatValue(m_value));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_edit, 1, wxEXPAND);
    row->Add(m_adjuster, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    row->Add(m_reset, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    SetSizer(row);
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { setValue(m_settings.defaultValue); });
    m_edit->valueChanged.connect(this,
                                 [this](const ulvo::String& text) { setValue(parseValue(text, m_value)); });
    m_adjuster->setBuddy(this, &m_numeric);
}

VarEdit::~VarEdit()
{
    // The base class destroys the child windows after m_numeric is gone, so the adjuster must let
    // go of its pointer to it first.
    m_adjuster->setBuddy(nullptr, nullptr);
}

void VarEdit::setValue(const Var& value)
{
    Var typed = value;
    // An undefined value is not converted, so the not-set state survives a forced type.
    if (m_settings.forcedType != 0 && typed.type() != Var::kUndefined)
        typed.convertTo(m_settings.forcedType);
    // The edit shows the value even when it is unchanged, so a refused entry is put back.
    m_edit->setText(formatValue(
        typed.type() == m_value.type() && typed.payload() == m_value.payload() ? m_value : typed));
    // Compares type and bits, not numbers: a double 1 and an unsigned 1 differ, and a NaN equals
    // the same NaN.
    if (typed.type() == m_value.type() && typed.payload() == m_value.payload())
        return;
    m_value = typed;
    varChanged(m_value);
}

ulvo::String VarEdit::text() const
{
    return m_edit->text();
}

// The first match wins: not set, then typed text, then hexadecimal, then the plain number.
ulvo::String VarEdit::formatValue(const Var& value) const
{
    ulvo::String text;
    if (value.type() == Var::kUndefined)
        text = m_notSet;
    else if (m_settings.typedText)
        text = value.toTypedText();
    else if (m_settings.hexadecimal)
        value.toHexDigits(text);
    else if (value.isFloating())
        value.toRealString(text, 'f', -1);
    else
        value.toString(text, 10);
    return text;
}

Var VarEdit::parseValue(const ulvo::String& text, const Var& current) const
{
    if (text == m_notSet)
        return {};
    if (text.empty())
        return m_settings.hasDefault ? m_settings.defaultValue : current;
    Var parsed = Var::fromText(text);
    // Returning the current value makes setValue put the old text back without a signal.
    if (parsed.type() == Var::kUndefined || std::isnan(parsed.toDouble()))
        return current;
    if (m_settings.forcedType != 0)
        parsed.convertTo(m_settings.forcedType);
    return parsed;
}

void VarEdit::Numeric::setValue(double value)
{
    m_owner.setValue(Var::fromDouble(value));
    // Repaints the field at once instead of with the next paint event, so the number follows the
    // drag.
    m_owner.m_edit->Update();
}

ulvo::gui::wx::BuddyRange VarEdit::Numeric::range() const
{
    // A real default counts as well, so an integer or undefined value beside it still drags in
    // steps of 0.1.
    if (m_owner.m_value.isFloating() || m_owner.m_settings.defaultValue.isFloating())
        return {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.1};
    return {-2147483648.0, 2147483647.0, 1.0};
}

} // namespace ulvocom
