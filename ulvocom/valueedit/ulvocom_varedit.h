#pragma once
// The edit of a typed value that may be left empty; empty, it shows "Not Set".
#include "ulvocom_var.h"

#include "ulvo_gui_wx_textedit.h"
#include "ulvo_signal.h"

namespace ulvocom
{

class VarEdit : public ulvo::gui::wx::TextEdit
{
public:
    VarEdit(wxWindow* parent, long style = 0);

    // The empty value for an empty text; a text that reads as no number keeps the last value.
    Var value() const { return m_value; }
    void setValue(const Var& value);

    ulvo::Signal<const Var&> varChanged;

private:
    void onCommitted(const ulvo::String& text);

    Var m_value;
};

} // namespace ulvocom
