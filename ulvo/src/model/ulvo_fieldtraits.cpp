/*
 * Throws InternalException on behalf of the traits templates, whose header does not include
 * ulvo_exception.h.
 */
#include "ulvo_fieldtraits.h"

#include "ulvo_exception.h"

namespace ulvo
{

void throwUnexpectedTraitsCall(const char* function)
{
    throw InternalException(String("ModelTraits: Unexpected function call ") + function);
}

} // namespace ulvo
