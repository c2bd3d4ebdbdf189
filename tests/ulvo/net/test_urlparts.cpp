/*
 * Checks how UrlParts cuts an address into four strings, both in its constructor and when parse()
 * refills an existing object.
 */
#include "ulvo_urlparts.h"

#include <gtest/gtest.h>

namespace
{

TEST(UrlParts, SplitTable)
{
    // The host runs to the first slash, so port, user and even "?x=1" stay in it. Scheme and host
    // are lowercased, path and query keep their case. Text without "://" lands wholly in the
    // scheme.
    const struct
    {
        std::string url, scheme, host, path, query;
    } cases[] = {
        {"HTTPS://Example.COM/Schemas/Setup.XML?Version=2", "https", "example.com", "/Schemas/Setup.XML",
         "Version=2"},
        {"http://host:8080/a/b", "http", "host:8080", "/a/b", ""},
        {"http://user@host/p#frag?q", "http", "user@host", "/p#frag", "q"},
        {"http://Host?x=1", "http", "host?x=1", "", ""},
        {"http://host", "http", "host", "", ""},
        {"Mailto:Someone", "mailto:someone", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases)
    {
        const ulvo::UrlParts parts(c.url);
        EXPECT_EQ(parts.scheme, c.scheme) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
        EXPECT_EQ(parts.query, c.query) << c.url;
    }
}

TEST(UrlParts, ParsingAgainReplacesTheParts)
{
    ulvo::UrlParts parts("http://a/b?c");
    // The new address has neither path nor query, so leftovers would show.
    parts.parse("ftp://d");
    EXPECT_EQ(parts.scheme, "ftp");
    EXPECT_EQ(parts.host, "d");
    EXPECT_EQ(parts.path, "");
    EXPECT_EQ(parts.query, "");
}

} // namespace
