#include "workspace_workpage.h"

#include "dock_dockedwindow.h"

WorkPage::WorkPage(wxWindow* parent) : MainDockPanelPlaced(parent)
{
    layoutChanged().connect([this] { pageChanged(); });
}

WorkPage::~WorkPage() = default;

bool WorkPage::isEmpty()
{
    DockComponentList list;
    children(list);
    return list.empty();
}
