/*
 * Builds the marker form and moves a marker's fields into and out of its controls. The constructor
 * creates the controls, lays them out and starts with a custom marker at the present moment.
 * setMarker fills the controls and remembers what the clock pickers then show; getMarker writes
 * the controls over the caller's marker and uses that memory to decide whether the stamp was
 * edited. The caller's marker therefore has to hold sensible values beforehand, as fields that
 * can't be read stay as they are.
 */
#include "views_markerdialog.h"

#include "views_timevalidator.h"

#include "log_valuetexts.h"

#include "ulvo_datetime.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_datetimepickers.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/sizer.h>

#include <algorithm>
#include <exception>

namespace ryn
{

using ulvo::gui::wx::Label;

namespace
{

constexpr std::int64_t kNanosPerMilli = 1000000;

} // namespace

// The type handler is connected before the first selection and is also called outright, so the
// beacon fields start disabled whether or not selectValue signals a change.
MarkerDialog::MarkerDialog(wxWindow* parent, const ulvo::String& title)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    buildControls();
    layoutControls();
    m_type->dataChanged.connect(this, [this](MarkerType type) { onTypeChanged(type); });
    m_type->selectValue(MarkerType::Custom);
    onTypeChanged(MarkerType::Custom);
    // Never smaller than the clock pickers need.
    const wxSize design = ulvo::gui::wx::ScaleSizeForDpi(this, {300, 400});
    // The sizer's minimum is known only after layoutControls has set the sizer; each dimension
    // takes the larger of it and the scaled design size.
    const wxSize least = GetSizer()->GetMinSize();
    SetSize(std::max(design.GetWidth(), least.GetWidth()), std::max(design.GetHeight(), least.GetHeight()));
    Centre(wxBOTH);
    m_title->SetFocus();
}

// Creation order matters in wxWidgets: by default it is also the order in which Tab walks through
// the controls.
void MarkerDialog::buildControls()
{
    m_time = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    m_time->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new TimeValidator));
    m_type = new ulvo::gui::wx::DataBoundComboBox<MarkerType>(this);
    const std::pair<const wchar_t*, MarkerType> types[] = {
        {L"Power", MarkerType::Power},
        {L"Hand", MarkerType::Hand},
        {L"Record", MarkerType::Record},
        {L"Custom", MarkerType::Custom},
        {L"Loop", MarkerType::Looped},
        {L"Overrun", MarkerType::Overrun},
        {L"Overrun Reset", MarkerType::OverrunReset},
        {L"Beacon (Lap/Split)", MarkerType::Beacon},
    };
    for (const auto& [label, type] : types)
        m_type->Append(ulvo::translate(label), type);
    m_beacon = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    auto* beaconValidator = new ulvo::gui::wx::IntValidator(10);
    // The range is that of the eight-bit beacon code.
    beaconValidator->minimum = 0;
    beaconValidator->maximum = 255;
    m_beacon->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(beaconValidator));
    m_date = new ulvo::gui::wx::DatePicker(this);
    m_clock = new ulvo::gui::wx::TimePicker(this);
    // Both pickers get the same reading of the clock, so date and time agree even around midnight.
    const wxDateTime now = wxDateTime::Now();
    m_date->setValue(now);
    m_clock->setValue(now);
    m_lap = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Enabled for lap calculations"));
    m_lap->SetValue(true);
    m_visible = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Visible"));
    m_visible->SetValue(true);
    m_split = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Is Split"));
    m_title = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    m_message = new ulvo::gui::wx::RichTextEdit(this, ulvo::String(), wxRE_MULTILINE);
}

void MarkerDialog::layoutControls()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate("Marker")), 0, wxEXPAND | wxBOTTOM,
                spacing);
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1, 1);
    // Adds one line of label and field. A sizer, when given, takes the place of the control, which
    // may then be null; the label is returned so that the caller can give it a tool tip.
    const auto row = [&](const wchar_t* label, wxWindow* control, wxSizer* sizer = nullptr)
    {
        auto* text = new Label(this, ulvo::translate(label));
        grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        if (sizer)
            grid->Add(sizer, 1, wxEXPAND);
        else
            grid->Add(control, 1, wxEXPAND);
        return text;
    };
    row(L"Time", m_time);
    row(L"Type", m_type);
    row(L"Beacon code", m_beacon);
    auto* clock = new wxBoxSizer(wxHORIZONTAL);
    // Spare width is shared four to three between date and time.
    clock->Add(m_date, 4, wxEXPAND | wxRIGHT, spacing);
    clock->Add(m_clock, 3, wxEXPAND);
    row(L"RTC", nullptr, clock)->SetToolTip(ulvo::translate("Real Time Clock (Date / Time)"));
    column->Add(grid, 0, wxEXPAND);
    for (ulvo::gui::wx::CheckBox* box : {m_lap, m_visible, m_split})
        column->Add(box, 0, wxTOP, spacing);
    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate("Message")), 0, wxEXPAND | wxTOP,
                spacing);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(new Label(this, ulvo::translate("Title")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    titleRow->Add(m_title, 1, wxEXPAND);
    column->Add(titleRow, 0, wxEXPAND | wxTOP, spacing);
    // The message is the one item in the column with a proportion, so it takes the height gained
    // when the dialog grows.
    column->Add(m_message, 1, wxEXPAND | wxTOP, spacing);
    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::String()), 0, wxEXPAND | wxTOP, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    buttons->AddSpacer(spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    column->Add(buttons, 0, wxEXPAND | wxTOP, spacing);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
}

// Disabling leaves the values in place, and getMarker still reads them: switching the type away
// from beacon and back loses neither the code nor the split flag.
void MarkerDialog::onTypeChanged(MarkerType type)
{
    const bool beacon = type == MarkerType::Beacon;
    m_beacon->Enable(beacon);
    m_split->Enable(beacon);
}

// Loads each field, then records the clock pickers last, because the comparison in getMarker needs
// their final state.
void MarkerDialog::setMarker(const Marker& marker)
{
    m_time->setText(formatLogTime(TimeValue(marker.time), -1));
    m_type->selectValue(marker.type);
    m_beacon->setText(ulvo::String("%0").arg(static_cast<unsigned>(marker.beacon)));
    m_lap->SetValue(marker.enabledLap);
    m_visible->SetValue(marker.visible);
    m_split->SetValue(marker.isSplit);
    m_title->setText(marker.title);
    m_message->SetValue(marker.message);
    ulvo::DateTime stamp;
    stamp.julianDay = marker.rtcDate;
    stamp.timeOfDay = marker.rtcTimeOfDay;
    const wxDateTime shown = ulvo::toWxDateTime(stamp);
    // A stamp that gives no valid date leaves the pickers at what they showed before. That is
    // still remembered below, so an untouched clock doesn't overwrite such a stamp.
    if (shown.IsValid())
    {
        m_clock->setValue(shown);
        m_date->setValue(shown);
    }
    rememberShownClock();
}

// Reads the values back from the pickers instead of keeping the marker's stamp: if a control
// rounds what it is given, that must not look like an edit.
void MarkerDialog::rememberShownClock()
{
    m_markerLoaded = true;
    m_shownDate = m_date->value();
    m_shownClock = m_clock->value();
}

// False until a marker has been loaded. getMarker on a fresh dialog therefore writes the pickers'
// moment, which MarkerConfigDialog::addMarker uses to stamp new markers.
bool MarkerDialog::clockUnchanged() const
{
    // Two invalid dates count as equal, and IsEqualTo is reached only when both are valid.
    const auto same = [](const wxDateTime& a, const wxDateTime& b)
    { return a.IsValid() == b.IsValid() && (!a.IsValid() || a.IsEqualTo(b)); };
    return m_markerLoaded && same(m_date->value(), m_shownDate) && same(m_clock->value(), m_shownClock);
}

void MarkerDialog::getMarker(Marker& marker) const
{
    bool ok = false;
    const std::int64_t time = parseLogTime(m_time->text(), &ok);
    if (ok)
        marker.time = time;
    const ulvo::String beacon = m_beacon->text();
    long code = 0;
    // Only the low eight bits are stored, so 260 would become 4.
    if (!beacon.empty() && beacon.ToLong(&code, 10))
        marker.beacon = static_cast<std::uint8_t>(code & 0xFF);
    // Without a selected row there is no type to read, and the marker keeps its own.
    if (m_type->GetSelection() >= 0)
        marker.type = m_type->value();
    marker.enabledLap = m_lap->GetValue();
    marker.visible = m_visible->GetValue();
    marker.isSplit = m_split->GetValue();
    marker.message = m_message->GetValue();
    marker.title = m_title->text();
    // A marker without a stamp would otherwise come back stamped with the dialog's moment.
    if (clockUnchanged())
        return;
    // The day comes from the date picker and the time of day from the clock picker, whose own date
    // part is ignored.
    wxDateTime stamp = m_date->value();
    const wxDateTime clock = m_clock->value();
    if (!stamp.IsValid() || !clock.IsValid())
        return;
    stamp.SetHour(clock.GetHour());
    stamp.SetMinute(clock.GetMinute());
    stamp.SetSecond(clock.GetSecond());
    stamp.SetMillisecond(clock.GetMillisecond());
    try
    {
        const ulvo::DateTime converted = ulvo::fromWxDateTime(stamp);
        marker.rtcDate = converted.julianDay;
        // Integer division cuts the time down to whole milliseconds: 1234567890 becomes 1234 and
        // then 1234000000.
        marker.rtcTimeOfDay = converted.timeOfDay / kNanosPerMilli * kNanosPerMilli;
    }
    catch (const std::exception&)
    {
        // A date the calendar refuses leaves the stamp as it was.
    }
}

} // namespace ryn
