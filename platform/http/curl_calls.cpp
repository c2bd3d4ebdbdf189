/*
 * Opens libcurl at run time and fills one process-wide table of function pointers, through which
 * callers reach the library. The first call of curl() does the loading, and its outcome, table or
 * failure, is kept for the life of the process.
 */
#include "http/curl_calls.h"

#include <stdexcept>
#include <string>

#include <dlfcn.h>

namespace platform::http
{
namespace
{

constexpr const char* kLibrary = "libcurl.so.4";

// dlsym returns an untyped pointer, so the field's type alone decides the signature: `name` must
// be the function that field was declared from.
template<typename Function>
bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The chain stops at the first missing name, so one absent call makes the whole table unusable. A
// field added to CurlCalls needs its line here, else it stays null.
bool resolveAll(void* library, CurlCalls& calls)
{
    return resolve(library, "curl_global_init", calls.global_init) &&
           resolve(library, "curl_free", calls.free) && resolve(library, "curl_url", calls.url) &&
           resolve(library, "curl_url_cleanup", calls.url_cleanup) &&
           resolve(library, "curl_url_get", calls.url_get) &&
           resolve(library, "curl_url_set", calls.url_set) &&
           resolve(library, "curl_easy_init", calls.easy_init) &&
           resolve(library, "curl_easy_cleanup", calls.easy_cleanup) &&
           resolve(library, "curl_easy_setopt", calls.easy_setopt) &&
           resolve(library, "curl_easy_getinfo", calls.easy_getinfo) &&
           resolve(library, "curl_multi_init", calls.multi_init) &&
           resolve(library, "curl_multi_cleanup", calls.multi_cleanup) &&
           resolve(library, "curl_multi_add_handle", calls.multi_add_handle) &&
           resolve(library, "curl_multi_remove_handle", calls.multi_remove_handle) &&
           resolve(library, "curl_multi_perform", calls.multi_perform) &&
           resolve(library, "curl_multi_poll", calls.multi_poll) &&
           resolve(library, "curl_multi_wakeup", calls.multi_wakeup) &&
           resolve(library, "curl_multi_info_read", calls.multi_info_read) &&
           resolve(library, "curl_slist_append", calls.slist_append) &&
           resolve(library, "curl_slist_free_all", calls.slist_free_all);
}

const CurlCalls* openCurl()
{
    // Never closed: transfers may still be ending while static objects are destroyed.
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    static CurlCalls calls;
    return resolveAll(library, calls) ? &calls : nullptr;
}

} // namespace

const CurlCalls& curl()
{
    // Initialized once, even when threads race here. A null result is kept too: a failed open is
    // not tried again and each later call throws.
    static const CurlCalls* const calls = openCurl();
    if (calls == nullptr)
        throw std::runtime_error(std::string(kLibrary) + " could not be opened");
    return *calls;
}

} // namespace platform::http
