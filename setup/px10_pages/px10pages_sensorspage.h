#pragma once
// "Sensor Calibration": the raw end points of throttle and steering, the pulses per revolution and
// the wheel circumferences; the save turns them into the sensors' scaling.
#include "px10pages_page.h"

#include <array>
#include <cstdint>

namespace ulvo::gui::wx
{
class DoubleEdit;
class UIntEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupPX10Sensors : public SetupPX10Page
{
public:
    static constexpr std::size_t kCounts = 7;

    explicit SetupPX10Sensors(SetupEditor* editor);

    void updateFromSetup() override;

    // In the order throttle min and max, steering centre and full lock, RPM, front and rear pulses.
    ulvo::gui::wx::UIntEdit* count(std::size_t index) const { return m_counts[index]; }
    ulvo::gui::wx::DoubleEdit* frontCircumference() const { return m_front; }
    ulvo::gui::wx::DoubleEdit* rearCircumference() const { return m_rear; }

private:
    wxSizer* section(const char* heading, wxSizer* grid, bool withInfo);

    std::array<ulvo::gui::wx::UIntEdit*, kCounts> m_counts{};
    ulvo::gui::wx::DoubleEdit* m_front = nullptr;
    ulvo::gui::wx::DoubleEdit* m_rear = nullptr;
};

} // namespace ryn
