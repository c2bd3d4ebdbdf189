#include "ulvo_gui_wx_fielddelegates.h"

#include "ulvo_gui_wx_validator.h"

#include <wx/textctrl.h>

namespace ulvo
{

wxWindow* FieldDelegates::createCanIdEditor(const CanId& id, const FieldTraitsEditorParams& params,
                                            const CanIdStyle& idStyle, int style)
{
    gui::wx::installEditorWindowDisposer();
    auto* edit = new gui::wx::CanIdEdit(params.parent, id, idStyle, alignedStyle(params, style));
    const GuardedPtr<gui::wx::CanIdEdit> alive(edit);
    if (ModelEditorHost* host = params.host)
        edit->entered.connect(edit, [host] { host->closeEditor(CloseEditorAction::Commit); });
    edit->text()->SelectAll();
    return alive ? edit : nullptr;
}

Model* FieldDelegates::editedModel(const FieldTraitsEditorParams& params)
{
    return dynamic_cast<Model*>(params.factory);
}

int FieldDelegates::alignedStyle(const FieldTraitsEditorParams& params, int style)
{
    return params.alignment == 1 ? style | wxTE_CENTRE : style;
}

void FieldDelegates::writeBack(const FieldTraitsEditorParams& params, const Variant& value)
{
    Model* model = editedModel(params);
    const GuardedPtr<Model> alive(model);
    if (model)
        model->setData(params.index, RoleDisplayValue, value);
    if (params.host)
        params.host->closeEditor(CloseEditorAction::Commit);
    if (alive)
        model->notifyChanged(ModelSelection(params.index));
}

void FieldDelegates::finishOnEnter(gui::wx::TextEdit& edit, const FieldTraitsEditorParams& params)
{
    gui::wx::installEditorWindowDisposer();
    if (ModelEditorHost* host = params.host)
        edit.enterPressed.connect(&edit, [host] { host->commitEditorOnReturn(); });
}

gui::wx::UIntEdit* FieldDelegates::makeUInt32Edit(const FieldTraitsEditorParams& params, std::uint32_t value,
                                                  int base, int style)
{
    auto* edit = new gui::wx::UIntEdit(params.parent, value, base, alignedStyle(params, style));
    if (auto* validator = dynamic_cast<gui::wx::UIntValidator*>(edit->validator().get()))
        validator->maximum = 0xFFFFFFFFu;
    return edit;
}

void FieldDelegates::prepareTypedStart(gui::wx::TextEdit& edit, const FieldTraitsEditorParams& params)
{
    if (params.openedByTyping)
    {
        edit.clearText();
        edit.setCommittedText(String());
    }
    else
        edit.SelectAll();
}

} // namespace ulvo
