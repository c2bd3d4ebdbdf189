/*
 * Shows the common input of a set of items as one line in a read-only combo box and swaps in the
 * full channel list when the box drops down. setLoggerItem() and setItems() can come in either
 * order, since both end in showCommon(). A pick goes from onChoice() through choose(), which
 * checks wouldLoop() before it writes. Positions are shared throughout: 0 is "{None}" and n is
 * m_channels[n - 1].
 */
#include "setup_inputselector.h"

#include "setup_item.h"
#include "setup_recordtables.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn::kps
{

InputSelector::InputSelector(wxWindow* parent, std::uint16_t slot)
    : wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY),
      m_slot(slot)
{
    Bind(wxEVT_COMBOBOX_DROPDOWN, &InputSelector::onDropDown, this);
    Bind(wxEVT_COMBOBOX, &InputSelector::onChoice, this);
}

void InputSelector::setLoggerItem(BL5_Item logger)
{
    m_channels.clear();
    if (Item(logger))
    {
        const ChannelNamesModel names{Item(logger)};
        for (std::size_t row = 0; row < names.rowCount(); ++row)
            m_channels.push_back(names.item(row).handle());
    }
    showCommon();
}

void InputSelector::setItems(const std::vector<BL5_Item>& items)
{
    m_items.clear();
    for (BL5_Item item : items)
        if (Item::isAttached(item))
            m_items.push_back(item);
    showCommon();
}

int InputSelector::commonPosition() const
{
    // Callers must have ruled out an empty m_items, because front() needs an element.
    const BL5_Item first = Item(m_items.front()).reference(m_slot).handle();
    for (BL5_Item item : m_items)
        if (Item(item).reference(m_slot).handle() != first)
            return -1;
    const auto at = std::find(m_channels.begin(), m_channels.end(), first);
    return first == nullptr || at == m_channels.end() ? 0 : static_cast<int>(at - m_channels.begin()) + 1;
}

void InputSelector::showCommon()
{
    // The box now holds a single line, so its index does not map to a channel until the next
    // drop-down fills it.
    m_listed = false;
    Clear();
    Enable(!m_items.empty());
    if (m_items.empty())
        return;
    const int at = commonPosition();
    Append(at < 0    ? ulvo::translate("{Multiple}")
           : at == 0 ? ulvo::translate("{None}")
                     : ulvo::fromUtf8(Item(m_channels[static_cast<std::size_t>(at - 1)]).name().c_str()));
    SetSelection(0);
}

void InputSelector::onDropDown(wxCommandEvent& event)
{
    event.Skip();
    if (m_listed || m_items.empty())
        return;
    m_listed = true;
    wxArrayString names;
    names.Add(ulvo::translate("{None}"));
    for (BL5_Item channel : m_channels)
        names.Add(ulvo::fromUtf8(Item(channel).name().c_str()));
    Set(names);
    if (const int at = commonPosition(); at >= 0)
        SetSelection(at);
}

bool InputSelector::wouldLoop(BL5_Item target) const
{
    const Item input(target);
    for (BL5_Item handle : m_items)
    {
        const Item item(handle);
        try
        {
            // Feeding the target into the item would close a ring if the target is the item or
            // already draws on it.
            if (input == item || item.isSourceOfChecked(input))
                return true;
        }
        catch (const CircularSourceReferenceException&)
        {
            // Sources that already form a ring cannot be checked, so the target is refused.
            return true;
        }
    }
    return false;
}

bool InputSelector::choose(BL5_Item target)
{
    // The whole set is checked before the first write, so a refusal leaves no item changed.
    if (m_items.empty() || (target != nullptr && wouldLoop(target)))
        return false;
    {
        // The inner block ends the undo step before the display is read again.
        SetupUndoScope scope(SetupFile::fromItem(m_items.front()), ulvo::translate("Set Input"));
        for (BL5_Item handle : m_items)
        {
            const Item item(handle);
            if (target == nullptr)
                item.removeReferenceRecord(m_slot);
            else
                item.setReference(m_slot, Item(target));
        }
    }
    showCommon();
    return true;
}

void InputSelector::onChoice(wxCommandEvent&)
{
    const int at = GetSelection();
    // With only the common line in the box, its index 0 would be mistaken for "{None}" and clear
    // the input.
    if (!m_listed || at < 0 || at > static_cast<int>(m_channels.size()))
        return showCommon();
    if (!choose(at == 0 ? nullptr : m_channels[static_cast<std::size_t>(at - 1)]))
    {
        wxBell();
        showCommon();
    }
}

} // namespace ryn::kps
