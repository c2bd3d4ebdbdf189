#pragma once
// The "Conditions" page of the plot dialogs: two condition rows joined by their logic ("And",
// "Or", "And NOT", "XOR"). Like its rows it is no window: the page holds it by value and places
// its column; `changed` reports an edit of a row and every change of the logic's choice.
#include "views_channelconditionui.h"

class wxSizer;

namespace ryn
{

class ChannelConditionPairUI : public ulvo::GuardedObject
{
public:
    // The first row, the logic and the second row, and room below them.
    wxSizer* createControls(wxWindow* parent);
    void setConditions(LogContext* source, const ChannelConditionPair& conditions);
    // The rows' conditions, and the logic chosen or else `logic`.
    ChannelConditionPair conditions(int logic) const;

    ChannelConditionUI& first() { return m_first; }
    ChannelConditionUI& second() { return m_second; }
    ulvo::gui::wx::DataBoundComboBox<int>& logicCombo() { return *m_logic; }

    ulvo::Signal<> changed;

private:
    ChannelConditionUI m_first;
    ulvo::gui::wx::DataBoundComboBox<int>* m_logic = nullptr;
    ChannelConditionUI m_second;
};

} // namespace ryn
