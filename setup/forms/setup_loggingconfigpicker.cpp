/*
 * Shows which log groups log a set of items and edits that assignment through a check menu. Group
 * membership is read with logs(), which asks LoggingConfig, while toggle() writes by adding or
 * deleting the group's source entries whose reference 1 is the item. Each change ends in show(),
 * which rereads storage, so text and button follow the stored state. The groups offered come from
 * the logger of the first item, so the items should share one logger.
 */
#include "setup_loggingconfigpicker.h"

#include "setup_item.h"
#include "setup_kpsids.h"
#include "setup_loggingconfig.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindleitem.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_stringarg.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace ryn::kps
{
namespace
{

// The group's entry that logs the item directly, or none.
Item entryFor(const Item& group, const Item& item)
{
    for (int i = 0, count = group.childCount(TID_SOURCE); i < count; ++i)
        if (const Item entry = group.child(TID_SOURCE, i); entry && entry.reference(1) == item)
            return entry;
    return {};
}

bool logs(const Item& group, const Item& item)
{
    LoggingConfig config(item);
    const std::vector<Item>& groups = config.logGroups();
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

} // namespace

LoggingConfigPicker::LoggingConfigPicker(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_button = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_button->Bind(wxEVT_BUTTON, &LoggingConfigPicker::onButton, this);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_text, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_button, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(sizer);
    // With no items yet, this leaves the text empty and the button disabled.
    show();
}

void LoggingConfigPicker::setItems(const std::vector<BL5_Item>& items)
{
    m_items.clear();
    for (BL5_Item item : items)
        if (Item::isAttached(item))
            m_items.push_back(item);
    show();
}

std::vector<BL5_Item> LoggingConfigPicker::groups() const
{
    std::vector<BL5_Item> list;
    if (m_items.empty())
        return list;
    const Item logger = Item(m_items.front()).loggerItem();
    for (int i = 0, count = logger.childCount(TID_LOG_GROUP); i < count; ++i)
        if (const Item group = logger.child(TID_LOG_GROUP, i))
            list.push_back(group.handle());
    return list;
}

ulvo::String LoggingConfigPicker::text() const
{
    return m_text->GetValue();
}

void LoggingConfigPicker::show()
{
    ulvo::String text;
    bool partial = false;
    // Without items groups() is empty, so a count of 0 is not compared with a size of 0 here.
    for (BL5_Item handle : groups())
    {
        const Item group(handle);
        const auto logged = std::count_if(m_items.begin(), m_items.end(),
                                          [&](BL5_Item item) { return logs(group, Item(item)); });
        // A group logging only some of the items makes the text "{Multiple}", whatever the other
        // groups do. With two items, A logging both and B one gives "{Multiple}"; A logging both
        // and B none gives "A".
        if (logged == static_cast<std::ptrdiff_t>(m_items.size()))
            text += (text.empty() ? L"" : L", ") + ulvo::fromUtf8(group.name().c_str());
        else if (logged > 0)
            partial = true;
    }
    m_text->ChangeValue(partial ? ulvo::translate("{Multiple}") : text);
    m_button->Enable(!m_items.empty());
}

void LoggingConfigPicker::toggle(BL5_Item handle)
{
    const Item group(handle);
    if (!group || m_items.empty())
        return;
    // Decided once before the first write, since a write can change what logs() returns. With
    // three items of which two have an entry, all is false and only the third gets a new one.
    const bool all =
        std::all_of(m_items.begin(), m_items.end(), [&](BL5_Item item) { return logs(group, Item(item)); });
    {
        SetupUndoScope scope(group.setupFile(), ulvo::translate("Set Logging"));
        for (BL5_Item handleItem : m_items)
        {
            const Item item(handleItem);
            const Item entry = entryFor(group, item);
            // The entry test keeps an item from getting a second entry and a missing one from
            // being deleted.
            if (all && entry)
                BL5_deleteItem(entry.handle());
            else if (!all && !entry)
                Item(Brindle5::Item::appendItem(group.handle(), TID_SOURCE)).setReference(1, item);
        }
    }
    show();
}

void LoggingConfigPicker::onButton(wxCommandEvent&)
{
    const std::vector<BL5_Item> list = groups();
    wxMenu menu;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const Item group(list[i]);
        // Ids start at 1 because a dismissed menu returns wxID_NONE, which is negative, and the
        // test below takes positive ids only; id 3 is list[2].
        wxMenuItem* entry = menu.AppendCheckItem(
            static_cast<int>(i) + 1, ulvo::gui::wx::escapeMnemonics(ulvo::fromUtf8(group.name().c_str())));
        entry->Check(std::all_of(m_items.begin(), m_items.end(),
                                 [&](BL5_Item item) { return logs(group, Item(item)); }));
    }
    const int chosen = list.empty() ? wxID_NONE : m_button->GetPopupMenuSelectionFromUser(menu);
    if (chosen > 0)
        toggle(list[static_cast<std::size_t>(chosen - 1)]);
}

} // namespace ryn::kps
