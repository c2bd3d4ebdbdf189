#pragma once
// "Logging Conditions": log always, while one channel is not zero, or from a start channel until a
// stop channel.
#include "px10pages_page.h"

#include <array>

class wxRadioButton;

namespace ryn
{

class Px10ChoiceBox;

class SetupPX10Conditions : public SetupPX10Page
{
public:
    enum Field
    {
        LogChannel,
        StartChannel,
        StopChannel,
        kFields
    };

    explicit SetupPX10Conditions(SetupEditor* editor);

    void updateFromSetup() override;

    wxRadioButton* mode(int index) const { return m_modes[static_cast<std::size_t>(index)]; }
    Px10ChoiceBox* channel(Field field) const { return m_combos[field]; }

private:
    void fillChannelLists(const LegacySetup* setup);
    // A mode change writes the mode only; a channel change writes that channel only.
    bool storeMode();
    bool storeChannel(Field field);
    void updateEnabledStates();

    std::array<wxRadioButton*, 3> m_modes{};
    std::array<Px10ChoiceBox*, kFields> m_combos{};
};

} // namespace ryn
