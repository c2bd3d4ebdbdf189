#pragma once
// The picker of the input channel of setup items: it shows their common input (reference 1) and
// stores a choice as one undo step, refusing an input that depends on an item it would feed. The
// list of channels is put into the box only while it is open: loggers have thousands.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <wx/combobox.h>

#include <cstdint>
#include <vector>

namespace ryn::kps
{

class InputSelector : public wxComboBox
{
public:
    explicit InputSelector(wxWindow* parent, std::uint16_t slot = 1);

    // Lists the channels of the logger item; "{None}" first.
    void setLoggerItem(BL5_Item logger);
    // The items' common input, "{Multiple}" when they differ, "{None}" when they have none.
    void setItems(const std::vector<BL5_Item>& items);
    // Null clears the input. False, with nothing changed, when the target is one of the items or
    // depends on one of them.
    bool choose(BL5_Item target);
    const std::vector<BL5_Item>& channels() const { return m_channels; }

private:
    void showCommon();
    // The position of the items' common input in the open list; -1 when they differ.
    int commonPosition() const;
    bool wouldLoop(BL5_Item target) const;
    void onDropDown(wxCommandEvent& event);
    void onChoice(wxCommandEvent& event);

    std::uint16_t m_slot;
    std::vector<BL5_Item> m_channels;
    std::vector<BL5_Item> m_items;
    bool m_listed = false;
};

} // namespace ryn::kps
