/*
 * Keeps the registered factory in one function-local static and makes editors through it, giving
 * null while none is set.
 */
#include "maths_luteditor.h"

namespace
{

MathLutEditorDialog::Factory& factory()
{
    static MathLutEditorDialog::Factory made;
    return made;
}

} // namespace

MathLutEditorDialog* MathLutEditorDialog::create(wxWindow* parent)
{
    return factory() ? factory()(parent) : nullptr;
}

void MathLutEditorDialog::setFactory(Factory made)
{
    factory() = std::move(made);
}
