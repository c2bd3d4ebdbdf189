/*
 * Edits gain, offset and reciprocal in the scaling child of each given item, with one form row per
 * value. The constructor creates the rows without items; setItems then looks up the scaling
 * children and binds the rows to these rather than to the items passed in. From there the rows
 * read and write on their own.
 */
#include "setup_scalingeditorpanel.h"

#include "setup_item.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_stringarg.h"

#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ryn::kps
{
namespace
{

// The first number picks the child item in setItems; the other three are the fields of that child
// which the rows edit.
constexpr std::uint16_t kTidScaling = 101;
constexpr std::uint16_t kVidGain = 1011;
constexpr std::uint16_t kVidOffset = 1012;
constexpr std::uint16_t kVidReciprocal = 1142;

} // namespace

ScalingEditorPanelComboSelect::ScalingEditorPanelComboSelect(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5));
    m_pages = new wxChoice(this, wxID_ANY);
    m_pages->Append(ulvo::translate("Linear"));
    m_pages->SetSelection(0);
    auto gain = std::make_shared<Property>(kVidGain, ulvo::translate("Gain"));
    auto offset = std::make_shared<Property>(kVidOffset, ulvo::translate("Offset"));
    auto reciprocal = std::make_shared<Property>(kVidReciprocal, ulvo::translate("Reciprocal"));
    // Has to be set before the row is created below, because a row chooses its editor in its
    // constructor.
    reciprocal->checkBox = true;
    auto* grid = new wxGridBagSizer(gap, gap);
    grid->Add(new wxStaticText(this, wxID_ANY, ulvo::translate("Scaling")), wxGBPosition(0, 0), wxDefaultSpan,
              wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    grid->Add(m_pages, wxGBPosition(0, 1), wxDefaultSpan, wxEXPAND);
    int row = 1;
    for (const PropertyPtr& property : {gain, offset, reciprocal})
    {
        auto item = std::make_shared<PropertyFormItem>(property, this);
        if (item->label() != nullptr)
            grid->Add(item->label(), wxGBPosition(row, 0), wxDefaultSpan,
                      wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        grid->Add(item->editor(), wxGBPosition(row, 1), wxDefaultSpan, wxEXPAND);
        m_rows.push_back(std::move(item));
        ++row;
    }
    grid->AddGrowableCol(1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxTOP, gap);
    SetSizer(sizer);
}

void ScalingEditorPanelComboSelect::setItems(const std::vector<BL5_Item>& items)
{
    m_scalings.clear();
    for (BL5_Item handle : items)
    {
        const Item item(handle);
        // Only the first scaling child of an item is used.
        const Item scaling = item.childCount(kTidScaling) > 0 ? item.child(kTidScaling, 0) : Item();
        // All or nothing: if one of three items has no scaling, the list is emptied and the rows
        // are left without items, so an edit cannot reach just part of the selection.
        if (!scaling)
        {
            m_scalings.clear();
            break;
        }
        m_scalings.push_back(scaling.handle());
    }
    // Done for an empty list too, so that the rows let go of the scalings shown before.
    for (const std::shared_ptr<PropertyFormItem>& row : m_rows)
        row->setItems(m_scalings);
}

} // namespace ryn::kps
