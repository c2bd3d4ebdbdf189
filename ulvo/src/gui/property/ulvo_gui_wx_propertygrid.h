#pragma once
// The two-column tree grid that edits a property model (labels, then values; categories expand),
// its cell renderer that shows values away from their default in bold, and the panel that puts
// the grid above a description pane of the current property.
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_treegrid.h"

#include <map>

class wxRichTextCtrl;

namespace ulvo
{
class Archive;
class Property;
} // namespace ulvo

namespace ulvo::gui::wx
{

class RichTextEdit;
class Splitter;

class PropertyGridCellRenderer : public BasicGridCellRenderer
{
public:
    // The property shown in a cell of the grid; null when the grid shows no property model.
    static Property* propertyAtCell(AbstractGrid& grid, int row, int column);

    void draw(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override;
    void drawDefault(GridCellRenderInfo& info) override;
    // In the font the cell is drawn in: bold for a value away from its default.
    int bestWidth(GridCellRenderInfo& info) override;

private:
    void drawCheckBox(GridCellRenderInfo& info, const Property& property);
};

class PropertyGrid : public AbstractTreeGrid
{
public:
    PropertyGrid(wxWindow* parent, int style);
    ~PropertyGrid() override;

    void SetFocusFromKbd() override;
    // The first row becomes the current one when no row is.
    void selectFirstRowIfNone();
    // Wide enough for the label column and every value of the model shown now, whole: for a
    // window that takes its width from the grid.
    void setMinWidthShowingValues();
    String cellToolTip(int row, int column) const override;
    wxWindow* editCell(int row, int column, bool focus) override;
    void drawIndentBackground(GridCellRenderInfo& info, const wxRect& area, const wxRect& button) override;

protected:
    void onKeyDown(wxKeyEvent& event) override;
    // A press on a check box's value opens its editor and toggles it, as a click on a box does.
    void onCellMouseDown(GridCellEvent& event) override;
    void onViewportNavigationKey(wxNavigationKeyEvent& event) override;
    void closeEditorWindow(wxWindow** editor, CloseEditorAction action) override;

private:
    static int filterEditingKeys(void* context, wxEvent& event);
    void moveAndEdit(int direction);
    void installKeyFilter();
    void removeKeyFilter();
    bool editorHasFocus() const;
    void closeAndFocus();

    // Closes the editor after Return has reached it.
    Signal0 m_update;
};

class PropertyGridPanel : public Panel
{
public:
    PropertyGridPanel(wxWindow* parent, int style);

    void SetFocusFromKbd() override;
    // Detaches the model and empties the description.
    void clear();
    // Gives the categories of the current model the expanded states remembered by label.
    void restoreExpansion();
    // The height of the description pane, as "sash".
    void serialize(Archive& archive);

    PropertyGrid* grid() const { return m_grid; }
    RichTextEdit* descriptionPane() const { return m_description; }
    Splitter* splitter() const { return m_splitter; }

private:
    void updateDescription();
    void rememberExpansion(const ModelIndex& index, bool expanded);

    Splitter* m_splitter;
    PropertyGrid* m_grid;
    RichTextEdit* m_description;
    std::map<String, bool> m_expanded;
};

} // namespace ulvo::gui::wx
