#include "ulvo_gui_wx_fieldeditors.h"

#include "ulvo_messagedelegateserver.h"
#include "ulvo_model.h"

#include <wx/weakref.h>

namespace ulvo::gui::wx
{
namespace
{

Model* editedModel(const FieldTraitsEditorParams& params)
{
    return dynamic_cast<Model*>(params.factory);
}

// Enter commits the editor through its host; the host may be gone by then only together with the
// editor, which it owns.
void closeEditorOnEnter(TextEdit& edit, const FieldTraitsEditorParams& params)
{
    if (ModelEditorHost* host = params.host)
        edit.enterPressed.connect(&edit, [host] { host->commitEditorOnReturn(); });
}

} // namespace

// Editors are mostly native controls, which take no hidden child: a weak reference tells whether
// someone else destroyed the editor meanwhile.
void installEditorWindowDisposer()
{
    setEditorWindowDisposer(
        [](wxWindow* editor)
        {
            MessageDelegateServer::instance().post(new MessageDelegate0(
                [window = wxWeakRef<wxWindow>(editor)]
                {
                    if (window)
                        window->Destroy();
                }));
        });
}

long editorAlignmentStyle(int alignment)
{
    if (alignment == 1)
        return wxTE_CENTRE;
    if (alignment == 2)
        return wxTE_RIGHT;
    return wxTE_LEFT;
}

Variant editedCellValue(const FieldTraitsEditorParams& params)
{
    Model* model = editedModel(params);
    return model ? model->data(params.index, RoleDisplayValue) : Variant();
}

void writeEditedCell(const FieldTraitsEditorParams& params, const Variant& value)
{
    if (Model* model = editedModel(params))
        model->setData(params.index, RoleDisplayValue, value);
}

TextEdit* createTextEdit(const FieldTraitsEditorParams& params, const String& text,
                         std::function<void(const String&)> setter)
{
    installEditorWindowDisposer();
    auto* edit = new TextEdit(params.parent, text, wxBORDER_NONE | editorAlignmentStyle(params.alignment));
    edit->SelectAll();
    edit->valueChanged.connect(edit, std::move(setter));
    closeEditorOnEnter(*edit, params);
    return edit;
}

DoubleEdit* createDoubleEdit(const FieldTraitsEditorParams& params, double value,
                             std::function<void(double)> setter)
{
    installEditorWindowDisposer();
    auto* edit = new DoubleEdit(params.parent, value, wxBORDER_NONE | editorAlignmentStyle(params.alignment));
    edit->SelectAll();
    edit->valueChanged.connect(edit, std::move(setter));
    closeEditorOnEnter(*edit, params);
    return edit;
}

} // namespace ulvo::gui::wx
