#pragma once
// How a grid gets an in-place editor for a cell from a model, and how the editor asks its host
// to close it. Only pointers to windows pass here: the windows are made by the window library.
#include "ulvo_modeleditorhost.h"
#include "ulvo_modelindex.h"

class wxWindow;

namespace ulvo::gui::wx
{

struct ModelEditorStyle
{
    // Of the edited column: 0 left, 1 centred, 2 right.
    int alignment = 0;
    int verticalAlignment = 0;
    // The edit began with a typed character.
    bool openedByTyping = false;
};

class ModelEditorFactory;

// Destroys an editor window after the current event; the window library installs it. Without
// one the editor stays with its parent, which owns it.
using EditorWindowDisposer = void (*)(wxWindow* editor);
void setEditorWindowDisposer(EditorWindowDisposer disposer);
void destroyEditorWindowLater(wxWindow* editor);

} // namespace ulvo::gui::wx

namespace ulvo
{

struct FieldTraitsEditorParams
{
    gui::wx::ModelEditorFactory* factory = nullptr;
    wxWindow* parent = nullptr;
    ModelIndex index;
    gui::wx::ModelEditorStyle style;
    ModelEditorHost* host = nullptr;
    // Set for the row a grid offers after the last one.
    bool newRow = false;
    // The edit began with a typed character, which starts a new value.
    bool openedByTyping = false;
    // The column's alignment; -1 when the traits do not say.
    int alignment = -1;

    // What a factory hands the column's editor function for `index` of its own model.
    static FieldTraitsEditorParams of(gui::wx::ModelEditorFactory* factory, wxWindow* parent,
                                      const ModelIndex& index, const gui::wx::ModelEditorStyle& style,
                                      ModelEditorHost* host, bool newRow = false)
    {
        FieldTraitsEditorParams params;
        params.factory = factory;
        params.parent = parent;
        params.index = index;
        params.style = style;
        params.host = host;
        params.newRow = newRow;
        params.alignment = style.alignment;
        params.openedByTyping = style.openedByTyping;
        return params;
    }
};

} // namespace ulvo

namespace ulvo::gui::wx
{

class ModelEditorFactory
{
public:
    virtual ~ModelEditorFactory() = default;

    // True: the view hands over its root model and the index mapped into it; element models
    // take the view's own model and index and map it themselves.
    virtual bool editsRootModel() const { return true; }
    // Null when the cell has no editor.
    virtual wxWindow* createEditor(wxWindow* parent, Model& model, const ModelIndex& index,
                                   const ModelEditorStyle& style, ModelEditorHost* host) = 0;
    virtual void releaseEditor(wxWindow* editor, Model& model, const ModelIndex& index,
                               const ModelEditorStyle& style, ModelEditorHost* host)
    {
        destroyEditorWindowLater(editor);
    }
};

} // namespace ulvo::gui::wx
