/*
 * Offers a caught exception's text to one installed hook, and writes it to the log when the hook
 * is absent or declines.
 */
#include "ulvo_propertyexception.h"

#include "ulvo_logging.h"
#include "ulvo_string.h"

#include <atomic>

namespace ulvo
{
namespace
{

std::atomic<PropertyExceptionShower> g_shower{nullptr};

} // namespace

void setPropertyExceptionShower(PropertyExceptionShower shower)
{
    g_shower = shower;
}

void HandlePropertyException(const std::exception& exception)
{
    try
    {
        const String text = fromUtf8(exception.what());
        // The hook is copied once, so a concurrent replacement cannot turn it null between the
        // test and the call.
        if (const PropertyExceptionShower shower = g_shower; shower && shower(text))
            return;
        if (logging::Logger* logger = logging::logger())
            logger->write(logging::Level::Error, "HandlePropertyException: ", text);
    }
    catch (...)
    {
        // Reporting must not turn one failure into another.
    }
}

} // namespace ulvo
