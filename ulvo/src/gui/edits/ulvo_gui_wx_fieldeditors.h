#pragma once
// The default in-place editors of element-model columns: a text edit or a real-number edit over
// the cell, whose committed value is written back through the column's value role.
#include "ulvo_fieldtraits.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_modeleditor.h"

#include <functional>

namespace ulvo::gui::wx
{

// Editors given back to a model are destroyed after the current event.
void installEditorWindowDisposer();

// The text-control alignment style of a column alignment: 1 centred, 2 right, else left.
long editorAlignmentStyle(int alignment);

// A borderless edit over the cell holding `text`, all of it selected. A committed changed text
// goes to `setter`; Enter then asks the host to commit the editor and move on.
TextEdit* createTextEdit(const FieldTraitsEditorParams& params, const String& text,
                         std::function<void(const String&)> setter);
DoubleEdit* createDoubleEdit(const FieldTraitsEditorParams& params, double value,
                             std::function<void(double)> setter);

// Writes the value role of the edited cell, so the model announces the cell.
void writeEditedCell(const FieldTraitsEditorParams& params, const Variant& value);
Variant editedCellValue(const FieldTraitsEditorParams& params);

template<class T>
void bindTextEditor(FieldTraitsColumn<T>& column)
{
    column.editorFunction = [](T&, const FieldTraitsEditorParams& params) -> wxWindow*
    {
        return createTextEdit(params, editedCellValue(params).toString(),
                              [params](const String& text) { writeEditedCell(params, Variant(text)); });
    };
}

// Booleans edit as 0 or 1, texts as the number they read as (0 when none).
template<class T>
void bindDoubleEditor(FieldTraitsColumn<T>& column)
{
    column.editorFunction = [](T&, const FieldTraitsEditorParams& params) -> wxWindow*
    {
        return createDoubleEdit(params, editedCellValue(params).toDouble(),
                                [params](double value) { writeEditedCell(params, Variant(value)); });
    };
}

} // namespace ulvo::gui::wx
