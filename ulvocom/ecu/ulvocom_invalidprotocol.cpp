/*
 * Gives the exception one fixed, translated message, so code throwing it passes no text.
 */
#include "ulvocom_invalidprotocol.h"

#include "ulvo_stringarg.h"

namespace ulvocom
{

InvalidProtocolException::InvalidProtocolException()
    : ulvo::Exception(ulvo::translate("Invalid UlvoComms Protocol"))
{
}

} // namespace ulvocom
