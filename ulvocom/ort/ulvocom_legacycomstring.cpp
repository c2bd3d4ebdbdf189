#include "ulvocom_legacycomstring.h"

#include "ulvo_visitor.h"

namespace ulvocom::legacy
{

void ComString::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<ComString>(visitor, *this))
        ComType::accept(visitor);
}

} // namespace ulvocom::legacy
