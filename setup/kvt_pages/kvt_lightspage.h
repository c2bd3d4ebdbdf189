#pragma once
// The lights of RK99-family setups: one condition pair per row, edited cell by cell and written
// back over the first entries of the option block's light list.
#include "setup_page.h"

#include "vmf_options.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_genericmodeleditor.h"

#include <cstdint>

namespace ryn
{

class SetupLightTraits : public ulvo::ModelTraits<LoggerConditionPair>
{
public:
    // 0 "NONE" to 5 "NOT"; "-" for other codes.
    static ulvo::String logicName(std::uint8_t code);

    void build(class SetupLightsPage* page);
    ulvo::String getDisplayText(const LoggerConditionPair& row, int column) const override
    {
        return displayText(row, ulvo::ModelIndex(0, column), ulvo::RoleText);
    }
};

using SetupLightModel = ulvo::DequeModel<LoggerConditionPair, SetupLightTraits>;

class SetupLightsPage : public SetupPageKvt
{
public:
    static constexpr int kFirstComparatorColumn = 2;
    static constexpr int kSecondComparatorColumn = 6;

    explicit SetupLightsPage(SetupEditor* editor);
    ~SetupLightsPage() override;

    void updateFromSetup() override;
    int itemCount() override { return m_rows.count(); }
    void loadState() override;
    void saveState() override;

    void setFirstChannel(int row, const LogChannelInfo::Ptr& channel);
    void setSecondChannel(int row, const LogChannelInfo::Ptr& channel);
    void setFirstValue(int row, double value);
    void setSecondValue(int row, double value);
    void setLogic(int row, std::uint8_t logic);
    // "<" and ">" in turn; any other comparator becomes "<".
    void toggleComparator(int row, int column);
    void endEdit();
    // Return in a cell: the edit ends and the cell below is next.
    void endEditOnReturn();

    SetupLightModel& rows() { return m_rows; }
    ulvo::gui::wx::GenericModelEditor& gridEditor() { return m_editor; }

    wxWindow* createChannelEditor(const ulvo::FieldTraitsEditorParams& params, bool first);
    wxWindow* createValueEditor(const ulvo::FieldTraitsEditorParams& params, bool first);
    wxWindow* createLogicEditor(const ulvo::FieldTraitsEditorParams& params);

private:
    void edit(int row, const std::function<void(LoggerConditionPair&)>& write);
    void applyToSetup();
    void onGridKey(wxKeyEvent& event);

    SetupLightModel m_rows;
    ulvo::gui::wx::GenericModelEditor m_editor;
};

} // namespace ryn
