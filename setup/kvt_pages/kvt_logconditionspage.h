#pragma once
// When the logger records: loop logging and the start and stop condition pairs, written into
// the setup's option block at every change.
#include "kvt_conditioneditors.h"

#include "setup_page.h"

namespace ulvo::gui::wx
{
class CheckBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupLogConditionsPage : public SetupPageKvt
{
public:
    explicit SetupLogConditionsPage(SetupEditor* editor);

    void updateFromSetup() override;
    void loadState() override {}
    void saveState() override {}

    void onChanged();

    ulvo::gui::wx::CheckBox* loopLog() const { return m_loopLog; }
    ulvo::gui::wx::CheckBox* alwaysLog() const { return m_alwaysLog; }
    ulvo::gui::wx::CheckBox* neverStop() const { return m_neverStop; }
    LoggerConditionPairEditor& startPair() { return m_start; }
    LoggerConditionPairEditor& stopPair() { return m_stop; }

private:
    void updateEnabled();

    ulvo::gui::wx::CheckBox* m_loopLog = nullptr;
    ulvo::gui::wx::CheckBox* m_alwaysLog = nullptr;
    ulvo::gui::wx::CheckBox* m_neverStop = nullptr;
    LoggerConditionPairEditor m_start;
    LoggerConditionPairEditor m_stop;
    bool m_loading = false;
};

} // namespace ryn
