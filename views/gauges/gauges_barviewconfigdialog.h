/*
 * Declares a dialog with two tab pages, all tied to a single gauge for their whole life. The
 * controls are raw pointers because the wxWidgets window tree owns them, while the colour page's
 * property model is reference counted. A reload enters at the dialog, passes its guard and goes on
 * to the General page. The accessors hand out the live controls themselves, so a change made
 * through one acts on what the user sees.
 */
#pragma once
// The modeless, live window that sets up one bar gauge: a "General" page of controls that write
// into the gauge at once and a "Colours" page whose grid edits the gauge's own colours. The
// dialog reloads whenever the gauge reports a change; "&Ok" only hides it.
#include "tools_reloadguard.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_propertymodel.h"
#include "ulvo_refcount.h"

#include <memory>

namespace ulvo::gui::wx
{
// The header uses these types by pointer and reference only, so declaring them is enough and users
// of the dialog need not include the widget headers.
class CheckBox;
class DoubleEdit;
class FontSelector;
class PropertyGrid;
class SpinBoxDouble;
class TabControl;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class BarGauge;
class ChannelPicker;

// Keeps no copy of the settings: a change reaches the gauge at once, so there is nothing to apply
// later and nothing to roll back when the window is hidden.
class BarViewConfigGeneral : public ulvo::gui::wx::Panel
{
public:
    // The gauge outlives the page: it destroys an open dialog first.
    BarViewConfigGeneral(wxWindow* parent, BarGauge& gauge);

    // Call the dialog's method of the same name for a live update, because this one has no guard
    // of its own against being entered again.
    void updateFromGauge();
    // Works from the tick boxes and not from the gauge, so the boxes must hold their new state
    // first.
    void updateEnabled();

    // The accessors that return references rely on createControls having run, which the
    // constructor sees to.
    ChannelPicker& channelPicker() { return *m_channel; }
    ulvo::gui::wx::CheckBox& verticalBox() { return *m_vertical; }
    ulvo::gui::wx::CheckBox& showValueBox() { return *m_showValue; }
    ulvo::gui::wx::CheckBox& showLabelsBox() { return *m_showLabels; }
    ulvo::gui::wx::CheckBox& showTicksBox() { return *m_showTicks; }
    ulvo::gui::wx::CheckBox& showBgTicksBox() { return *m_showBgTicks; }
    ulvo::gui::wx::CheckBox& showBorderBox() { return *m_showBorder; }
    // Null for a stand-alone gauge.
    ulvo::gui::wx::CheckBox* showBackgroundBox() { return m_showBackground; }
    ulvo::gui::wx::CheckBox& paddingBox() { return *m_padding; }
    ulvo::gui::wx::CheckBox& splitOverlayBox() { return *m_splitOverlay; }
    ulvo::gui::wx::CheckBox& showOverlayValueBox() { return *m_showOverlayValue; }
    ulvo::gui::wx::FontSelector& fontSelector() { return *m_font; }
    ulvo::gui::wx::CheckBox& fixedSizeBox() { return *m_fixedSize; }
    ulvo::gui::wx::SpinBoxDouble& fontSizeSpin() { return *m_fontSize; }
    ulvo::gui::wx::SpinBoxDouble& fontStretchSpin() { return *m_fontStretch; }
    ulvo::gui::wx::DoubleEdit& minimumEdit() { return *m_minimum; }
    ulvo::gui::wx::CheckBox& enableMinimumBox() { return *m_enableMinimum; }
    ulvo::gui::wx::DoubleEdit& maximumEdit() { return *m_maximum; }
    ulvo::gui::wx::CheckBox& enableMaximumBox() { return *m_enableMaximum; }

private:
    void createControls();
    void layOut();
    void connectControls();
    void connectBox(ulvo::gui::wx::CheckBox* box, void (BarGauge::*setter)(bool));

    // A reference cannot be bound again, so a page serves the same gauge until it is destroyed.
    BarGauge& m_gauge;
    // These controls are child windows of the page. wxWidgets destroys them with it, so the page
    // must not delete them.
    ChannelPicker* m_channel = nullptr;
    ulvo::gui::wx::CheckBox* m_vertical = nullptr;
    ulvo::gui::wx::CheckBox* m_showValue = nullptr;
    ulvo::gui::wx::CheckBox* m_showLabels = nullptr;
    ulvo::gui::wx::CheckBox* m_showTicks = nullptr;
    ulvo::gui::wx::CheckBox* m_showBgTicks = nullptr;
    ulvo::gui::wx::CheckBox* m_showBorder = nullptr;
    ulvo::gui::wx::CheckBox* m_showBackground = nullptr;
    ulvo::gui::wx::CheckBox* m_padding = nullptr;
    ulvo::gui::wx::CheckBox* m_splitOverlay = nullptr;
    ulvo::gui::wx::CheckBox* m_showOverlayValue = nullptr;
    ulvo::gui::wx::FontSelector* m_font = nullptr;
    ulvo::gui::wx::CheckBox* m_fixedSize = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_fontSize = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_fontStretch = nullptr;
    ulvo::gui::wx::DoubleEdit* m_minimum = nullptr;
    ulvo::gui::wx::CheckBox* m_enableMinimum = nullptr;
    ulvo::gui::wx::DoubleEdit* m_maximum = nullptr;
    ulvo::gui::wx::CheckBox* m_enableMaximum = nullptr;
};

class BarViewConfigColours : public ulvo::gui::wx::Panel
{
public:
    BarViewConfigColours(wxWindow* parent, BarGauge& gauge);

    ulvo::PropertyModel& model() { return *m_model; }
    ulvo::gui::wx::PropertyGrid& grid() { return *m_grid; }

private:
    // The page's own hold on the model, whose plain pointer the grid receives both as its rows and
    // as its editor factory.
    ulvo::RCPtr<ulvo::PropertyModel> m_model;
    ulvo::gui::wx::PropertyGrid* m_grid = nullptr;
};

class BarViewConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    BarViewConfigDialog(wxWindow* parent, BarGauge& gauge);

    // Nothing while a reload runs.
    void updateFromGauge();

    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    ulvo::gui::wx::TabControl& tabs() { return *m_tabs; }
    BarViewConfigGeneral& generalPage() { return *m_general; }
    BarViewConfigColours& coloursPage() { return *m_colours; }

private:
    BarGauge& m_gauge;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ulvo::gui::wx::TabControl* m_tabs = nullptr;
    BarViewConfigGeneral* m_general = nullptr;
    BarViewConfigColours* m_colours = nullptr;
    // Kept as a plain window, since the dialog does nothing with the button but place it.
    wxWindow* m_ok = nullptr;
    ReloadGuard m_reload;
};

} // namespace ryn
