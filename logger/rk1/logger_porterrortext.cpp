#include "logger_porterrortext.h"

namespace ryn
{

ulvo::String portErrorText(ulvo::CommsErrors errors)
{
    // The ports name their bits in the same order and form.
    return ulvo::commsErrorText(errors);
}

} // namespace ryn
