/*
 * Climbs from a cell editor to the grid around it, then hooks that grid's row keys into the editor
 * and the windows inside it.
 */
#include "canpages_pagekeys.h"

#include "kvt_gridpage.h"

#include "ulvo_gui_wx_modelgrid.h"

#include <wx/window.h>

namespace ryn
{

namespace
{

void followPageKeysOf(wxWindow* window, ulvo::gui::wx::AbstractModelGrid* grid)
{
    addRowKeys(window, grid);
    for (wxWindow* child : window->GetChildren())
        followPageKeysOf(child, grid);
}

} // namespace

// A null editor, or one with no grid above it, is left as it is.
void followPageKeys(wxWindow* editor)
{
    ulvo::gui::wx::AbstractModelGrid* grid = nullptr;
    for (wxWindow* parent = editor ? editor->GetParent() : nullptr; parent && !grid;
         parent = parent->GetParent())
        grid = dynamic_cast<ulvo::gui::wx::AbstractModelGrid*>(parent);
    if (!grid)
        return;
    // Compound editors take the keys in their inner edits.
    followPageKeysOf(editor, grid);
}

} // namespace ryn
