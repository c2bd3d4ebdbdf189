#pragma once
// The everyday spin controls: a number edit with a column of arrow buttons, for 32-bit integers
// and for reals. Up and Down step too; values are clamped to the bounds, and every change is
// announced exactly once.
#include "ulvo_gui_wx_buddyable.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

namespace ulvo::gui::wx
{

class DoubleEdit;
class IntEdit;
class SpinButton;

class SpinBox : public Panel, public Buddyable
{
public:
    // The bounds and the value are kept as given until the first change.
    SpinBox(wxWindow* parent, int minimum, int maximum, int value, long style = 0);

    int GetValue() const { return m_value; }
    // Clamped; the current value again does nothing at all.
    void SetValue(int value);
    void SetRange(int minimum, int maximum);
    void SetMax(int maximum);
    // Announces the step also when a bound kept the value.
    void step(int direction);
    // The edit's text in the base it marks ("0x10" is 16); false, changing nothing, for no number.
    bool commitText();
    bool setText(const String& text);
    void SelectAll();

    IntEdit& edit() { return *m_edit; }
    SpinButton& arrows() { return *m_arrows; }

    double value() const override { return m_value; }
    void setValue(double value) override;
    BuddyRange range() const override { return {double(m_minimum), double(m_maximum), 1.0}; }

    Signal<int> valueChanged;
    // Without slots Enter presses the window's default button.
    Signal<int> enterPressed;
    Signal<int> stepped;

protected:
    void DoSetToolTip(wxToolTip* tip) override;

private:
    void onEditingFinished();
    void onEnter();
    void onChar(wxKeyEvent& event);
    // Shows the value when the edit holds another text.
    void showValue();

    IntEdit* m_edit;
    SpinButton* m_arrows;
    int m_value;
    int m_minimum;
    int m_maximum;
};

class SpinBoxDouble : public Panel, public Buddyable
{
public:
    SpinBoxDouble(wxWindow* parent, double minimum, double maximum, double value, double increment);

    double GetValue() const { return m_value; }
    void SetValue(double value);
    void SetRange(double minimum, double maximum);
    void step(int direction);
    bool commitText();
    bool setText(const String& text);
    void SelectAll();
    void enableLogarithmicSteps() { logarithmicSteps = true; }

    DoubleEdit& edit() { return *m_edit; }
    SpinButton& arrows() { return *m_arrows; }

    double value() const override { return m_value; }
    void setValue(double value) override;
    // The step a coupled control takes is 0.1 whatever the increment.
    BuddyRange range() const override { return {m_minimum, m_maximum, 0.1}; }

    // Steps go by powers of ten.
    bool logarithmicSteps = false;

    Signal<double> valueChanged;
    // Without slots Enter presses the window's default button.
    Signal<double> enterPressed;
    Signal<int> stepped;

protected:
    void DoSetToolTip(wxToolTip* tip) override;

private:
    void onEditingFinished();
    void onEnter();
    void onChar(wxKeyEvent& event);
    void showValue();

    DoubleEdit* m_edit;
    SpinButton* m_arrows;
    double m_value;
    double m_minimum;
    double m_maximum;
    double m_increment;
};

// The next value of a logarithmic step: 1 from 0, 0 from a negative value, else the power of ten
// above or below the value's decade.
double logarithmicStep(double value, int direction);

} // namespace ulvo::gui::wx
