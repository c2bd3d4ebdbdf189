#pragma once
// The project explorer's tree: the project's log files and their laps in two columns, "Lap" and
// "Time", each lap with the icon of the layers that show it. New logs open expanded, the rows'
// expansion is kept in their items, Enter toggles the first selected lap's layer and a double
// click on a lap runs its own action.
#include "project_model.h"

#include "ulvo_flattreemodelsortpolicy.h"
#include "ulvo_gui_wx_gridkbdfind.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_modelproxysubtree.h"

namespace ulvo::gui::wx
{
class BitmapGridCellRenderer;
class HeaderViewGridAdapter;
} // namespace ulvo::gui::wx

class ProjectExplorer;

class ProjectTreeGrid : public ulvo::gui::wx::AbstractTreeGrid
{
public:
    // The owner may be null while the explorer is not built on it.
    ProjectTreeGrid(wxWindow* parent, ProjectExplorer* owner);
    ~ProjectTreeGrid() override;

    void setProjectModel(ProjectModel* model);
    ProjectModel* projectModel() const { return m_model.get(); }
    // The item of a row index of the grid's own model, or null.
    AbstractProjectItem* itemAtGridIndex(const ulvo::ModelIndex& index) const;
    // The items of the selected rows, in selection order.
    std::vector<ProjectItemPtr> selectedItems();
    // Expands or collapses every row as its item's flag says, below expanded rows only.
    void restoreExpansion();
    // The row height and icon box at the window's resolution.
    static int iconBoxSize(wxWindow* window);

    void onExpandedChanged(const ulvo::ModelIndex& treeIndex, bool expanded) override;

private:
    void onKey(wxKeyEvent& event);
    void onItemDoubleClicked(const ulvo::ModelIndex& index);
    void expandNewTopRows(const ulvo::ModelIndex& parent, int first, int last);
    void restoreExpansionBelow(const ulvo::ModelIndex& parent);
    void drawIcon(ulvo::gui::wx::GridCellRenderInfo& info, wxBitmap& picture);

    ProjectExplorer* m_owner;
    ulvo::GuardedPtr<ProjectModel> m_model;
    ulvo::ModelProxySort m_sort;
    ulvo::ModelProxySubTree m_subTree;
    ulvo::gui::wx::GridKbdFindController m_find;
    ulvo::FlatTreeModelSortPolicy m_sortPolicy{2};
    ulvo::RCPtr<ulvo::gui::wx::BitmapGridCellRenderer> m_renderer;
    ulvo::gui::wx::HeaderViewGridAdapter* m_header = nullptr;
};
