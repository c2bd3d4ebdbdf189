#include "ulvo_brindleerror.h"

#include "os/codepage.h"
#include "ulvo_stringarg.h"

namespace
{

ulvo::String brindleErrorMessage(BL5_Session session)
{
    const char* text = BL5_lastErrorString(session);
    return ulvo::translate("Brindle Error: ") +
           ulvo::fromCodePageText(text ? text : "", platform::kCodePageAnsi);
}

} // namespace

BrindleError::BrindleError(BL5_Session session)
    : ulvo::Exception(brindleErrorMessage(session)), m_code(BL5_lastError(session))
{
}
