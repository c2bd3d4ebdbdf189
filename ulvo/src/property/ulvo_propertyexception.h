#pragma once
// Where a failed property write is reported: the window library shows it in an error box while
// the GUI runs; without one it goes to the program log. Never throws.
#include <exception>

namespace ulvo
{

class String;

void HandlePropertyException(const std::exception& exception);

// Answers true when it showed (or kept) the message; false leaves it to the log.
using PropertyExceptionShower = bool (*)(const String& message);
void setPropertyExceptionShower(PropertyExceptionShower shower);

} // namespace ulvo
