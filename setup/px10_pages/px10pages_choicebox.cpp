/*
 * Keeps the drop-down's entries in an item model that the box owns, and selects them by text or by
 * integer data. Refilling is clearChoices, then addChoice for each entry, then one of the select
 * calls. Selections go through setSelection, so a page that refills the box blocks indexChanged to
 * keep its own handler quiet.
 */
#include "px10pages_choicebox.h"

#include "ulvo_gui_wx_modelgridcombopopup.h"

namespace ryn
{

Px10ChoiceBox::Px10ChoiceBox(wxWindow* parent)
    : ModelComboBox(parent, wxCB_READONLY), m_items(std::make_unique<ulvo::StandardItemModel>())
{
    setModel(m_items.get());
    // Room for the longest built-in entry, "No Serial Input", and a fragment name.
    SetMinSize(wxSize(FromDIP(200), -1));
}

// m_items is destroyed before the ModelComboBox base, which would otherwise still hold a pointer
// to the deleted model.
Px10ChoiceBox::~Px10ChoiceBox()
{
    setModel(nullptr);
}

// The selection is dropped while its row still exists, so the current index never refers to a
// removed entry.
void Px10ChoiceBox::clearChoices()
{
    setSelection(ulvo::ModelIndex::invalid);
    m_items->clear();
}

void Px10ChoiceBox::addChoice(const ulvo::String& text, const ulvo::Variant& data)
{
    ulvo::RCPtr<ulvo::StandardModelItem> item(new ulvo::StandardModelItem(text, ulvo::ItemSelectable));
    // The box shows and reports its current entry by this role.
    item->setData(ulvo::gui::wx::kComboTextRole, ulvo::Variant(text));
    // An entry added without data stays without it. SetupPX10Comms relies on this to tell its "No
    // CAN Input" entry from a fragment file.
    if (data.kind() != ulvo::Variant::Kind::Empty)
        item->setUserData(data);
    m_items->append(item);
}

int Px10ChoiceBox::choiceCount() const
{
    return m_items->rowCount();
}

ulvo::String Px10ChoiceBox::choiceText(int row) const
{
    const ulvo::StandardModelItem* item = m_items->itemAt(row);
    return item ? item->text() : ulvo::String();
}

// Without a selection the index is invalid; the null check then turns a missing item into an empty
// Variant.
ulvo::Variant Px10ChoiceBox::currentData() const
{
    const ulvo::StandardModelItem* item = m_items->itemAt(currentIndex().row());
    return item ? item->userData() : ulvo::Variant();
}

// The comparison is exact, so a name that differs only in case ends with the selection cleared.
void Px10ChoiceBox::selectChoice(const ulvo::String& text)
{
    for (int row = 0; row < choiceCount(); ++row)
        if (choiceText(row) == text)
        {
            setSelection(ulvo::ModelIndex(row, 0));
            return;
        }
    clearSelection();
}

void Px10ChoiceBox::selectData(int value)
{
    for (int row = 0; row < choiceCount(); ++row)
    {
        bool ok = false;
        const int data = m_items->itemAt(row)->userData().toInt(&ok);
        // The ok flag keeps an entry whose data is no number from matching by whatever toInt
        // returned, such as 0 when 0 is wanted.
        if (ok && data == value)
        {
            setSelection(ulvo::ModelIndex(row, 0));
            return;
        }
    }
    clearSelection();
}

} // namespace ryn
