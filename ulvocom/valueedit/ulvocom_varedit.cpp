#include "ulvocom_varedit.h"

#include <cmath>

namespace ulvocom
{

namespace
{

ulvo::String varEditText(const Var& value)
{
    if (value.type() == Var::kUndefined)
        return {};
    ulvo::String text;
    value.toText(text);
    return text;
}

} // namespace

VarEdit::VarEdit(wxWindow* parent, long style) : TextEdit(parent, ulvo::String(), style)
{
    SetHint(ulvo::translate("Not Set"));
    valueChanged.connect(this, [this](const ulvo::String& text) { onCommitted(text); });
}

void VarEdit::setValue(const Var& value)
{
    m_value = value;
    setText(varEditText(value));
}

void VarEdit::onCommitted(const ulvo::String& text)
{
    Var typed;
    if (!text.empty())
    {
        typed = Var::fromText(text);
        if (typed.type() == Var::kUndefined || std::isnan(typed.toDouble()))
        {
            setText(varEditText(m_value));
            return;
        }
    }
    m_value = typed;
    varChanged(m_value);
}

} // namespace ulvocom
