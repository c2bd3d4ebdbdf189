#include "ulvo_urlparts.h"

#include "ulvo_string.h"

namespace ulvo
{

UrlParts::UrlParts(const std::string& url)
{
    parse(url);
}

void UrlParts::parse(const std::string& url)
{
    const std::size_t separator = url.find("://");
    scheme = toLowerAscii(url.substr(0, separator));
    if (separator == std::string::npos)
        return;
    const std::string rest = url.substr(separator + 3);
    const std::size_t slash = rest.find('/');
    host = toLowerAscii(rest.substr(0, slash));
    path.clear();
    query.clear();
    if (slash == std::string::npos)
        return;
    const std::size_t question = rest.find('?', slash);
    path = rest.substr(slash, question == std::string::npos ? std::string::npos : question - slash);
    if (question != std::string::npos)
        query = rest.substr(question + 1);
}

} // namespace ulvo
