#pragma once
// One row of a configuration page that edits one channel condition: "Enabled", the channel, the
// comparison and the value. The row is no window: the page holds it by value, places its sizer,
// loads it from the view's condition and connects `changed` to the view; loading emits nothing.
#include "views_channelcondition.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"

class wxBoxSizer;
class wxWindow;

namespace ulvo::gui::wx
{
class CheckBox;
class DoubleEdit;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelPicker;
class LogContext;

class ChannelConditionUI : public ulvo::GuardedObject
{
public:
    ChannelConditionUI();
    ~ChannelConditionUI() override;
    ChannelConditionUI(const ChannelConditionUI&) = delete;
    ChannelConditionUI& operator=(const ChannelConditionUI&) = delete;

    wxBoxSizer* createControls(wxWindow* parent);
    void setCondition(LogContext* source, const ChannelCondition& condition);
    // Enabled, channel, value and comparison; Equal when no comparison is selected.
    void getCondition(ChannelCondition& out) const;
    // A disabled row keeps its channel, comparison and value, greyed out.
    void setEnabled(bool on);

    ulvo::gui::wx::CheckBox& enabledBox() { return *m_enabled; }
    ChannelPicker& channelPicker() { return *m_channel; }
    ulvo::gui::wx::DataBoundComboBox<int>& comparisonCombo() { return *m_comparison; }
    ulvo::gui::wx::DoubleEdit& valueEdit() { return *m_value; }

    ulvo::Signal<> changed;

private:
    void emitChanged();

    ulvo::gui::wx::CheckBox* m_enabled = nullptr;
    ChannelPicker* m_channel = nullptr;
    ulvo::gui::wx::DataBoundComboBox<int>* m_comparison = nullptr;
    ulvo::gui::wx::DoubleEdit* m_value = nullptr;
    bool m_loading = false;
};

} // namespace ryn
