/*
 * Announces the end of a scriptable's life by emitting a signal from its destructor.
 */
#include "maths_mathscriptable.h"

namespace ryn
{

MathScriptable::~MathScriptable()
{
    // The derived part is already gone here, so receivers must not call the pure virtual
    // accessors.
    destroyed();
}

} // namespace ryn
