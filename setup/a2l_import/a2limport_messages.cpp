#include "a2limport_messages.h"

#include "a2l_diagnostic.h"

namespace A2LImport
{

const char* codeName(std::int32_t code)
{
    return A2L::codeName(code);
}

} // namespace A2LImport
