/*
 * Declares the panel that moves a LogChannelInfo into and out of its controls, and the dialog
 * around it. The panel creates all its controls in the constructor, so its accessors can be used
 * as soon as it exists. Owners call load, listen to changed and call store when they want the
 * result; the dialog adds no data path of its own and exposes the panel for this.
 */
#pragma once
// The settings of an adjustment channel: its base channel, an offset, a declick and a filter. The
// panel is also the "Adjustment Channel" page of the channel properties; the dialog wraps it for
// new adjustment channels.
#include "log_channelenums.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

namespace ulvocom
{
class VarEdit;
}

namespace ulvo::gui::wx
{
class Button;
class DoubleEdit;
class Label;
class TextEdit;
class UIntEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelPicker;
class LogChannelInfo;
class LogContext;

class AdjustmentChannelConfigPanel : public ulvo::gui::wx::Panel
{
public:
    AdjustmentChannelConfigPanel(wxWindow* parent, LogContext* context);

    void load(const LogChannelInfo& definition);
    // Reads the controls and changes none of them, so it may be called repeatedly, for instance on
    // each changed.
    void store(LogChannelInfo& definition) const;
    void updateEnabling();
    // Puts the negated value of the base channel at the cursor into the offset.
    void zeroBase();

    // Carries no data; a listener calls store to get the current settings.
    ulvo::Signal0 changed;

    ulvo::gui::wx::TextEdit& nameEdit() { return *m_name; }
    ChannelPicker& basePicker() { return *m_base; }
    ulvocom::VarEdit& offsetEdit() { return *m_offset; }
    ulvo::gui::wx::Button& zeroBaseButton() { return *m_zeroBase; }
    ulvo::gui::wx::EnumComboBox<LogChannelDeclickType>& declickBox() { return *m_declick; }
    ulvo::gui::wx::EnumComboBox<LogChannelFilterType>& filterBox() { return *m_filter; }
    ulvocom::VarEdit& thresholdEdit() { return *m_threshold; }
    ulvo::gui::wx::UIntEdit& maxWidthEdit() { return *m_maxWidth; }
    ulvo::gui::wx::UIntEdit& tapsEdit() { return *m_taps; }
    ulvo::gui::wx::DoubleEdit& frequency1Edit() { return *m_frequency1; }
    ulvo::gui::wx::DoubleEdit& frequency2Edit() { return *m_frequency2; }

private:
    // These three run once, in this order, from the constructor.
    void buildControls();
    void layoutControls();
    void connectControls();

    // Used by zeroBase at the time of the click and not deleted by the panel, so it has to outlive
    // it.
    LogContext* m_context;
    // The controls are child windows, which wxWidgets destroys with the panel; none is deleted
    // here.
    ulvo::gui::wx::TextEdit* m_name = nullptr;
    ChannelPicker* m_base = nullptr;
    ulvocom::VarEdit* m_offset = nullptr;
    ulvo::gui::wx::Button* m_zeroBase = nullptr;
    ulvo::gui::wx::EnumComboBox<LogChannelDeclickType>* m_declick = nullptr;
    ulvo::gui::wx::EnumComboBox<LogChannelFilterType>* m_filter = nullptr;
    ulvocom::VarEdit* m_threshold = nullptr;
    ulvo::gui::wx::UIntEdit* m_maxWidth = nullptr;
    ulvo::gui::wx::UIntEdit* m_taps = nullptr;
    ulvo::gui::wx::DoubleEdit* m_frequency1 = nullptr;
    ulvo::gui::wx::DoubleEdit* m_frequency2 = nullptr;
    // These labels are kept because updateEnabling greys them along with their edits. The labels
    // of rows that are always enabled are not stored.
    ulvo::gui::wx::Label* m_thresholdLabel = nullptr;
    ulvo::gui::wx::Label* m_maxWidthLabel = nullptr;
    ulvo::gui::wx::Label* m_frequency1Label = nullptr;
    ulvo::gui::wx::Label* m_frequency2Label = nullptr;
    ulvo::gui::wx::Label* m_tapsLabel = nullptr;
};

class AdjustmentChannelConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    AdjustmentChannelConfigDialog(wxWindow* parent, const ulvo::String& title, LogContext* context);

    AdjustmentChannelConfigPanel& panel() { return *m_panel; }

private:
    AdjustmentChannelConfigPanel* m_panel;
};

} // namespace ryn
