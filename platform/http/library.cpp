#include "http/library.h"

#include <curl/curl.h>

namespace platform::http
{

bool ensureLibrary()
{
    // Never cleaned up: transfers may still be ending while static objects are destroyed.
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return started;
}

} // namespace platform::http
