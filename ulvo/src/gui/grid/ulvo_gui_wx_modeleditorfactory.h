#pragma once
// How a grid obtains an in-place editor for a cell of a model and hands it back when the edit is
// over. Element models and owners of grids implement it.
class wxWindow;

namespace ulvo
{
class Model;
class ModelIndex;
class ModelEditorHost;
} // namespace ulvo

namespace ulvo::gui::wx
{

struct ModelEditorStyle
{
    // Horizontal alignment of the edited column: 0 left, 1 centre, 2 right (-1 at release).
    int alignment = 0;
    // The grid's vertical cell alignment.
    int verticalAlignment = 0;
};

class ModelEditorFactory
{
public:
    virtual ~ModelEditorFactory();
    // Whether the grid hands over the bottom model of its proxy chain and indexes mapped to it,
    // rather than its own model.
    virtual bool editsRootModel();
    // Null when the cell has no editor.
    virtual wxWindow* createEditor(wxWindow* parent, Model& model, const ModelIndex& index,
                                   const ModelEditorStyle& style, ModelEditorHost* host) = 0;
    // Destroys the editor after the current event, so that a closing editor never destroys itself
    // from inside its own handler.
    virtual void releaseEditor(wxWindow* editor, Model& model, const ModelIndex& index,
                               const ModelEditorStyle& style, ModelEditorHost* host);
};

} // namespace ulvo::gui::wx
