#pragma once
// A spin control made of a text part and an up-down button part, both siblings in the control's
// parent, with the value logic in one place: range, increment, snapping, wrap-around, keyboard
// steps and the button's acceleration.
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/spinbutt.h>
#include <wx/spinctrl.h>

namespace ulvo::gui::wx
{

class SpinCtrlGenericBase;

class SpinCtrlTextGeneric : public TextEdit
{
public:
    SpinCtrlTextGeneric(wxWindow* parent, SpinCtrlGenericBase* owner, const String& text);
    ~SpinCtrlTextGeneric() override;

    SpinCtrlGenericBase* owner = nullptr;
};

class SpinCtrlButtonGeneric : public wxSpinButton
{
public:
    SpinCtrlButtonGeneric(wxWindow* parent, SpinCtrlGenericBase* owner);

    SpinCtrlGenericBase* owner = nullptr;
};

class SpinCtrlGenericBase : public wxSpinCtrlBase
{
public:
    ~SpinCtrlGenericBase() override;

    bool GetSnapToTicks() const override { return m_snapToTicks; }
    void SetValue(const wxString& text) override;
    void SetSnapToTicks(bool snap) override;
    void SetSelection(long from, long to) override;

    virtual String valueToText(double value) const;
    virtual bool textToValue(const String& text, double* value) const;
    // The one place where the value and the text change; false when nothing changed.
    virtual bool DoSetValue(double value);
    // Takes over what the user typed.
    virtual void syncValueFromText();
    virtual void notifyValueChanged() = 0;

    bool Enable(bool enable = true) override;
    bool Show(bool show = true) override;
    // The control's own window stays hidden; it counts as shown while its parts are.
    bool IsShown() const override { return m_shown; }
    // Its own window stays disabled; the control answers with the state its parts show.
    bool IsThisEnabled() const override { return m_enabled; }
    bool Reparent(wxWindowBase* parent) override;

    double value() const { return m_value; }
    double fitToRange(double value) const;
    SpinCtrlTextGeneric* textPart() const { return m_text; }
    SpinCtrlButtonGeneric* buttonPart() const { return m_button; }

    // The parts' handlers.
    void onTextChar(wxKeyEvent& event);
    void onSpinButton(wxSpinEvent& event);
    void onTextCommit();

protected:
    SpinCtrlGenericBase() = default;
    bool create(wxWindow* parent, const String& text, double minimum, double maximum, double value,
                double increment, const wxString& name);

    wxSize DoGetBestSize() const override;
    void DoMoveWindow(int x, int y, int width, int height) override;

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_increment = 1;
    bool m_snapToTicks = false;
    wxString m_format = "%g";
    int m_lastButtonPosition = 0;

private:
    friend class SpinCtrlTextGeneric;

    SpinCtrlTextGeneric* m_text = nullptr;
    SpinCtrlButtonGeneric* m_button = nullptr;
    bool m_shown = true;
    bool m_enabled = true;
};

// An integer spin control from -1 to 256 whose -1 is shown and typed as "Auto".
class SpinWithAuto : public SpinCtrlGenericBase
{
public:
    explicit SpinWithAuto(wxWindow* parent);

    wxString GetTextValue() const override { return valueToText(m_value); }
    int GetBase() const override { return 10; }
    bool SetBase(int base) override { return base == 10; }
    using SpinCtrlGenericBase::SetValue;
    void SetValue(int value) { DoSetValue(value); }
    int GetValue() const { return static_cast<int>(m_value); }

    String valueToText(double value) const override;
    bool textToValue(const String& text, double* value) const override;
    void notifyValueChanged() override;

    Signal<int> valueChanged;
};

} // namespace ulvo::gui::wx
