#pragma once
// A real number that can be typed or dialled: a text edit with a knob beside it. The number is
// the knob's value (scale x position + offset) unless a value model maps number, text and knob
// position. The knob edit is also a text entry, whose operations act on the inner edit.
#include "ulvo_gui_wx_buddyable.h"
#include "ulvo_gui_wx_editvalue.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"

#include <wx/textentry.h>

class wxKeyEvent;
class wxSizeEvent;

namespace ulvo::gui::wx
{

class Knob;
class TextEdit;
class Validator;

class AbstractKnobEdit : public Panel, public wxTextEntry, public Buddyable
{
public:
    AbstractKnobEdit(wxWindow* parent, long style);

    // Writes the text and moves the knob; announces the value only through the knob's own move,
    // which happens without a model.
    void SetValue(double value);
    using wxTextEntry::SetValue;

    // With a model the number, its text and the knob position are the model's.
    void setValueModel(RCPtr<EditValue> model);
    void setValidator(RCPtr<Validator> validator);
    void setKnobOffset(double offset);
    // A scale of 0 is refused.
    void setKnobScale(double scale);

    TextEdit* edit() const { return m_edit; }
    Knob* knob() const { return m_knob; }
    EditValue* valueModel() const { return m_model.get(); }

    double value() const override;
    // As if the user had entered it: repaints at once and announces a change once.
    void setValue(double value) override;
    BuddyRange range() const override;

    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetFont(const wxFont& font) override;
    void SetFocus() override;

    // After changes by the user (typing, knob, arrows) and by a coupled control.
    Signal<double> valueChanged;

protected:
    // Announces the value when it is not `old`, once.
    void announceChangeFrom(double old);

    wxWindow* GetEditableWindow() override;
    void DoSetValue(const wxString& value, int flags) override;
    wxString DoGetValue() const override;

private:
    GtkEditable* GetEditable() const override;
    GtkEntry* GetEntry() const override;

    // Moves the knob without its own announcement; true when it moved.
    bool moveKnobQuietly(double position);
    double knobPositionFor(double number) const;

    void applyText(const String& text);
    void onKnobMoved(double value);
    void onEditingFinished(const String& text);
    void forwardKey(wxKeyEvent& event);
    void onSize(wxSizeEvent& event);

    TextEdit* m_edit;
    Knob* m_knob;
    RCPtr<EditValue> m_model;
};

// A knob edit with a column of arrows that step the number.
class SpinKnobEdit : public AbstractKnobEdit
{
public:
    SpinKnobEdit(wxWindow* parent, long style);

private:
    void onStepped(int direction);
};

} // namespace ulvo::gui::wx
