/*
 * Builds a row of three number fields and turns edits in them into one wxDateTime. An edit reaches
 * onFieldChanged, which has the derived class combine the three numbers with the stored value,
 * writes adjusted numbers back, stores the result and emits valueChanged. The other way, setValue
 * stores a value and showFields splits it through fieldsOf. The derived constructors call
 * showFields, because the base constructor cannot reach their fieldsOf yet.
 */
#include "ulvo_gui_wx_datetimepickers.h"

#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"

#include <wx/dcscreen.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// Year, month and day, in the order of the fields. DatePicker::combine also takes the limits of
// the year from here.
constexpr DateTimeFieldsPanel::FieldRange kDateRanges[3]{{1900, 2200, 4}, {1, 12, 1}, {1, 31, 1}};
// The hour of the day, with no morning or afternoon part beside it.
constexpr DateTimeFieldsPanel::FieldRange kTimeRanges[3]{{0, 23, 0}, {0, 59, 2}, {0, 59, 2}};

wxDateTime nowToTheSecond()
{
    wxDateTime now = wxDateTime::Now();
    // The fields show no part below the second. A value given to setValue keeps its milliseconds,
    // and both combine methods carry them over.
    now.SetMillisecond(0);
    return now;
}

} // namespace

DateTimeFieldsPanel::DateTimeFieldsPanel(wxWindow* parent, const FieldRange (&ranges)[3],
                                         const wxString& separator, const wxString& sample,
                                         const wxString& firstSample, int proportion)
    : Panel(parent, 0), m_value(nowToTheSecond())
{
    m_first = new UIntEdit(this, ranges[0].minimum, ranges[0].minimum, ranges[0].maximum, ranges[0].digits);
    m_second = new UIntEdit(this, ranges[1].minimum, ranges[1].minimum, ranges[1].maximum, ranges[1].digits);
    m_third = new UIntEdit(this, ranges[2].minimum, ranges[2].minimum, ranges[2].maximum, ranges[2].digits);

    wxScreenDC dc;
    dc.SetFont(GetFont());
    // The toolkit's entry frame and padding come on top of the digits.
    const int wide = m_first->GetSizeFromTextSize(dc.GetTextExtent(firstSample).x).x;
    const int narrow = m_second->GetSizeFromTextSize(dc.GetTextExtent(sample).x).x;
    // A height of -1 leaves the height to the toolkit.
    m_first->SetMinSize(wxSize(wide, -1));
    m_second->SetMinSize(wxSize(narrow, -1));
    m_third->SetMinSize(wxSize(narrow, -1));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const auto addSeparator = [&]
    {
        row->AddSpacer(1);
        row->Add(new wxStaticText(this, wxID_ANY, separator), 0, wxALIGN_CENTER_VERTICAL);
        row->AddSpacer(1);
    };
    // A proportion of 0, as for dates, keeps the fields at their minimum width; 1, as for times,
    // shares spare width equally among them.
    row->Add(m_first, proportion, wxEXPAND);
    addSeparator();
    row->Add(m_second, proportion, wxEXPAND);
    addSeparator();
    row->Add(m_third, proportion, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, wxEXPAND);
    SetSizer(top);

    for (UIntEdit* edit : {m_first, m_second, m_third})
        edit->valueChanged.connect(this, [this](unsigned long long) { onFieldChanged(); });
}

DateTimeFieldsPanel::~DateTimeFieldsPanel() = default;

void DateTimeFieldsPanel::setValue(const wxDateTime& value)
{
    if (!value.IsValid())
        return;
    m_value = value;
    showFields();
}

void DateTimeFieldsPanel::showFields()
{
    unsigned long long fields[3];
    fieldsOf(m_value, fields);
    // The fields change one after another, so a signal from the first would find a mix of old and
    // new numbers. Going from 2023/01/31 to 2024/02/29, that mix is 2024/01/31, which would be
    // stored and announced as an edit.
    m_showing = true;
    m_first->SetValue(fields[0]);
    m_second->SetValue(fields[1]);
    m_third->SetValue(fields[2]);
    m_showing = false;
}

void DateTimeFieldsPanel::onFieldChanged()
{
    if (m_showing)
        return;
    // All three fields at once: a date made one field at a time passes through invalid days.
    const wxDateTime combined = combine(m_first->number(), m_second->number(), m_third->number());
    // The typed numbers stay in the fields and the last valid value stays stored.
    if (!combined.IsValid())
        return;
    unsigned long long shown[3];
    fieldsOf(combined, shown);
    if (shown[0] != m_first->number() || shown[1] != m_second->number() || shown[2] != m_third->number())
    {
        // A clamped day shows what was stored.
        const wxDateTime keep = m_value;
        // showFields reads m_value, so the new value is lent to it and the old one put back for
        // the comparison below. If 31 is typed over 2023/02/28, the day returns to 28 and nothing
        // is announced.
        m_value = combined;
        showFields();
        m_value = keep;
    }
    if (combined == m_value)
        return;
    // Stored before the signal, so a listener that calls value() gets the new one.
    m_value = combined;
    valueChanged(combined);
}

// ---------------------------------------------------------------------------------------------

DatePicker::DatePicker(wxWindow* parent)
    : DateTimeFieldsPanel(parent, kDateRanges, wxS("/"), wxS(" 99"), wxS(" 9999"), 0)
{
    showFields();
}

wxDateTime DatePicker::combine(unsigned long long year, unsigned long long month,
                               unsigned long long day) const
{
    // Month 0 has to be turned away before the subtraction below, which would wrap round in
    // unsigned arithmetic.
    if (month < 1 || month > 12 || year < kDateRanges[0].minimum || year > kDateRanges[0].maximum)
        return wxDateTime();
    const auto toolkitMonth = static_cast<wxDateTime::Month>(month - 1);
    const int lastDay = wxDateTime::GetNumberOfDays(toolkitMonth, static_cast<int>(year));
    // Cut to 31 while still unsigned, so that a huge number cannot change in the cast to int. For
    // February 2024, day 31 becomes 29 and day 0 becomes 1.
    const int clampedDay = std::clamp(static_cast<int>(std::min<unsigned long long>(day, 31)), 1, lastDay);
    // The time of day comes from the stored value, so editing the date leaves it alone.
    const wxDateTime::Tm time = value().GetTm();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(clampedDay), toolkitMonth, static_cast<int>(year),
                      time.hour, time.min, time.sec, time.msec);
}

void DatePicker::fieldsOf(const wxDateTime& value, unsigned long long fields[3]) const
{
    const wxDateTime::Tm tm = value.GetTm();
    fields[0] = static_cast<unsigned long long>(tm.year);
    // The toolkit counts months from 0, the field from 1.
    fields[1] = static_cast<unsigned long long>(tm.mon) + 1;
    fields[2] = tm.mday;
}

// ---------------------------------------------------------------------------------------------

TimePicker::TimePicker(wxWindow* parent)
    : DateTimeFieldsPanel(parent, kTimeRanges, wxS(":"), wxS(" 99"), wxS(" 99"), 1)
{
    showFields();
}

wxDateTime TimePicker::combine(unsigned long long hour, unsigned long long minute,
                               unsigned long long second) const
{
    if (hour > 23 || minute > 59 || second > 59)
        return wxDateTime();
    // Starts from a copy of the stored value, which keeps the date.
    wxDateTime result = value();
    result.SetHour(static_cast<wxDateTime::wxDateTime_t>(hour));
    result.SetMinute(static_cast<wxDateTime::wxDateTime_t>(minute));
    result.SetSecond(static_cast<wxDateTime::wxDateTime_t>(second));
    return result;
}

void TimePicker::fieldsOf(const wxDateTime& value, unsigned long long fields[3]) const
{
    const wxDateTime::Tm tm = value.GetTm();
    fields[0] = tm.hour;
    fields[1] = tm.min;
    fields[2] = tm.sec;
}

} // namespace ulvo::gui::wx
