/*
 * Creates the controls of one condition row and copies a ChannelCondition into and out of them.
 * User edits from every control meet in emitChanged, which m_loading silences while setCondition
 * fills the row. The controls do not exist until createControls has run, so it must precede every
 * other call on the row.
 */
#include "views_channelconditionui.h"

#include "views_channelpicker.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

namespace
{

constexpr int kRowSpacing = 5;
constexpr int kComparisonWidth = 40;

} // namespace

ChannelConditionUI::ChannelConditionUI() = default;
ChannelConditionUI::~ChannelConditionUI() = default;

wxBoxSizer* ChannelConditionUI::createControls(wxWindow* parent)
{
    m_enabled = new ulvo::gui::wx::CheckBox(parent, ulvo::translate(L"Enabled"));
    m_channel = new ChannelPicker(parent, 0);
    m_comparison = new ulvo::gui::wx::DataBoundComboBox<int>(parent);
    // Each text is stored with its constant, so value() returns a comparison and not a list
    // position, and entries can be reordered freely.
    const struct
    {
        const wchar_t* text;
        int value;
    } items[] = {
        {L"=", ChannelCondition::kEqual},        {L"<>", ChannelCondition::kNotEqual},
        {L"<=", ChannelCondition::kLessOrEqual}, {L">=", ChannelCondition::kGreaterOrEqual},
        {L"<", ChannelCondition::kLess},         {L">", ChannelCondition::kGreater},
    };
    for (const auto& item : items)
        m_comparison->Append(ulvo::translate(item.text), item.value);
    // At least the given width; GTK's arrow alone takes most of it.
    m_comparison->SetMinSize(wxSize(std::max(kComparisonWidth, m_comparison->GetBestSize().x), -1));
    m_value = new ulvo::gui::wx::DoubleEdit(parent, 0.0);
    m_value->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_enabled, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(kRowSpacing);
    row->Add(m_channel, 1, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(kRowSpacing);
    row->Add(m_comparison, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(kRowSpacing);
    row->Add(m_value, 0, wxALIGN_CENTER_VERTICAL);

    m_enabled->clicked.connect(this, [this](bool on) { setEnabled(on); });
    // setEnabled reports nothing itself, so the click needs this second connection to reach
    // changed.
    m_enabled->clicked.connect(this, [this](bool) { emitChanged(); });
    m_comparison->dataChanged.connect(this, [this](int) { emitChanged(); });
    m_value->valueChanged.connect(this, [this](double) { emitChanged(); });
    m_channel->channelChanged.connect(this, [this](const ulvo::String&) { emitChanged(); });
    // A new row starts switched off, with its other controls greyed, until setCondition or a click
    // says otherwise.
    setEnabled(false);
    return row;
}

void ChannelConditionUI::emitChanged()
{
    if (!m_loading)
        changed();
}

// The flag spans all the setters, so replacing a whole condition causes no changed, however many
// controls signal. The owner already knows the new state and is not called back halfway through,
// when getCondition would return a mix of old and new.
void ChannelConditionUI::setCondition(LogContext* source, const ChannelCondition& condition)
{
    m_loading = true;
    m_channel->setSource(source);
    m_channel->setChannel(condition.channel);
    m_comparison->selectValue(condition.comparison);
    m_value->SetValue(condition.value);
    setEnabled(condition.enabled);
    m_loading = false;
}

void ChannelConditionUI::getCondition(ChannelCondition& out) const
{
    out.enabled = m_enabled->GetValue();
    out.channel = m_channel->selectedName();
    out.value = m_value->GetValue();
    // value() is read only when an entry is selected.
    out.comparison = m_comparison->GetSelection() >= 0 ? m_comparison->value() : ChannelCondition::kEqual;
}

// After a click the check box already has the new state, so it is set only when a caller passes a
// different one.
void ChannelConditionUI::setEnabled(bool on)
{
    if (m_enabled->GetValue() != on)
        m_enabled->SetValue(on);
    m_channel->Enable(on);
    m_comparison->Enable(on);
    m_value->Enable(on);
}

} // namespace ryn
