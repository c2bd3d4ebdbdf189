#pragma once
// "Screens": which screen of the base setup each of the display's three positions shows.
#include "px10pages_page.h"

#include <array>

namespace ryn
{

class Px10ChoiceBox;

class SetupPX10Screens : public SetupPX10Page
{
public:
    static constexpr int kPositions = 3;

    explicit SetupPX10Screens(SetupEditor* editor);

    void updateFromSetup() override;

    Px10ChoiceBox* position(int index) const { return m_combos[static_cast<std::size_t>(index)]; }

private:
    void fillScreenLists(const LegacySetup* setup);
    // Writes the one position the user chose; the others keep their stored screens.
    bool storeSelection(int index);

    std::array<Px10ChoiceBox*, kPositions> m_combos{};
    bool m_refreshing = false;
};

} // namespace ryn
