#pragma once
// "PX10/Comms": the base setup and the serial, main CAN and two auxiliary CAN sources, each a
// fragment of the library or the data that came with the file.
#include "px10pages_page.h"

#include <array>

namespace ulvo::gui::wx
{
class CheckBox;
}

namespace ryn
{

class Px10ChoiceBox;

class SetupPX10Comms : public SetupPX10Page
{
public:
    enum Block
    {
        Base,
        Serial,
        CanMain,
        Aux1,
        Aux2,
        kBlocks
    };

    explicit SetupPX10Comms(SetupEditor* editor);

    void updateFromSetup() override;

    Px10ChoiceBox* source(Block block) const { return m_combos[block]; }
    ulvo::gui::wx::CheckBox* useOriginal(Block block) const { return m_boxes[block]; }

private:
    wxSizer* buildRow(wxWindow* label, Block block);
    void fillSourceLists(LegacySetup* setup);
    // Only the changed block is applied, so a block the library no longer offers stays as it is.
    bool applySource(Block block);
    void updateEnabledStates();

    std::array<Px10ChoiceBox*, kBlocks> m_combos{};
    std::array<ulvo::gui::wx::CheckBox*, kBlocks> m_boxes{};
};

} // namespace ryn
