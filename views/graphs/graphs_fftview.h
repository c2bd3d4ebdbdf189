/*
 * Declares a dockable view that forwards its work to a single panel, and the dialog whose pages
 * edit that panel. The view creates the dialog on demand and tracks it through a guarded pointer,
 * while the dialog and its pages reach the settings through the panel. Data goes from control to
 * panel by signals and from panel to control by reload(), so the pages hold controls but no copy
 * of the settings.
 */
#pragma once
// The dockable FFT view: a thin view around one FFT panel, with archiving, properties, channel
// drops and renames, and its configuration dialog "FFT Configuration".
#include "graphs_datarangepage.h"
#include "tools_viewconfigdialog.h"
#include "views_channelscalingui.h"
#include "workspace_apppanel.h"

#include "log_channelname.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_panel.h"

namespace ulvo::gui::wx
{
// The widget types are used here only through pointers and references, so forward declarations are
// enough; the source file includes the real headers.
class CheckBox;
class ColourPicker;
class SpinBoxDouble;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelPicker;
class FFTViewConfigDialog;
class FFTViewPanel;

class FFTView : public AppPanel
{
public:
    explicit FFTView(wxWindow* parent);
    ~FFTView() override;

    void defineProperties(ulvo::PropertyModel& model) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    void configure() override;
    // Where the channel's whole label ends before the axis title.
    wxSize legibleSize() const override;
    void onSettingsChanged() override;

    FFTViewPanel& panel() { return *m_panel; }
    // Null until configure() has been called, so callers have to check it.
    FFTViewConfigDialog* configDialog() const { return m_dialog.get(); }

private:
    void reloadDialog();

    // Created in the constructor as a child window, so wx deletes it with the view and no code
    // here does. It is set for the whole life of the view, which is why panel() can return a
    // reference.
    FFTViewPanel* m_panel = nullptr;
    // Guarded because the dialog can go away before the view does; test it before each use.
    ulvo::GuardedPtr<FFTViewConfigDialog> m_dialog;
};

using FFTViewConfigPanel = ConfigPage<FFTViewPanel>;

class FFTViewConfigPlot : public FFTViewConfigPanel
{
public:
    FFTViewConfigPlot(wxWindow* parent, FFTViewConfigDialog& dialog);
    // Has to be called after the settings change from outside the page, since the controls do not
    // follow the panel by themselves.
    void reload() override;

    ChannelPicker& channelPicker() { return *m_channel; }
    ChannelScalingUI& xScaling() { return m_x; }
    ChannelScalingUI& yScaling() { return m_y; }
    ulvo::gui::wx::CheckBox& windowBox() { return *m_window; }
    ulvo::gui::wx::CheckBox& overlapBox() { return *m_overlap; }
    ulvo::gui::wx::SpinBoxDouble& smoothingSpin() { return *m_smoothing; }

private:
    ChannelPicker* m_channel = nullptr;
    // The two rows are members held by value, but the windows they create have the page as their
    // parent.
    ChannelScalingUI m_x;
    ChannelScalingUI m_y;
    ulvo::gui::wx::CheckBox* m_window = nullptr;
    ulvo::gui::wx::CheckBox* m_overlap = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_smoothing = nullptr;
};

class FFTViewConfigColours : public FFTViewConfigPanel
{
public:
    FFTViewConfigColours(wxWindow* parent, FFTViewConfigDialog& dialog);
    void reload() override;
    ulvo::gui::wx::ColourPicker& linePicker() { return *m_line; }

private:
    ulvo::gui::wx::ColourPicker* m_line = nullptr;
};

using FFTViewConfigSelection = DataRangePage<FFTViewPanel>;

class FFTViewConfigDialog : public PanelConfigDialog<FFTView, FFTViewPanel>
{
public:
    explicit FFTViewConfigDialog(FFTView& view);
    // Called by the view when the channel changes or is renamed; passes the reload on to all three
    // pages.
    void reload();

    FFTViewConfigPlot& plotPage() { return *m_plot; }
    FFTViewConfigColours& coloursPage() { return *m_colours; }
    FFTViewConfigSelection& selectionPage() { return *m_selection; }

private:
    // The pages are children of the tab control, which owns them; these pointers only give typed
    // access.
    FFTViewConfigPlot* m_plot = nullptr;
    FFTViewConfigColours* m_colours = nullptr;
    FFTViewConfigSelection* m_selection = nullptr;
};

} // namespace ryn
