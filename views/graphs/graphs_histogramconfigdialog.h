/*
 * Declares the dialog and its pages, which hold no settings of their own: the panel owns the data,
 * and a page only shows it and passes edits on. The dialog creates the pages and reloads them
 * together through refreshAll(). The accessors hand out the live controls, so changing one of them
 * acts on the page itself.
 */
#pragma once
// "Histogram Configuration": the modeless dialog that edits one histogram live, with the pages
// "Histogram" (channel, scaling, y axis, bins), "Colours", "Selection" and "Conditions".
#include "graphs_datarangepage.h"
#include "views_channelconditionpairui.h"
#include "views_channelscalingui.h"

#include "tools_viewconfigdialog.h"

#include "ulvo_gui_wx_panel.h"

class wxRadioButton;

namespace ulvo::gui::wx
{
class CheckBox;
class ColourPicker;
class SpinBox;
class SpinBoxDouble;
} // namespace ulvo::gui::wx

namespace ryn
{

// Forward declarations are enough for what is used here by pointer, by reference or as a template
// argument. The scaling and conditions helpers are value members and need their full headers.
class ChannelPicker;
class HistogramBinConfig;
class HistogramConfigDialog;
class HistogramPanel;
class HistogramView;

using HistogramConfigPanel = ConfigPage<HistogramPanel>;

// The Y spins can be edited only while automatic scaling is off, and only the selected one of bin
// count and manual bins is enabled.
class HistogramConfigPlot : public HistogramConfigPanel
{
public:
    HistogramConfigPlot(wxWindow* parent, HistogramConfigDialog& dialog);
    // Overwrites the controls with the panel's values; the Y, bin count and bin table handlers
    // send nothing meanwhile.
    void reload() override;
    // Opens the generator; its edges replace the table's.
    void generateBins();

    ChannelPicker& channelPicker() { return *m_channel; }
    ChannelScalingUI& scaling() { return m_scaling; }
    ulvo::gui::wx::CheckBox& yAutomaticBox() { return *m_yAuto; }
    ulvo::gui::wx::SpinBoxDouble& yMinimumSpin() { return *m_yMin; }
    ulvo::gui::wx::SpinBoxDouble& yMaximumSpin() { return *m_yMax; }
    wxRadioButton& binCountRadio() { return *m_countRadio; }
    wxRadioButton& manualBinsRadio() { return *m_manualRadio; }
    ulvo::gui::wx::SpinBox& binCountSpin() { return *m_count; }
    HistogramBinConfig& binTable() { return *m_bins; }
    // Call after changing a radio button from code, which sends no event of its own.
    void onRadio();

private:
    void updateEnabling();
    void sendYRange();

    // The window pointers are not owned: wxWidgets destroys the controls with the page. They are
    // set in the constructor and stay the same afterwards.
    ChannelPicker* m_channel = nullptr;
    ChannelScalingUI m_scaling;
    ulvo::gui::wx::CheckBox* m_yAuto = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_yMin = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_yMax = nullptr;
    wxRadioButton* m_countRadio = nullptr;
    wxRadioButton* m_manualRadio = nullptr;
    ulvo::gui::wx::SpinBox* m_count = nullptr;
    HistogramBinConfig* m_bins = nullptr;
    // True only while reload() runs.
    bool m_loading = false;
};

// Has no loading flag, unlike the plot and conditions pages.
class HistogramConfigColours : public HistogramConfigPanel
{
public:
    HistogramConfigColours(wxWindow* parent, HistogramConfigDialog& dialog);
    void reload() override;
    ulvo::gui::wx::ColourPicker& fillPicker() { return *m_fill; }
    ulvo::gui::wx::ColourPicker& outlinePicker() { return *m_outline; }

private:
    ulvo::gui::wx::ColourPicker* m_fill = nullptr;
    ulvo::gui::wx::ColourPicker* m_outline = nullptr;
};

using HistogramConfigSelection = DataRangePage<HistogramPanel>;

class HistogramConfigConditions : public HistogramConfigPanel
{
public:
    HistogramConfigConditions(wxWindow* parent, HistogramConfigDialog& dialog);
    void reload() override;
    // Does nothing while reload() is filling the controls.
    void apply();

private:
    ChannelConditionPairUI m_conditions;
    bool m_loading = false;
};

class HistogramConfigDialog : public PanelConfigDialog<HistogramView, HistogramPanel>
{
public:
    explicit HistogramConfigDialog(HistogramView& view);
    void refreshAll();

    HistogramConfigPlot& plotPage() { return *m_plot; }
    HistogramConfigColours& coloursPage() { return *m_colours; }
    HistogramConfigSelection& selectionPage() { return *m_selection; }
    HistogramConfigConditions& conditionsPage() { return *m_conditions; }

private:
    // Owned by the tab control and null until the constructor body has created them.
    HistogramConfigPlot* m_plot = nullptr;
    HistogramConfigColours* m_colours = nullptr;
    HistogramConfigSelection* m_selection = nullptr;
    HistogramConfigConditions* m_conditions = nullptr;
};

} // namespace ryn
