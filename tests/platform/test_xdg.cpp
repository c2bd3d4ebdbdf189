/*
 * Checks how the user's folders are read from the text of a user-dirs file and how the list of
 * data folders is taken from the environment. The parser gets the file text and the home folder as
 * arguments, while dataDirs reads XDG_DATA_DIRS itself, so that test has to change the variable
 * and put it back.
 */
#include "os/xdg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

TEST(UserDirsTest, ParsesTheValuesTheDesktopWrites)
{
    const std::string file = "# This file is written by xdg-user-dirs-update\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                             "  XDG_DOWNLOAD_DIR = \"$HOME/Down loads/\"\n"
                             "XDG_DOCUMENTS_DIR_OLD=\"/wrong\"\n"
                             "XDG_DOCUMENTS_DIR=\"/srv/docs \\\"quoted\\\" \\$x\"\n"
                             "XDG_MUSIC_DIR=\"$HOME\"\n"
                             "XDG_VIDEOS_DIR=\"$HOMEVIDEOS\"\n"
                             "XDG_PICTURES_DIR=\"Pictures\"\n"
                             "XDG_TEMPLATES_DIR=\"/first\"\n"
                             "XDG_TEMPLATES_DIR=\"/second\"\n"
                             "XDG_PUBLICSHARE_DIR=\"/unterminated\n"
                             "#XDG_COMMENTED_DIR=\"/commented\"\n";
    struct Case
    {
        const char* key;
        const char* expected;
    };
    // An empty result means unknown. "$HOMEVIDEOS" is not $HOME followed by a slash, "Pictures" is
    // relative, and the value without a closing quote is dropped. Of two lines for one key the
    // later wins, and a longer key such as XDG_DOCUMENTS_DIR_OLD does not match.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR", "/home/u/Desktop"},
        {"XDG_DOWNLOAD_DIR", "/home/u/Down loads"},
        {"XDG_DOCUMENTS_DIR", "/srv/docs \"quoted\" $x"},
        {"XDG_MUSIC_DIR", "/home/u"},
        {"XDG_VIDEOS_DIR", ""},
        {"XDG_PICTURES_DIR", ""},
        {"XDG_TEMPLATES_DIR", "/second"},
        {"XDG_PUBLICSHARE_DIR", ""},
        {"XDG_COMMENTED_DIR", ""},
        {"XDG_MISSING_DIR", ""},
    };
    // The home folder is passed with a trailing slash, which must be neither doubled nor kept:
    // "$HOME" alone gives "/home/u".
    for (const Case& c : cases)
        EXPECT_EQ(platform::parseUserDir(file, c.key, "/home/u/"), c.expected) << c.key;
}

TEST(UserDirsTest, HomeRelativeValueWithoutAHomeIsUnknown)
{
    // Putting in an empty home would give "/Desktop", a wrong but absolute path.
    EXPECT_EQ(platform::parseUserDir("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "XDG_DESKTOP_DIR", ""), "");
}

TEST(DataDirsTest, KeepsEveryAbsoluteEntryInOrder)
{
    const char* before = std::getenv("XDG_DATA_DIRS");
    // Copied because setenv may invalidate the pointer; nullopt records that the variable was not
    // set.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("XDG_DATA_DIRS", "/opt/share/:relative::/usr/share", 1);
    EXPECT_EQ(platform::dataDirs(), (std::vector<std::string>{"/opt/share", "/usr/share"}));
    ::setenv("XDG_DATA_DIRS", "relative", 1);
    // With no absolute entry left, the standard pair is used, as if the variable were unset.
    EXPECT_EQ(platform::dataDirs(), (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
    if (saved)
        ::setenv("XDG_DATA_DIRS", saved->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_DIRS");
}

} // namespace
