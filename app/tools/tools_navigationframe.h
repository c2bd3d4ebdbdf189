#pragma once
// The short-lived switcher of Ctrl-Tab: the tool windows and the pages' windows by most recent
// focus, with a preview of the selected page entry. While Ctrl is held each Tab steps; releasing
// Ctrl switches to the selection and closes; Escape, a click outside, another application or the
// focus leaving close it without a change.
#include "tools_navigationmodel.h"

#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_gridcellrenderer.h"

#include <memory>

class MainDockPanelDocking;
class MainDocumentPanel;
class wxStaticBitmap;

namespace ulvo::gui::wx
{
class ModelGrid;
}

class NavigationFrame : public ulvo::gui::wx::Frame
{
public:
    // The panels may be null for an empty workspace.
    NavigationFrame(wxWindow* parent, wxWindow* focused, MainDocumentPanel* document,
                    MainDockPanelDocking* dockPanel);
    ~NavigationFrame() override;

    void step(int direction);
    void switchList();
    void activateSelection();
    bool toolListHasFocus() const;
    void updatePreview();
    void drawCell(ulvo::gui::wx::GridCellRenderInfo& info);

    ulvo::gui::wx::ModelGrid* toolGrid() const { return m_toolGrid; }
    ulvo::gui::wx::ModelGrid* pageGrid() const { return m_pageGrid; }
    NavigationModel* pageModel() const { return m_pageModel.get(); }
    NavigationToolModel& toolModel() { return m_toolModel; }
    wxStaticBitmap* previewBitmap() const { return m_preview; }

    // The main frame's Next View and Prev View: opens one over the focused window and steps once.
    static NavigationFrame* show(wxWindow* parent, MainDocumentPanel* document,
                                 MainDockPanelDocking* dockPanel, int direction);

private:
    class Renderer;

    static int filterEvent(void* context, wxEvent& event);
    int filter(wxEvent& event);
    void closeFrame();
    void focusList(bool tools);
    void onPageSelectionChanged();
    void selectPageCell(int row, int column);
    void selectToolRow(int row);
    void buildLayout(MainDocumentPanel* document);
    ulvo::gui::wx::ModelGrid* makeGrid(ulvo::Model* model);

    NavigationToolModel m_toolModel;
    std::unique_ptr<NavigationModel> m_pageModel;
    ulvo::gui::wx::ModelGrid* m_toolGrid = nullptr;
    ulvo::gui::wx::ModelGrid* m_pageGrid = nullptr;
    wxStaticBitmap* m_preview = nullptr;
    ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> m_renderer;
    bool m_previewDirty = true;
    bool m_closing = false;
    bool m_focusConnected = false;
    bool m_inTools = false;
    int m_lastRow = 0;
    int m_stickyRow = 0;
};
