#include "ulvo_propertyeditorkit.h"

namespace ulvo
{
namespace
{

// Installed once by the window library on the GUI thread, read there only.
PropertyEditorKit& kitStorage()
{
    static PropertyEditorKit kit;
    return kit;
}

} // namespace

const PropertyEditorKit& propertyEditorKit()
{
    return kitStorage();
}

void setPropertyEditorKit(const PropertyEditorKit& kit)
{
    kitStorage() = kit;
}

} // namespace ulvo
