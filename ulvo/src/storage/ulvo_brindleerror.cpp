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

namespace Brindle5
{

std::vector<std::uint8_t> saveToMemory(BL5_Session session, const BL5_Options* options)
{
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.options = options;
    const std::uint64_t size = BL5_saveSize(session, &location);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
    location.size = size;
    location.data = image.data();
    if (size == 0 || BL5_save(session, &location) != BL5_OK)
        throw BrindleError(session);
    return image;
}

} // namespace Brindle5
