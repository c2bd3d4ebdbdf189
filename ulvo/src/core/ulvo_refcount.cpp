#include "ulvo_refcount.h"

namespace ulvo
{

RCObject::~RCObject() = default;

} // namespace ulvo
