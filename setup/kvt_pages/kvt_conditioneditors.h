#pragma once
// The rows that edit a logging condition (channel, comparator, value) and a pair of them joined
// by a logic operator, shared by the logging conditions, RK99 and lights pages.
#include "vmf_options.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstdint>

class wxFlexGridSizer;
class wxSizer;
class wxWindow;

namespace ulvo::gui::wx
{
class Button;
class Label;
class TextEdit;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class LoggerSetupKvt;
class SetupSourceSelector;

class LoggerConditionEditor : public ulvo::GuardedObject
{
public:
    static ulvo::String comparatorSymbol(std::uint8_t code);
    static ulvo::String comparatorName(std::uint8_t code);

    wxSizer* build(wxWindow* parent);
    // Without a setup the picker offers nothing; without a condition the shown one stays.
    void load(LoggerSetupKvt* setup, const LoggerCondition* condition);
    // A value text that is no number keeps the condition's value; an empty one stores 0.
    void store(LoggerCondition& condition) const;
    void setEnabled(bool enabled);
    void setComparator(std::uint8_t code);
    void onComparatorClicked();

    std::uint8_t comparator() const { return m_comparator; }
    SetupSourceSelector* picker() const { return m_picker; }
    ulvo::gui::wx::Button* comparatorButton() const { return m_button; }
    ulvo::gui::wx::TextEdit* valueEdit() const { return m_value; }

    ulvo::Signal0 changed;

private:
    SetupSourceSelector* m_picker = nullptr;
    ulvo::gui::wx::Button* m_button = nullptr;
    ulvo::gui::wx::TextEdit* m_value = nullptr;
    std::uint8_t m_comparator = 1;
};

class LoggerConditionPairEditor : public ulvo::GuardedObject
{
public:
    // Empty for 0 and unknown codes.
    static ulvo::String logicName(std::uint8_t code);

    // An empty caption leaves the caption cell empty.
    wxFlexGridSizer* build(wxWindow* parent, const ulvo::String& caption);
    // Without a setup or a pair the pickers offer nothing and the rest shows what it showed.
    void load(LoggerSetupKvt* setup, const LoggerConditionPair* pair);
    // Never touches `used`.
    void store(LoggerConditionPair& pair) const;
    void setEnabled(bool enabled);
    void onLogicChanged();

    LoggerConditionEditor& first() { return m_first; }
    LoggerConditionEditor& second() { return m_second; }
    ulvo::gui::wx::DataBoundComboBox<std::uint8_t>* logicBox() const { return m_logic; }

    ulvo::Signal0 changed;

private:
    void fillLogic(std::uint8_t stored);

    ulvo::gui::wx::Label* m_caption = nullptr;
    LoggerConditionEditor m_first;
    ulvo::gui::wx::DataBoundComboBox<std::uint8_t>* m_logic = nullptr;
    LoggerConditionEditor m_second;
};

} // namespace ryn
