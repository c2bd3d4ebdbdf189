#include "tableedit_registration.h"

#include "tableedit_mathluteditor.h"
#include "tableedit_metagrid.h"

#include "workspace_windowtypes.h"

void registerTableEditorServices()
{
    registerWindowType<MetaGrid>(L"MetaGrid");
    MathLutEditorDialog::setFactory([](wxWindow* parent) -> MathLutEditorDialog*
                                    { return new MathLutEditorDialogImpl(parent); });
}
