#pragma once
// The modal "Log Channel Selection" dialog: the project's channel names in a sortable grid with
// their kind icons, type-to-find, one or several choices, and the properties of the chosen ones.
#include "ulvo_guarded.h"
#include "views_channelnamesort.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_modelproxycolumns.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_string.h"

#include <memory>
#include <vector>

namespace ulvo
{
class SettingsProperty;
}

namespace ulvo::gui::wx
{
class Button;
class GridKbdFindController;
class ModelGridAuto;
} // namespace ulvo::gui::wx

namespace ryn
{

class LogContext;

// Channel names with the kind icon in front of column 0.
class LogChannelSelectionCellRenderer
    : public ulvo::gui::wx::TemplateGridCellRenderer<ulvo::gui::wx::BasicGridCellRenderPolicy>
{
public:
    explicit LogChannelSelectionCellRenderer(LogContext* context) : m_context(context) {}

    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override;
    wxSize bestSize(ulvo::gui::wx::GridCellRenderInfo& info) override;
    int rowHeight(ulvo::gui::wx::AbstractGrid& grid) override;

private:
    int kindOf(ulvo::gui::wx::GridCellRenderInfo& info) const;

    LogContext* m_context;
};

class ChannelSelectionDialog : public ulvo::gui::wx::Dialog
{
public:
    // Option bits.
    static constexpr int kNoneButton = 1;
    static constexpr int kMultipleChoice = 2;

    ChannelSelectionDialog(wxWindow* parent, LogContext* context, int options);
    ~ChannelSelectionDialog() override;

    // Selects and reveals the name's row; an unknown name clears the selection.
    void selectChannel(const ulvo::String& name);
    // The names of the selected rows, in the grid's selection order.
    void selectedChannels(std::vector<ulvo::String>& out);

    ulvo::gui::wx::ModelGridAuto& grid() { return *m_grid; }
    ulvo::gui::wx::Button& propertiesButton() { return *m_propertiesButton; }
    ulvo::gui::wx::Button* noneButton() { return m_noneButton; }
    wxButton& okButton() { return *m_okButton; }
    ulvo::ModelProxySort& sortProxy() { return m_sortProxy; }

    bool Show(bool show = true) override;

private:
    void buildGrid();
    void buildButtons();
    void layoutDialog();
    void placeDialog();
    void focusList();
    void onSelectionChanged();
    void onActivated(const ulvo::ModelIndex& index);
    void onNone();
    void onProperties();

    LogContext* m_context;
    int m_options;
    ulvo::ModelProxyColumns m_columns;
    ChannelNameSortPolicy m_sortPolicy;
    ulvo::ModelProxySort m_sortProxy;
    ulvo::gui::wx::ModelGridAuto* m_grid = nullptr;
    std::unique_ptr<ulvo::gui::wx::GridKbdFindController> m_find;
    ulvo::gui::wx::Button* m_propertiesButton = nullptr;
    ulvo::gui::wx::Button* m_noneButton = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_cancelButton = nullptr;
    std::shared_ptr<ulvo::SettingsProperty> m_geometry;
};

} // namespace ryn
