/*
 * Ends the open cell edit, then runs the page's handler if one is set.
 */
#include "canpages_grideditor.h"

namespace ryn
{

void CanGridEditor::add()
{
    endEdit();
    if (onAdd)
        onAdd();
}

void CanGridEditor::remove()
{
    endEdit();
    if (onRemove)
        onRemove();
}

} // namespace ryn
