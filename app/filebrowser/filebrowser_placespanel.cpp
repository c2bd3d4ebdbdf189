#include "filebrowser_placespanel.h"

#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_resourceicons.h"

FilePlaceItemTraits::FilePlaceItemTraits()
{
    Column& column = addColumn(L"Places");
    column.textFunction = [this](const FilePlaceItemPtr& item) { return getDisplayText(item, 0); };
    column.toolTipFunction = [](const FilePlaceItemPtr& item)
    { return item ? item->path.displayPath() : ulvo::String(); };
    column.showsIcon = true;
    column.bindValue(ulvo::RoleIcon, [](const FilePlaceItemPtr& item)
                     { return item ? ulvo::Variant(item->icon) : ulvo::Variant(); });
}

ulvo::String FilePlaceItemTraits::getDisplayText(const FilePlaceItemPtr& item, int) const
{
    if (!item)
        return {};
    return item->name.empty() ? item->path.addressBarName() : item->name;
}

ulvo::String FilePlacesModel::columnHeaderText(int, const ulvo::ModelIndex&) const
{
    return L"Places";
}

FilePlacesPanel::FilePlacesPanel(wxWindow* parent)
    : AbstractModelGrid(parent, nullptr, nullptr, wxVSCROLL | wxHSCROLL | wxBORDER_NONE)
{
    setModel(&m_places);
    setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<FilePlacesModel>(m_places, 16)));
    setSelectionUnit(1);
    setStretchColumn(-2);
    clicked.connect(this, [this](const ulvo::ModelIndex& index) { activate(index); });
    ulvo::gui::wx::AttachHeaderView(*this);
    auto* thread = new FilePlacesIconThread;
    m_iconThread = thread;
    thread->itemChanged.connect(this, [this](const FilePlaceItemPtr&) { m_places.notifyAllChanged(); });
    thread->start();
    setHotTracking(true);
}

FilePlacesPanel::~FilePlacesPanel()
{
    // The worker posts its own shutdown, which joins and deletes it; the panel does not wait.
    if (FilePlacesIconThread* thread = m_iconThread.get())
        thread->requestStop();
}

void FilePlacesPanel::addPlace(const FilePlaceItemPtr& item)
{
    if (!item)
        return;
    m_places.append(item);
    if (!item->icon.isEmpty())
        return;
    item->icon = ulvo::gui::wx::ThemedPngIcon(L"folder.png");
    if (FilePlacesIconThread* thread = m_iconThread.get())
        thread->request(item);
}

void FilePlacesPanel::activate(const ulvo::ModelIndex& index)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_places.count())
        return;
    const FilePlaceItemPtr item = m_places.element(index.row());
    if (!item)
        return;
    const ulvo::GuardedPtr<FilePlacesPanel> self(this);
    placeChosen(item->path);
    if (self)
        clearSelection();
}

void FilePlacesPanel::onCellClick(ulvo::gui::wx::GridCellEvent& event)
{
    const ulvo::GuardedPtr<FilePlacesPanel> self(this);
    AbstractModelGrid::onCellClick(event);
    if (self)
        clearSelection();
}

void FilePlacesPanel::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER)
    {
        AbstractModelGrid::onKeyDown(event);
        return;
    }
    if (!selection().isEmpty())
        activate(selection().first());
}
