#pragma once
// In-place editors of grid cells whose value lives in a typed property: the editor writes the
// new value back into the property and the model, and ends the grid's edit. The property forms
// take a counted pointer to a typed property (TPropertyBase of the edited type) or to anything
// that answers value() and setValueIfChanged(value) as it does.
#include "ulvo_canid.h"
#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_model.h"
#include "ulvo_modeleditor.h"
#include "ulvo_modelselection.h"

#include <cstdint>

namespace ulvo
{

class FieldDelegates
{
public:
    // Return ends the edit; nothing is written back.
    static wxWindow* createCanIdEditor(const CanId& id, const FieldTraitsEditorParams& params,
                                       const CanIdStyle& idStyle, int style);

    template<class PropertyPtr>
    static wxWindow* createCanIdEditor(const PropertyPtr& property, const FieldTraitsEditorParams& params,
                                       const CanIdStyle& idStyle, int style)
    {
        auto* edit =
            static_cast<gui::wx::CanIdEdit*>(createCanIdEditor(property->value(), params, idStyle, style));
        if (!edit)
            return nullptr;
        edit->valueChanged.connect(edit,
                                   [property, params](CanId id)
                                   {
                                       property->setValueIfChanged(id);
                                       if (Model* model = editedModel(params))
                                           model->notifyChanged(ModelSelection(params.index));
                                   });
        return edit;
    }

    template<class PropertyPtr>
    static wxWindow* createStringEditor(const PropertyPtr& property, const FieldTraitsEditorParams& params,
                                        int style)
    {
        auto* edit = new gui::wx::TextEdit(params.parent, property->value(), alignedStyle(params, style));
        const GuardedPtr<gui::wx::TextEdit> alive(edit);
        edit->editingFinished.connect(edit,
                                      [property, params](const String& text)
                                      {
                                          property->setValueIfChanged(text);
                                          writeBack(params, Variant(text));
                                      });
        finishOnEnter(*edit, params);
        edit->SelectAll();
        return alive ? edit : nullptr;
    }

    // The edit takes at most the 32 bits the property holds.
    template<class PropertyPtr>
    static wxWindow* createUInt32Editor(const PropertyPtr& property, const FieldTraitsEditorParams& params,
                                        int base, int style)
    {
        auto* edit = makeUInt32Edit(params, property->value(), base, style);
        const GuardedPtr<gui::wx::TextEdit> alive(edit);
        edit->valueChanged.connect(edit,
                                   [property, params](unsigned long long value)
                                   {
                                       const auto number = static_cast<std::uint32_t>(value);
                                       property->setValueIfChanged(number);
                                       writeBack(params, Variant(number));
                                   });
        finishOnEnter(*edit, params);
        prepareTypedStart(*edit, params);
        return alive ? edit : nullptr;
    }

private:
    static Model* editedModel(const FieldTraitsEditorParams& params);
    static int alignedStyle(const FieldTraitsEditorParams& params, int style);
    // Sets the cell, ends the edit and announces the cell.
    static void writeBack(const FieldTraitsEditorParams& params, const Variant& value);
    static void finishOnEnter(gui::wx::TextEdit& edit, const FieldTraitsEditorParams& params);
    static gui::wx::UIntEdit* makeUInt32Edit(const FieldTraitsEditorParams& params, std::uint32_t value,
                                             int base, int style);
    // A typed first character replaces the text; otherwise all of it is selected.
    static void prepareTypedStart(gui::wx::TextEdit& edit, const FieldTraitsEditorParams& params);
};

} // namespace ulvo
