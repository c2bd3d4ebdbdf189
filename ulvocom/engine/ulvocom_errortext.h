#pragma once
// The text of a link result word, as the requests show it.
#include "ulvocom_operation.h"

#include "ulvo_string.h"

namespace ulvocom
{

// "Successful" for 0; else the marker words, the port error words and the error number's text,
// the present parts joined with ": ".
ulvo::String errorText(EcuError error);
// The name the logger links use.
ulvo::String ecuErrorText(EcuError error);

} // namespace ulvocom
