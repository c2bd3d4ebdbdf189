#pragma once
// "Gear Position": the raw gear-position channel, whether the gear gauges show, and per gear
// whether it is used and the raw value the channel shows for it.
#include "px10pages_page.h"

#include <array>

namespace ulvo::gui::wx
{
class CheckBox;
class UIntEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class Px10ChoiceBox;

class SetupPX10GearPos : public SetupPX10Page
{
public:
    static constexpr std::size_t kGears = 9;

    explicit SetupPX10GearPos(SetupEditor* editor);

    void updateFromSetup() override;

    ulvo::gui::wx::CheckBox* showGearGauges() const { return m_show; }
    Px10ChoiceBox* gearSource() const { return m_source; }
    ulvo::gui::wx::CheckBox* gearBox(std::size_t gear) const { return m_boxes[gear]; }
    ulvo::gui::wx::UIntEdit* rawValue(std::size_t gear) const { return m_raws[gear]; }

private:
    void fillGearSourceList(const LegacySetup* setup);
    void updateEnabledStates();
    // Runs the write, marks the setup modified when it wrote, then updates the enabled states.
    template<class Write>
    void change(Write write);

    ulvo::gui::wx::CheckBox* m_show = nullptr;
    Px10ChoiceBox* m_source = nullptr;
    std::array<ulvo::gui::wx::CheckBox*, kGears> m_boxes{};
    std::array<ulvo::gui::wx::UIntEdit*, kGears> m_raws{};
};

} // namespace ryn
