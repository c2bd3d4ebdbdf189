/*
 * Declares the settings pages of the XY plot dialog and the dialog that ties them together. Each
 * page derives from one base bound to XYPlotPanel and overrides reload(), the hook for bringing
 * its controls back in line with the plot. Pages and dialog keep plain pointers that start out
 * null and hand them out as references, so an accessor may be used only once the control or page
 * behind it exists.
 */
#pragma once
// "XY Plot Configuration": the modeless dialog that edits one XY plot live. Every control writes
// into the plot panel at once; the view reloads the dialog after every change, which the pages
// survive because a control set to the value it holds says nothing. "&Ok" and the close box only
// hide it.
#include "views_channelconditionpairui.h"
#include "views_channelscalingui.h"

#include "tools_reloadguard.h"
#include "tools_viewconfigdialog.h"

#include "ulvo_gui_wx_panel.h"

#include <array>

namespace ulvo::gui::wx
{
// Forward declarations are enough for these controls because the pages hold pointers and return
// references. The condition and scaling helpers are members by value, so their full headers have
// to be included above.
class CheckBox;
class ColourPicker;
class GradientPicker;
class PageContainer;
class SpinBoxDouble;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelPicker;
class DataRangeEditor;
class XYPlotConfigBackround;
class XYPlotConfigDialog;
class XYPlotPanel;
class XYPlotView;

using XYPlotConfigPanel = ConfigPage<XYPlotPanel>;

// Covers what is plotted and how it is coloured: the three channels, the colour mode with one
// panel per mode, the scaling of each axis and the regression line.
class XYPlotConfigChannels : public XYPlotConfigPanel
{
public:
    XYPlotConfigChannels(wxWindow* parent, XYPlotConfigDialog& dialog);
    void reload() override;
    void onModeChanged(int mode);
    void showModePage(int mode);

    ChannelPicker& xPicker() { return *m_xPicker; }
    ChannelPicker& yPicker() { return *m_yPicker; }
    ChannelPicker& zPicker() { return *m_zPicker; }
    ulvo::gui::wx::DataBoundComboBox<int>& modeCombo() { return *m_mode; }
    ulvo::gui::wx::PageContainer& modePages() { return *m_pages; }
    // The index is not checked: mode must be 0 to 3, the same span that XYPlotPanel::colourMode()
    // returns.
    wxWindow* modePanel(int mode) { return m_modePanels[mode]; }
    ulvo::gui::wx::ColourPicker& solidPicker() { return *m_solidPicker; }
    ulvo::gui::wx::GradientPicker& valueGradient() { return *m_valueGradient; }
    ulvo::gui::wx::GradientPicker& pointsGradient() { return *m_pointsGradient; }
    ulvo::gui::wx::GradientPicker& fillGradient() { return *m_fillGradient; }
    ulvo::gui::wx::SpinBoxDouble& pointsRadius() { return *m_pointsRadius; }
    ulvo::gui::wx::SpinBoxDouble& fillRadius() { return *m_fillRadius; }
    // Takes an axis index from 0 to 2, unchecked. The reference points into this page and is valid
    // only as long as the page lives.
    ChannelScalingUI& scaling(int axis) { return m_scaling[axis]; }
    ulvo::gui::wx::CheckBox& regressionBox() { return *m_regression; }
    ulvo::gui::wx::ColourPicker& regressionPicker() { return *m_regressionPicker; }

private:
    void createControls();
    void layOut();
    void connectControls();

    // In wxWidgets a parent window destroys its children, so pointers to child controls are not
    // deleted by the page.
    ChannelPicker* m_xPicker = nullptr;
    ChannelPicker* m_yPicker = nullptr;
    ulvo::gui::wx::DataBoundComboBox<int>* m_mode = nullptr;
    ulvo::gui::wx::PageContainer* m_pages = nullptr;
    // The empty braces set all four entries to null until the panels are made.
    std::array<ulvo::gui::wx::Panel*, 4> m_modePanels{};
    ulvo::gui::wx::ColourPicker* m_solidPicker = nullptr;
    ulvo::gui::wx::GradientPicker* m_pointsGradient = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_pointsRadius = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_fillRadius = nullptr;
    ulvo::gui::wx::GradientPicker* m_fillGradient = nullptr;
    ulvo::gui::wx::GradientPicker* m_valueGradient = nullptr;
    ChannelPicker* m_zPicker = nullptr;
    std::array<ChannelScalingUI, 3> m_scaling;
    ulvo::gui::wx::CheckBox* m_regression = nullptr;
    ulvo::gui::wx::ColourPicker* m_regressionPicker = nullptr;
};

class XYPlotConfigSelection : public XYPlotConfigPanel
{
public:
    XYPlotConfigSelection(wxWindow* parent, XYPlotConfigDialog& dialog);
    void reload() override;
    void updateEnabling();

    DataRangeEditor& rangeEditor() { return *m_range; }
    ulvo::gui::wx::CheckBox& layersBox() { return *m_layers; }

private:
    DataRangeEditor* m_range = nullptr;
    ulvo::gui::wx::CheckBox* m_layers = nullptr;
};

class XYPlotConfigConditions : public XYPlotConfigPanel
{
public:
    XYPlotConfigConditions(wxWindow* parent, XYPlotConfigDialog& dialog);
    void reload() override;
    void applyConditions();

    // Reaches through the condition helper, which owns the two conditions' controls as a group;
    // the page has no combo pointer of its own.
    ulvo::gui::wx::DataBoundComboBox<int>& logicCombo() { return m_conditions.logicCombo(); }

private:
    ChannelConditionPairUI m_conditions;
};

class XYPlotConfigStyle : public XYPlotConfigPanel
{
public:
    XYPlotConfigStyle(wxWindow* parent, XYPlotConfigDialog& dialog);
    void reload() override;
    void updateEnabling();

    ulvo::gui::wx::DataBoundComboBox<int>& shapeCombo() { return *m_shape; }
    ulvo::gui::wx::SpinBoxDouble& sizeSpin() { return *m_size; }
    ulvo::gui::wx::CheckBox& filledBox() { return *m_filled; }
    ulvo::gui::wx::CheckBox& showCursorBox() { return *m_showCursor; }
    ulvo::gui::wx::CheckBox& xorBox() { return *m_xor; }
    ulvo::gui::wx::ColourPicker& cursorPicker() { return *m_cursorColour; }

private:
    ulvo::gui::wx::DataBoundComboBox<int>* m_shape = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_size = nullptr;
    ulvo::gui::wx::CheckBox* m_filled = nullptr;
    ulvo::gui::wx::CheckBox* m_showCursor = nullptr;
    ulvo::gui::wx::CheckBox* m_xor = nullptr;
    ulvo::gui::wx::ColourPicker* m_cursorColour = nullptr;
};

// The base class is given both the view and the panel type, so the dialog is built from a view
// while its pages work on the plot panel.
class XYPlotConfigDialog : public PanelConfigDialog<XYPlotView, XYPlotPanel>
{
public:
    explicit XYPlotConfigDialog(XYPlotView& view);

    // Every page in tab order, then the title; a reload started during one is dropped.
    void updateFromView();

    XYPlotConfigChannels& channelsPage() { return *m_channels; }
    XYPlotConfigSelection& selectionPage() { return *m_selection; }
    XYPlotConfigConditions& conditionsPage() { return *m_conditions; }
    XYPlotConfigStyle& stylePage() { return *m_style; }
    XYPlotConfigBackround& backgroundPage() { return *m_background; }

private:
    XYPlotConfigChannels* m_channels = nullptr;
    XYPlotConfigConditions* m_conditions = nullptr;
    XYPlotConfigSelection* m_selection = nullptr;
    XYPlotConfigStyle* m_style = nullptr;
    XYPlotConfigBackround* m_background = nullptr;
    // Kept as a member rather than a local, so a nested updateFromView() meets the state left by
    // the outer call.
    ReloadGuard m_reload;
};

} // namespace ryn
