#pragma once
// A URL text split into scheme, host, path and query, without any decoding.
#include <string>

namespace ulvo
{

struct UrlParts
{
    UrlParts() = default;
    explicit UrlParts(const std::string& url);

    // Scheme and host are lower-cased; path (with its leading "/") and query (without its "?")
    // keep their case. Without "://" the whole text is the scheme and the rest stays as it was.
    void parse(const std::string& url);

    std::string scheme;
    std::string host;
    std::string path;
    std::string query;
};

} // namespace ulvo
