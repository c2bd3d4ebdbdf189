#include "http/address.h"

#include "http/curl_calls.h"
#include "http/errors.h"

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>

namespace platform::http
{
namespace
{

struct UrlFree
{
    void operator()(CURLU* url) const { curl().url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlFree>;

std::string part(CURLU* url, CURLUPart which, unsigned int flags = 0)
{
    char* text = nullptr;
    if (curl().url_get(url, which, &text, flags) != CURLUE_OK || text == nullptr)
        return {};
    std::string result(text);
    curl().free(text);
    return result;
}

UrlHandle newUrl()
{
    UrlHandle url(curl().url());
    if (!url)
        throw std::bad_alloc();
    return url;
}

// What precedes the first ":", lower-cased (ASCII only); empty without a ":".
std::string schemeOf(const std::string& text)
{
    const std::size_t colon = text.find(':');
    std::string scheme = text.substr(0, colon == std::string::npos ? 0 : colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

} // namespace

std::uint32_t parseAddress(const std::string& text, Address& out)
{
    const std::string scheme = schemeOf(text);
    if (scheme != "http" && scheme != "https")
        return kErrorUnrecognizedScheme;
    const UrlHandle url = newUrl();
    if (curl().url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_URLENCODE) != CURLUE_OK)
        return kErrorInvalidUrl;
    Address address;
    address.scheme = scheme;
    address.host = part(url.get(), CURLUPART_HOST);
    const std::string port = part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    address.path = part(url.get(), CURLUPART_PATH);
    address.query = part(url.get(), CURLUPART_QUERY);
    if (address.host.empty() || port.empty())
        return kErrorInvalidUrl;
    address.port = static_cast<std::uint16_t>(std::stoul(port));
    if (address.path.empty())
        address.path.assign(1, '/');
    out = std::move(address);
    return 0;
}

std::string resolveAddress(const std::string& base, const std::string& reference)
{
    const UrlHandle url = newUrl();
    const unsigned int flags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE;
    if (curl().url_set(url.get(), CURLUPART_URL, base.c_str(), flags) != CURLUE_OK ||
        curl().url_set(url.get(), CURLUPART_URL, reference.c_str(), flags) != CURLUE_OK)
        return {};
    return part(url.get(), CURLUPART_URL);
}

std::string composeAddress(const Address& address)
{
    const UrlHandle url = newUrl();
    const std::string port = std::to_string(address.port);
    const bool composed =
        curl().url_set(url.get(), CURLUPART_SCHEME, address.scheme.c_str(), 0) == CURLUE_OK &&
        curl().url_set(url.get(), CURLUPART_HOST, address.host.c_str(), 0) == CURLUE_OK &&
        curl().url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK &&
        curl().url_set(url.get(), CURLUPART_PATH, address.path.c_str(), 0) == CURLUE_OK &&
        curl().url_set(url.get(), CURLUPART_QUERY, address.query.empty() ? nullptr : address.query.c_str(),
                       0) == CURLUE_OK;
    return composed ? part(url.get(), CURLUPART_URL) : std::string();
}

bool isLoopbackHost(const std::string& host)
{
    if (strcasecmp(host.c_str(), "localhost") == 0)
        return true;
    in_addr v4;
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    if (host.size() < 2 || host.front() != '[' || host.back() != ']')
        return false;
    const std::string bare = host.substr(1, host.size() - 2);
    in6_addr v6;
    return inet_pton(AF_INET6, bare.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool mayRequest(const Address& address)
{
    return address.secure() || (address.scheme == "http" && isLoopbackHost(address.host));
}

bool mayRedirect(const Address& from, const Address& to)
{
    return from.scheme == to.scheme && mayRequest(to);
}

} // namespace platform::http
