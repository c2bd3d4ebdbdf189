/*
 * Pairs the controls with public handlers and accessors, so the dialog can be driven from code as
 * well as by the user. Set-up runs once, in the constructor, through the private build, layout,
 * load and connect steps in that order. The view and the calculation dialog are held by guarded
 * pointers that are tested before later use, while the controls are plain pointers to child
 * windows.
 */
#pragma once
// "Track View Configuration": one track view's title, its track commands, the split cursor, the
// line width and the colouring by a channel's bands. Every change goes to the view at once; the
// dialog keeps nothing of its own.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_string.h"

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class ColourPicker;
class SpinBoxDouble;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class CalculateBandsDialog;
class ChannelPicker;
class GaugeThresholdsPanel;
class TrackView;

// Create it with new: onClose ends in Destroy, which deletes the object.
class TrackViewConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    // The view must be alive throughout construction, which reads it without a test.
    TrackViewConfigDialog(wxWindow* parent, TrackView& view);

    void onTitleChanged(const ulvo::String& text);
    void onShowSplitLayerCursor(bool on);
    void onEditTrack();
    void onLoadTrack();
    void onSaveTrack();
    void onExportKml();
    // Takes no value because it reads both line width controls.
    void onLineWidthChanged();
    void onTicksAtBandValues(bool on);
    void onShowLegend(bool on);
    void onColourChannelChanged();
    // Reads the grid and all three pickers, so a caller sets those before calling it.
    void onBandsEdited();
    void onCalculateBands();
    // Does nothing until onCalculateBands has created the calculation dialog.
    void onApplyBandCalculation();
    void onOk();

    // The accessors dereference without a test, which holds because the constructor creates every
    // control.
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    ulvo::gui::wx::Button& editButton() { return *m_edit; }
    ulvo::gui::wx::Button& loadButton() { return *m_load; }
    ulvo::gui::wx::Button& saveButton() { return *m_save; }
    ulvo::gui::wx::Button& exportKmlButton() { return *m_exportKml; }
    ulvo::gui::wx::CheckBox& splitCursorBox() { return *m_splitCursor; }
    ulvo::gui::wx::CheckBox& lineWidthOverrideBox() { return *m_lineWidthOverride; }
    ulvo::gui::wx::SpinBoxDouble& lineWidthSpin() { return *m_lineWidth; }
    ChannelPicker& colourChannelPicker() { return *m_colourChannel; }
    ulvo::gui::wx::Button& calculateBandsButton() { return *m_calculateBands; }
    GaugeThresholdsPanel& bandGrid() { return *m_bands; }
    ulvo::gui::wx::ColourPicker& lowPicker() { return *m_low; }
    ulvo::gui::wx::ColourPicker& highPicker() { return *m_high; }
    ulvo::gui::wx::ColourPicker& missingPicker() { return *m_missing; }
    ulvo::gui::wx::CheckBox& ticksBox() { return *m_ticks; }
    ulvo::gui::wx::CheckBox& legendBox() { return *m_legend; }
    // Null until "Calculate Bands..." is first pressed.
    CalculateBandsDialog* bandDialog() const { return m_bandDialog.get(); }

protected:
    void onClose(wxCloseEvent& event) override;

private:
    void buildControls();
    void layoutControls();
    void loadFromView();
    void connectControls();
    void onUpdateUI(wxUpdateUIEvent& event);
    void runFrameCommand(const char* name);
    void showChannelRangeInBandDialog();

    // The controls are children of the dialog, so wxWidgets deletes them with it and they must not
    // be deleted here.
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ulvo::gui::wx::Button* m_edit = nullptr;
    ulvo::gui::wx::Button* m_load = nullptr;
    ulvo::gui::wx::Button* m_save = nullptr;
    ulvo::gui::wx::Button* m_exportKml = nullptr;
    ulvo::gui::wx::CheckBox* m_splitCursor = nullptr;
    ulvo::gui::wx::CheckBox* m_lineWidthOverride = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_lineWidth = nullptr;
    ChannelPicker* m_colourChannel = nullptr;
    ulvo::gui::wx::Button* m_calculateBands = nullptr;
    GaugeThresholdsPanel* m_bands = nullptr;
    ulvo::gui::wx::ColourPicker* m_low = nullptr;
    ulvo::gui::wx::ColourPicker* m_high = nullptr;
    ulvo::gui::wx::ColourPicker* m_missing = nullptr;
    ulvo::gui::wx::CheckBox* m_ticks = nullptr;
    ulvo::gui::wx::CheckBox* m_legend = nullptr;
    ulvo::gui::wx::Button* m_ok = nullptr;
    // Not owned; the handlers turn into no-ops when it is null.
    ulvo::GuardedPtr<TrackView> m_view;
    // Created on demand as a child of this dialog and destroyed explicitly in onClose.
    ulvo::GuardedPtr<CalculateBandsDialog> m_bandDialog;
};

} // namespace ryn
