#include "http/library.h"

#include "http/curl_calls.h"

#include <stdexcept>

namespace platform::http
{

bool ensureLibrary()
{
    // Never cleaned up: transfers may still be ending while static objects are destroyed.
    static const bool started = []
    {
        try
        {
            return curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        }
        catch (const std::runtime_error&)
        {
            return false;
        }
    }();
    return started;
}

} // namespace platform::http
