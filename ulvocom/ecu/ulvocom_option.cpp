#include "ulvocom_option.h"

namespace ulvocom
{

void Option::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<Option>(visitor, *this))
        ComType::accept(visitor);
}

} // namespace ulvocom
