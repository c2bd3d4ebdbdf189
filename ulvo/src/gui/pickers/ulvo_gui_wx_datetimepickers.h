#pragma once
// Compact editors of the date part and the time-of-day part of a local date and time: three small
// number fields separated by "/" or ":". Each emits `valueChanged` when an edit makes a new,
// valid value; a value set by the program is never announced.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

#include <wx/datetime.h>

namespace ulvo::gui::wx
{

class UIntEdit;

class DateTimeFieldsPanel : public Panel
{
public:
    ~DateTimeFieldsPanel() override;

    const wxDateTime& value() const { return m_value; }
    // An invalid value is ignored.
    void setValue(const wxDateTime& value);

    UIntEdit* firstEdit() const { return m_first; }
    UIntEdit* secondEdit() const { return m_second; }
    UIntEdit* thirdEdit() const { return m_third; }

    Signal<wxDateTime> valueChanged;

    struct FieldRange
    {
        unsigned long long minimum;
        unsigned long long maximum;
        int digits;
    };

protected:
    DateTimeFieldsPanel(wxWindow* parent, const FieldRange (&ranges)[3], const wxString& separator,
                        const wxString& sample, const wxString& firstSample, int proportion);

    void showFields();
    // The value the three fields make from the stored one; invalid when they make none.
    virtual wxDateTime combine(unsigned long long first, unsigned long long second,
                               unsigned long long third) const = 0;
    virtual void fieldsOf(const wxDateTime& value, unsigned long long fields[3]) const = 0;

private:
    void onFieldChanged();

    UIntEdit* m_first = nullptr;
    UIntEdit* m_second = nullptr;
    UIntEdit* m_third = nullptr;
    wxDateTime m_value;
    bool m_showing = false;
};

class DatePicker : public DateTimeFieldsPanel
{
public:
    explicit DatePicker(wxWindow* parent);

protected:
    // Month 0 or a year outside the fields' range makes no date; the day is clamped to the month.
    wxDateTime combine(unsigned long long year, unsigned long long month,
                       unsigned long long day) const override;
    void fieldsOf(const wxDateTime& value, unsigned long long fields[3]) const override;
};

class TimePicker : public DateTimeFieldsPanel
{
public:
    explicit TimePicker(wxWindow* parent);

protected:
    wxDateTime combine(unsigned long long hour, unsigned long long minute,
                       unsigned long long second) const override;
    void fieldsOf(const wxDateTime& value, unsigned long long fields[3]) const override;
};

} // namespace ulvo::gui::wx
