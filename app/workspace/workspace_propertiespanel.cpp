/*
 * Keeps a property grid in step with the view that has the focus. A focus change passes
 * onFocusChanged(), which posts at most one pending update; runDeferredUpdate() then finds the
 * focused view, showView() has it describe itself into a new model, and setModel() puts that model
 * into the grid. The notifier registered by the constructor takes a shorter path and rebuilds the
 * view already shown.
 */
#include "workspace_propertiespanel.h"

#include "ulvo_archive.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_propertygrid.h"

#include <wx/app.h>
#include <wx/sizer.h>

namespace
{

// A plain function, so it has to find the panel by itself. Reports from views not shown are
// dropped, since such a view is described afresh when it gets the focus.
void rebuildShownProperties(AppPanel* view)
{
    PropertiesPanel* panel = PropertiesPanel::existing();
    if (panel && view && panel->shownView() == view)
        panel->showView(view);
}

} // namespace

PropertiesPanel::PropertiesPanel(wxWindow* parent) : AppPanel(parent)
{
    m_gridPanel = new ulvo::gui::wx::PropertyGridPanel(this, 0x200000);
    m_gridPanel->grid()->setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ulvo::gui::wx::PropertyGridCellRenderer));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_gridPanel, 1, wxEXPAND);
    SetSizer(sizer);
    // Room for a label and its value side by side when docked.
    setBestSize(320, 200);
    m_updateSignal.connect(this, [this] { runDeferredUpdate(); });
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current())
        app->focusChanged.connect(this, [this](wxWindow* previous, wxWindow* now)
                                  { onFocusChanged(previous, now); });
    AppPanel::setPropertiesNotifier(&rebuildShownProperties);
}

PropertiesPanel::~PropertiesPanel()
{
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current())
        app->focusChanged.disconnectReceiver(this);
    // This still holds here because the mixin base clears its pointer only after this destructor
    // body has run.
    if (existing() == this)
        AppPanel::setPropertiesNotifier(nullptr);
    if (AppPanel* watched = m_watchedView.get())
        watched->aboutToBeDestroyed.disconnectReceiver(this);
    // The grid goes with the children, after the model it shows.
    m_gridPanel->clear();
    m_model = nullptr;
}

PropertiesPanel* PropertiesPanel::instance()
{
    // The result of `new` is not lost: the mixin's constructor records the panel.
    if (!existing())
        new PropertiesPanel(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    return existing();
}

void PropertiesPanel::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    if (archive.enterChild(L"grid"))
        m_gridPanel->serialize(archive);
    archive.leaveChild();
}

void PropertiesPanel::SetFocus()
{
    m_gridPanel->grid()->SetFocus();
}

// Walks up the parent chain; the panel itself counts as inside, null does not.
bool PropertiesPanel::holds(const wxWindow* window) const
{
    for (const wxWindow* w = window; w; w = w->GetParent())
        if (w == this)
            return true;
    return false;
}

// Null means no window of the program has the focus, and focus inside the panel means the user is
// editing; both must leave the shown properties alone. While an update is pending, further changes
// need no second one, because it asks for the focus only when it runs.
void PropertiesPanel::onFocusChanged(wxWindow*, wxWindow* now)
{
    if (!now || holds(now) || now == m_shownView || m_updatePending)
        return;
    m_updatePending = true;
    // After the focus change has been handled in full.
    ulvo::gui::wx::App::postToGuiThread(m_updateSignal);
}

void PropertiesPanel::runDeferredUpdate()
{
    // Cleared first, so a focus change caused by the rebuild can post again.
    m_updatePending = false;
    AppPanel* view = AppPanel::fromFocus();
    if (!view || holds(view) || view == m_shownView)
        return;
    showView(view);
    if (AppPanel* watched = m_watchedView.get())
        watched->aboutToBeDestroyed.disconnectReceiver(this);
    m_watchedView = view;
    view->aboutToBeDestroyed.connect(this,
                                     [this]
                                     {
                                         // The pointer is dropped with the view, and so is the
                                         // model, whose edits would go to it.
                                         m_shownView = nullptr;
                                         if (m_model)
                                             setModel(nullptr);
                                     });
}

void PropertiesPanel::showView(AppPanel* view)
{
    const bool alive = !IsBeingDeleted();
    if (alive)
        m_gridPanel->Freeze();
    ulvo::gui::wx::PropertyGrid* grid = m_gridPanel->grid();
    const bool same = view == m_shownView;
    // Place and selection are read before setModel() replaces the contents, and put back only for
    // the same view, as they mean nothing in another one's properties.
    const wxPoint scrolled = grid->scrollPosition();
    const ulvo::ModelSelection selected = grid->rootSelection();
    ulvo::RCPtr<ulvo::PropertyModel> model(new ulvo::PropertyModel);
    view->defineProperties(*model);
    setModel(model.get());
    m_shownView = view;
    if (same)
    {
        grid->setRootSelection(selected);
        grid->scrollToPosition(scrolled);
    }
    if (alive)
        m_gridPanel->Thaw();
}

void PropertiesPanel::setModel(ulvo::PropertyModel* model)
{
    ulvo::gui::wx::PropertyGrid* grid = m_gridPanel->grid();
    // Keeps the old model alive until the grid has let go of it.
    const ulvo::RCPtr<ulvo::PropertyModel> previous = m_model;
    if (model)
    {
        grid->setModel(model);
        grid->setEditorFactory(model);
        m_gridPanel->restoreExpansion();
    }
    else
        m_gridPanel->clear();
    m_model = model;
    m_gridPanel->Layout();
}
