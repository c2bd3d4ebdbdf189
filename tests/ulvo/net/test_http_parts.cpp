/*
 * Checks the pieces that make up an HTTP request without sending one: the address split by Url,
 * the rules on which hosts and redirects are allowed, the translation of curl results, the charset
 * lookup and the Result holder. Url and Connection report failure by throwing a WinApiException
 * with a numeric code, while charsetOf() hands back a Result holding either a value or an Error. A
 * Connection is built from a parsed Url, so an address passes the Url checks before the rule on
 * plain HTTP is applied.
 */
#include "ulvo_exception.h"
#include "ulvo_http.h"

#include <http/address.h>
#include <http/errors.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using ulvo::String;
using namespace ulvo::winhttp;

TEST(HttpUrl, SplitsAddressWithDefaultOrWrittenPort)
{
    // The port is 443 or 80 when the address writes none, and a missing path becomes "/". A
    // fragment is dropped: "/x#part" leaves the path "/x" and an empty extraInfo.
    struct Case
    {
        const wchar_t* address;
        const char* scheme;
        const char* host;
        std::uint16_t port;
        const char* path;
        const char* extraInfo;
    };
    const Case cases[] = {
        {L"https://example.com/check/ryn.xml?v=4&x=1", "https", "example.com", 443, "/check/ryn.xml",
         "?v=4&x=1"},
        {L"http://localhost:8080/a", "http", "localhost", 8080, "/a", ""},
        {L"HTTP://[::1]", "http", "[::1]", 80, "/", ""},
        {L"https://example.com:8443/x#part", "https", "example.com", 8443, "/x", ""},
        // Unsafe characters are sent percent-encoded, a character beyond U+FFFF as its UTF-8 bytes.
        {L"https://example.com/a b/\U0001F600?q=1", "https", "example.com", 443, "/a%20b/%f0%9f%98%80",
         "?q=1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(String(c.address).ToStdString());
        const Url url{String(c.address)};
        EXPECT_EQ(url.address(), String(c.address));
        EXPECT_EQ(url.scheme(), c.scheme);
        EXPECT_EQ(url.hostName(), c.host);
        EXPECT_EQ(url.port(), c.port);
        EXPECT_EQ(url.urlPath(), c.path);
        EXPECT_EQ(url.extraInfo(), c.extraInfo);
        EXPECT_EQ(url.secure(), std::string(c.scheme) == "https");
    }
}

TEST(HttpUrl, RejectsAddressesItCannotUse)
{
    // Two codes are told apart. 12006 covers a scheme other than http or https and text with no
    // scheme, the empty string included; 12005 covers an http address whose rest is malformed,
    // such as port 99999, above the 16-bit limit of 65535, or a bracket left open.
    struct Case
    {
        const char* address;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"ftp://example.com/file", 12006},
        {"example.com/file", 12006},
        {"mailto:someone@example.com", 12006},
        {"http://example.com:99999/", 12005},
        {"http://[::1/", 12005},
        {"", 12006},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.address);
        try
        {
            Url url{String(c.address)};
            // Reached when the constructor does not throw. ADD_FAILURE records the failure and
            // throws nothing itself, so the remaining cases still run.
            ADD_FAILURE() << "parsed";
        }
        catch (const ulvo::WinApiException& e)
        {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_TRUE(e.message().StartsWith("URL parse error"));
        }
    }
}

TEST(HttpConnection, PlainHttpReachesOnlyThisMachine)
{
    // No server is started by this test, so building a Connection has to succeed with nothing
    // listening.
    EXPECT_NO_THROW(Connection(Url(String("http://127.0.0.1:8080/"))));
    EXPECT_NO_THROW(Connection(Url(String("http://localhost/"))));
    EXPECT_NO_THROW(Connection(Url(String("https://example.com/"))));
    try
    {
        // The address itself parses; it is refused because plain http goes to a host that is not
        // loopback. The code equals the one for an unsupported scheme, so the message, which names
        // host and port, tells the two apart.
        Connection(Url(String("http://example.com:8080/")));
        ADD_FAILURE() << "connected";
    }
    catch (const ulvo::WinApiException& e)
    {
        EXPECT_EQ(e.code(), 12006u);
        EXPECT_TRUE(e.message().StartsWith("Could not open WinHTTP connection on example.com:8080"));
    }
}

// The whole 127.x.x.x block counts, and the name is compared without regard to case but as a
// whole, so "localhost.example.com" fails. IPv6 has to be in brackets, the form in which
// Url::hostName() returns it, and an IPv4 loopback mapped into IPv6 is not accepted.
TEST(HttpAddress, LoopbackHosts)
{
    for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.255.3.4", "[::1]"})
        EXPECT_TRUE(platform::http::isLoopbackHost(host)) << host;
    for (const char* host :
         {"128.0.0.1", "0.0.0.0", "localhost.example.com", "[::2]", "::1", "[::ffff:127.0.0.1]", ""})
        EXPECT_FALSE(platform::http::isLoopbackHost(host)) << host;
}

TEST(HttpAddress, RedirectsKeepTheirSchemeAndRules)
{
    // Uses EXPECT because a fatal ASSERT returns without a value, which does not compile in a
    // lambda that returns an Address.
    auto address = [](const char* text)
    {
        platform::http::Address parsed;
        EXPECT_EQ(platform::http::parseAddress(text, parsed), 0u) << text;
        return parsed;
    };
    // The first argument is the address redirected from, the second the target. The scheme may not
    // change in either direction; https may move to another host, plain http only between loopback
    // hosts, where the port may differ.
    EXPECT_TRUE(platform::http::mayRedirect(address("https://a.example/"), address("https://b.example/")));
    EXPECT_TRUE(platform::http::mayRedirect(address("http://127.0.0.1/"), address("http://localhost:81/")));
    EXPECT_FALSE(platform::http::mayRedirect(address("https://a.example/"), address("http://a.example/")));
    EXPECT_FALSE(platform::http::mayRedirect(address("https://a.example/"), address("http://127.0.0.1/")));
    EXPECT_FALSE(platform::http::mayRedirect(address("http://127.0.0.1/"), address("https://127.0.0.1/")));
    EXPECT_FALSE(platform::http::mayRedirect(address("http://127.0.0.1/"), address("http://b.example/")));
}

TEST(HttpErrors, CurlResultsBecomeWinHttpNumbers)
{
    // Several curl results share one number: receive, send and partial-file errors all give 12030,
    // and the three TLS failures give 12175. The way back from number to curl code is therefore
    // ambiguous.
    const std::pair<CURLcode, std::uint32_t> cases[] = {
        {CURLE_OK, 0},
        {CURLE_OPERATION_TIMEDOUT, 12002},
        {CURLE_URL_MALFORMAT, 12005},
        {CURLE_UNSUPPORTED_PROTOCOL, 12006},
        {CURLE_COULDNT_RESOLVE_HOST, 12007},
        {CURLE_ABORTED_BY_CALLBACK, 12017},
        {CURLE_COULDNT_CONNECT, 12029},
        {CURLE_RECV_ERROR, 12030},
        {CURLE_SEND_ERROR, 12030},
        {CURLE_PARTIAL_FILE, 12030},
        {CURLE_GOT_NOTHING, 12032},
        {CURLE_WEIRD_SERVER_REPLY, 12152},
        {CURLE_PEER_FAILED_VERIFICATION, 12175},
        {CURLE_SSL_CONNECT_ERROR, 12175},
        {CURLE_SSL_CACERT_BADFILE, 12175},
        {CURLE_OUT_OF_MEMORY, 12004},
        {CURLE_TOO_MANY_REDIRECTS, 12004},
    };
    for (const auto& [curl, expected] : cases)
        EXPECT_EQ(platform::http::errorFromCurl(curl), expected) << curl;
}

TEST(HttpCharset, TakesTheCharsetParameterOnly)
{
    // The parameter name matches in any case and with blanks around "=". Quotes are removed and \"
    // inside them becomes a plain quote. A "charset=" inside another parameter's quoted value is
    // skipped, which is why "right" wins over "wrong". An empty value still counts as found.
    const std::pair<const char*, const char*> found[] = {
        {"text/xml; charset=utf-8", "utf-8"},
        {"text/xml;charset=\"UTF-8\"; format=flowed", "UTF-8"},
        {"text/xml; format=flowed; Charset = windows-1252 ; q=1", "windows-1252"},
        {"text/xml; title=\"a;charset=wrong\"; charset=right", "right"},
        {"text/xml; charset=\"a\\\"b\"", "a\"b"},
        {"text/xml; charset=", ""},
    };
    for (const auto& [type, charset] : found)
    {
        const Result<String> result = charsetOf(String(type));
        // Fatal, because value() on a Result without a value would throw.
        ASSERT_TRUE(result.hasValue()) << type;
        EXPECT_EQ(result.value(), charset) << type;
    }
    // Here the lookup fails with an error instead of an empty string. "charset=utf-8" alone stands
    // where the media type belongs, so it is not a parameter, and "charsets" must not match by its
    // prefix.
    for (const char* type : {"text/xml", "text/xml; charsets=utf-8", "charset=utf-8", ""})
    {
        const Result<String> result = charsetOf(String(type));
        EXPECT_FALSE(result.hasValue()) << type;
        EXPECT_EQ(result.error(), (Error{1168, 0})) << type;
    }
}

TEST(HttpResult, ValueOfAnErrorThrows)
{
    const Result<std::uint32_t> empty(Error{12150, 0});
    EXPECT_FALSE(empty.hasValue());
    try
    {
        empty.value();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::logic_error& e)
    {
        // Compares the exact text, so rewording the message breaks this test.
        EXPECT_STREQ(e.what(), "Result does not have a value.");
    }
    EXPECT_EQ(Result<std::uint32_t>(7u).value(), 7u);
}

} // namespace
