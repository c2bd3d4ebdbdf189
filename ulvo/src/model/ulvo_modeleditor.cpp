#include "ulvo_modeleditor.h"

#include <atomic>

namespace ulvo::gui::wx
{
namespace
{

std::atomic<EditorWindowDisposer> g_editorWindowDisposer{nullptr};

} // namespace

void setEditorWindowDisposer(EditorWindowDisposer disposer)
{
    g_editorWindowDisposer = disposer;
}

void destroyEditorWindowLater(wxWindow* editor)
{
    if (const EditorWindowDisposer disposer = g_editorWindowDisposer; disposer && editor)
        disposer(editor);
}

} // namespace ulvo::gui::wx
