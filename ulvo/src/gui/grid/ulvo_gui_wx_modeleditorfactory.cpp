/*
 * Gives factories their defaults: editing works on the root model, and a released editor is
 * destroyed later instead of at once.
 */
#include "ulvo_gui_wx_modeleditorfactory.h"

#include "ulvo_gui_wx_destroylater.h"

namespace ulvo::gui::wx
{

ModelEditorFactory::~ModelEditorFactory() = default;

bool ModelEditorFactory::editsRootModel()
{
    return true;
}

void ModelEditorFactory::releaseEditor(wxWindow* editor, Model&, const ModelIndex&, const ModelEditorStyle&,
                                       ModelEditorHost*)
{
    DestroyLater(editor);
}

} // namespace ulvo::gui::wx
