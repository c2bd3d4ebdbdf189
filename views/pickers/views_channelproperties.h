/*
 * Declares the dialog and the free functions that open it. A dialog works on the channel list
 * given to its constructor: summarizeSelection condenses that list into a SelectionSummary, and
 * the channel and maths sections are built from the summary instead of from the channels. The
 * accessors and handlers are public so that tests can drive the real controls. The dialog also
 * listens for the destruction of a project context, because it refers to its context only by a
 * plain pointer.
 */
#pragma once
// The modeless "Channel Properties" window of one channel or several: colour, decimals, view
// range, alarms, units, interpolation, zero offset and adjustment settings, written at once into
// the project's channel list model so that every view follows.
#include "log_channelname.h"
#include "log_contextevents.h"
#include "log_lcinterpolation.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_icon.h"
#include "ulvo_refcount.h"
#include "ulvo_scopedconnection.h"
#include "ulvo_string.h"

#include <vector>

namespace ulvo::gui::wx
{
// The dialog holds these controls only through pointers and references, so the names are enough
// here. Code that calls a method on one of them has to include that control's own header. Icon is
// different: SelectionSummary stores one by value, so its full header is included above.
class Button;
class CheckBox;
class ColourPicker;
class IconLabel;
class Label;
class SpinBox;
class TabControl;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class AdjustmentChannelConfigPanel;
class ChannelsModel;
class LogChannel;
class LogContext;
class UnitSelector;

using LogChannelRef = ulvo::RCPtr<LogChannel>;

// Keeps counted references to its channels but only a plain pointer to the context. The channels
// therefore stay alive as long as they are listed here, while the context can go first; nothing
// may use the pointer after that.
class ChannelPropertiesDialog : public ulvo::gui::wx::Dialog,
                                public ulvo::EventHandler<events::ContextDestroyed>
{
public:
    // A plain value with no link back to the channels, so it does not follow later changes. Code
    // that needs the current state has to fill a new one.
    struct SelectionSummary
    {
        ulvo::String name;
        ulvo::String type;
        ulvo::String rate;
        ulvo::String samples;
        ulvo::String format;
        ulvo::String mathsStatusText;
        ulvo::gui::wx::Icon mathsIcon;
        ulvo::String mathsScript;
        // Both choices have the value type of the interpolation box's entries and start at the
        // same number, so a summary that was never filled shows no difference between them.
        std::int32_t interpolationChoice = -3;
        std::int32_t definitionInterpolation = -3;
        bool zeroOffsetOffered = false;
        // 0 off, 1 on, 2 mixed.
        int zeroOffsetState = 0;
    };

    // The dialog has a vector of its own, so the caller may drop or change its list once the
    // constructor has returned.
    ChannelPropertiesDialog(wxWindow* parent, LogContext* context,
                            const std::vector<LogChannelRef>& channels);
    // Declared here and defined elsewhere, so that code including this header can destroy a dialog
    // while LogChannel is only a forward declaration.
    ~ChannelPropertiesDialog() override;

    void accept() override;
    void reject() override;
    void handleEvent(const events::ContextDestroyed&) override;

    // Const, with its result in the argument: it can run at any time without changing which
    // channels the dialog holds.
    void summarizeSelection(SelectionSummary& summary) const;
    void refresh();
    void updateUnits();
    void applyViewOptions();
    void setRangeEdits(double minimum, double maximum);
    void applyAutoScaleRange();
    void applyCalculatedRange();
    void applyFullScaleRange();
    bool removeSupersededChannels();

    // Refers to the dialog's own vector. Copy it before doing anything that may change the
    // selection or destroy the window.
    const std::vector<LogChannelRef>& channels() const { return m_channels; }
    // The open dialogs, in the order they were opened.
    static const std::vector<ChannelPropertiesDialog*>& openDialogs();

    // What tests drive as the user would.
    ulvo::gui::wx::Label& nameLabel() { return *m_nameLabel; }
    // The column is not checked: 0 to 3 are valid, as m_valueLabels has four entries, and the
    // label must already have been created.
    ulvo::gui::wx::Label& valueLabel(int column) { return *m_valueLabels[column]; }
    // Accessors that return a pointer can give null, so test the result. Those that return a
    // reference dereference their member unchecked and may be called only once that control
    // exists.
    ulvo::gui::wx::IconLabel* mathsStatus() { return m_mathsStatus; }
    ulvo::gui::wx::DataBoundComboBoxNative<std::int32_t>& interpolationBox() { return *m_interpolation; }
    ulvo::gui::wx::CheckBox* zeroOffsetBox() { return m_zeroOffset; }
    ulvo::gui::wx::CheckBox* zeroOffsetGlobalBox() { return m_zeroOffsetGlobal; }
    ulvo::gui::wx::TabControl& tabs() { return *m_tabs; }
    AdjustmentChannelConfigPanel* adjustmentPage() { return m_adjustment; }
    ulvo::gui::wx::ColourPicker& colourPicker() { return *m_colour; }
    ulvo::gui::wx::CheckBox& globalColourBox() { return *m_globalColour; }
    ulvo::gui::wx::CheckBox& globalColourOnAllBox() { return *m_globalColourOnAll; }
    ulvo::gui::wx::TextEdit& minimumEdit() { return *m_minimum; }
    ulvo::gui::wx::TextEdit& maximumEdit() { return *m_maximum; }
    ulvo::gui::wx::CheckBox& minimumAutoBox() { return *m_minimumAuto; }
    ulvo::gui::wx::CheckBox& maximumAutoBox() { return *m_maximumAuto; }
    ulvo::gui::wx::Button& rangeMenuButton() { return *m_rangeMenu; }
    ulvo::gui::wx::TextEdit& alarmMinimumEdit() { return *m_alarmMinimum; }
    ulvo::gui::wx::TextEdit& alarmMaximumEdit() { return *m_alarmMaximum; }
    ulvo::gui::wx::CheckBox& alarmMinimumBox() { return *m_alarmMinimumEnabled; }
    ulvo::gui::wx::CheckBox& alarmMaximumBox() { return *m_alarmMaximumEnabled; }
    ulvo::gui::wx::SpinBox& decimalPlacesBox() { return *m_decimals; }
    ulvo::gui::wx::CheckBox& decimalPlacesAutoBox() { return *m_decimalsAuto; }
    UnitSelector& baseUnitsSelector() { return *m_baseUnits; }
    UnitSelector& displayUnitsSelector() { return *m_displayUnits; }

    // Handlers, also run by tests.
    void onInterpolationChanged(std::int32_t choice);
    // Unlike onInterpolationChanged, this handler and the click and edit handlers below receive no
    // value. They can work only from the state of the dialog, so a test has to set the control
    // before it calls them.
    void onZeroOffsetClicked();
    void onZeroOffsetGlobalClicked();
    void onMinimumEdited();
    void onMaximumEdited();
    void onMinimumAutoClicked();
    void onMaximumAutoClicked();
    void onAdjustmentChanged();
    void onChannelsRebuilt();
    // wxWidgets sends update events again and again while the program is idle, so the work done
    // here has to stay cheap and must not block.
    void onUpdateUI(wxUpdateUIEvent& event);

private:
    ChannelsModel& channelsModel() const;
    ChannelName firstName() const;
    wxSizer* buildChannelSection(const SelectionSummary& summary);
    wxWindow* buildOptionsPage();
    void fillOptions();
    wxSizer* buildMathsSection(const SelectionSummary& summary);
    void connectControls();
    void setMultipleSelectionState();
    void applySingle();
    void applyEach();
    void applyRangeStyle(bool fullScale);
    // A typed bound of every selected channel as a user value.
    void storeUserBound(bool lower);
    void showRangeMenu();
    void onCloseWindow(wxCloseEvent& event);
    void closeLater();

    LogContext* m_context;
    // Members are destroyed in reverse order, so the connections declared last end before these
    // references are released. Keep that order when adding members.
    std::vector<LogChannelRef> m_channels;
    // The control pointers from here on start as null. The controls are child windows, which their
    // wxWidgets parent destroys, so the dialog must not delete them itself.
    ulvo::gui::wx::Label* m_nameLabel = nullptr;
    ulvo::gui::wx::Label* m_valueLabels[4] = {};
    ulvo::gui::wx::IconLabel* m_mathsStatus = nullptr;
    ulvo::gui::wx::DataBoundComboBoxNative<std::int32_t>* m_interpolation = nullptr;
    ulvo::gui::wx::CheckBox* m_zeroOffset = nullptr;
    ulvo::gui::wx::CheckBox* m_zeroOffsetGlobal = nullptr;
    ulvo::gui::wx::TabControl* m_tabs = nullptr;
    AdjustmentChannelConfigPanel* m_adjustment = nullptr;
    ulvo::gui::wx::ColourPicker* m_colour = nullptr;
    ulvo::gui::wx::CheckBox* m_globalColour = nullptr;
    ulvo::gui::wx::CheckBox* m_globalColourOnAll = nullptr;
    ulvo::gui::wx::TextEdit* m_minimum = nullptr;
    ulvo::gui::wx::CheckBox* m_minimumAuto = nullptr;
    ulvo::gui::wx::TextEdit* m_maximum = nullptr;
    ulvo::gui::wx::CheckBox* m_maximumAuto = nullptr;
    ulvo::gui::wx::Button* m_rangeMenu = nullptr;
    ulvo::gui::wx::TextEdit* m_alarmMinimum = nullptr;
    ulvo::gui::wx::CheckBox* m_alarmMinimumEnabled = nullptr;
    ulvo::gui::wx::TextEdit* m_alarmMaximum = nullptr;
    ulvo::gui::wx::CheckBox* m_alarmMaximumEnabled = nullptr;
    ulvo::gui::wx::SpinBox* m_decimals = nullptr;
    ulvo::gui::wx::CheckBox* m_decimalsAuto = nullptr;
    UnitSelector* m_baseUnits = nullptr;
    UnitSelector* m_displayUnits = nullptr;
    bool m_displayUnitsUniform = true;
    bool m_closing = false;
    // To the project's channel model; ended early when the project goes.
    std::vector<ulvo::ScopedConnection> m_modelConnections;
};

// The one way to open the window: one channel focuses a window already open for it, several
// always get a new one; names are looked up in the main layer first, unknown ones skipped.
void openChannelProperties(wxWindow* parent, LogContext* context, const ulvo::String& name);
void openChannelProperties(wxWindow* parent, LogContext* context, const std::vector<ulvo::String>& names);
void openChannelProperties(wxWindow* parent, LogContext* context, const std::vector<LogChannelRef>& channels);

// Other names of the same function.
template<class Names>
void showChannelProperties(wxWindow* parent, LogContext* context, const Names& names)
{
    // The type of names picks the overload: a String opens one channel, a vector of strings goes
    // through the name lookup, and a vector of LogChannelRef passes channels directly. A braced
    // list does not compile here, because Names cannot be deduced from it.
    openChannelProperties(parent, context, names);
}
template<class Names>
void showChannelPropertiesDialog(wxWindow* parent, LogContext* context, const Names& names)
{
    openChannelProperties(parent, context, names);
}

} // namespace ryn
