#pragma once
// "Alarms", the thresholds of the alarms the base setup declares, and "Limits", the RPM gauge
// range and the shift lights.
#include "px10pages_page.h"

#include <vector>

namespace ulvo::gui::wx
{
class CheckBox;
class DoubleEdit;
} // namespace ulvo::gui::wx

class wxPanel;

namespace ryn
{

class SetupPX10Alarms : public SetupPX10Page
{
public:
    struct AlarmRow
    {
        ulvo::String name;
        int index = 0;
        ulvo::gui::wx::DoubleEdit* edit = nullptr;
    };

    explicit SetupPX10Alarms(SetupEditor* editor);

    void updateFromSetup() override;

    const std::vector<AlarmRow>& rows() const { return m_rows; }
    // "-" for codes without a symbol.
    static ulvo::String comparisonSymbol(int comparison);

private:
    void rebuildRows();
    // The edited row only: the other rows' thresholds stay as stored.
    bool storeAlarmValue(const AlarmRow& row);

    wxSizer* m_section = nullptr;
    wxPanel* m_content = nullptr;
    std::vector<AlarmRow> m_rows;
};

class SetupPX10Limits : public SetupPX10Page
{
public:
    enum Field
    {
        RpmMin,
        RpmMax,
        ShiftStart,
        ShiftEnd,
        kFields
    };

    explicit SetupPX10Limits(SetupEditor* editor);

    void updateFromSetup() override;

    ulvo::gui::wx::DoubleEdit* edit(Field field) const { return m_edits[field]; }
    ulvo::gui::wx::CheckBox* upperLimitWarning() const { return m_warning; }

private:
    bool storeLimit(Field field, double value);

    ulvo::gui::wx::DoubleEdit* m_edits[kFields] = {};
    ulvo::gui::wx::CheckBox* m_warning = nullptr;
};

} // namespace ryn
