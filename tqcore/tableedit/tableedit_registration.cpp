/*
 * Hooks the table editor into the window-type registry, the model's view closer and the dialog
 * factory, so that those callers reach its classes through templates and function pointers.
 */
#include "tableedit_registration.h"

#include "tableedit_mathluteditor.h"
#include "tableedit_metagrid.h"

#include "workspace_windowtypes.h"

#include "dock_dockedwindow.h"
#include "dock_dockedwindowpanel.h"

namespace
{

// The nearest dock component around the view goes, and the view with it.
void closeViewInItsDock(MetaModelView* view)
{
    for (wxWindow* window = dynamic_cast<wxWindow*>(view); window; window = window->GetParent())
        if (auto* panel = dynamic_cast<DockedWindowPanel*>(window))
        {
            // The search ends at the first panel, even one without a docked window, so outer docks
            // stay open.
            if (DockedWindow* docked = panel->dockedWindow())
                docked->destroy();
            return;
        }
}

} // namespace

void registerTableEditorServices()
{
    registerWindowType<MetaGrid>(L"MetaGrid");
    MetaModel::setViewCloser(&closeViewInItsDock);
    MathLutEditorDialog::setFactory([](wxWindow* parent) -> MathLutEditorDialog*
                                    { return new MathLutEditorDialogImpl(parent); });
}
