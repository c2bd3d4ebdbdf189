/*
 * Joins two ChannelConditionUI rows and a combo box for their logic into one column, and converts
 * between these and a ChannelConditionPair. createControls has to run first, since it creates the
 * controls that setConditions and conditions use. Edits of all three parts end in the one changed
 * signal.
 */
#include "views_channelconditionpairui.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/sizer.h>

namespace ryn
{

wxSizer* ChannelConditionPairUI::createControls(wxWindow* parent)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    // The first row, the logic and the second row are created in display order, which is also
    // their tab order.
    wxSizer* first = m_first.createControls(parent);
    m_logic = new ulvo::gui::wx::DataBoundComboBox<int>(parent);
    // Each entry carries its constant, so the order of the list does not affect what is stored.
    const std::pair<const wchar_t*, int> logic[] = {{L"And", ChannelConditionPair::kAnd},
                                                    {L"Or", ChannelConditionPair::kOr},
                                                    {L"And NOT", ChannelConditionPair::kAndNot},
                                                    {L"XOR", ChannelConditionPair::kXor}};
    for (const auto& [text, value] : logic)
        m_logic->Append(ulvo::translate(text), value);
    m_logic->SetMinSize(wxSize(int(ulvo::gui::wx::ScaleForDpi(parent, 90)), -1));
    wxSizer* second = m_second.createControls(parent);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(first, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_logic, 0, wxLEFT | wxRIGHT, spacing);
    column->Add(second, 0, wxEXPAND | wxALL, spacing);
    column->AddStretchSpacer(1);
    m_logic->dataChanged.connect(this, [this](int) { changed(); });
    m_first.changed.connect(this, [this] { changed(); });
    m_second.changed.connect(this, [this] { changed(); });
    return column;
}

// The rows stay silent while they load; a dataChanged from the logic box is passed on.
void ChannelConditionPairUI::setConditions(LogContext* source, const ChannelConditionPair& conditions)
{
    m_first.setCondition(source, conditions.lhs);
    m_second.setCondition(source, conditions.rhs);
    m_logic->selectValue(conditions.logic);
}

ChannelConditionPair ChannelConditionPairUI::conditions(int logic) const
{
    ChannelConditionPair pair;
    m_first.getCondition(pair.lhs);
    m_second.getCondition(pair.rhs);
    // With nothing selected the caller's logic is kept: conditions(kOr) then yields kOr.
    pair.logic = m_logic->GetSelection() >= 0 ? m_logic->value() : logic;
    return pair;
}

} // namespace ryn
