// Link files read and written by GLib's key-file reader, the one the desktop itself uses.
#include "gui_pump.h"
#include "string_printer.h"
#include "test_sandbox.h"
#include "ulvo_shelllink.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <string>

namespace
{

using ulvo::ShellLink;
using ulvo::ShellPath;
using ulvo::testing::pathText;

// The two placeholder texts keep a file GLib cannot parse apart from a key that is not there, so a
// failed comparison tells which it was.
std::string keyFileValue(const std::string& file, const char* key)
{
    GKeyFile* keys = g_key_file_new();
    std::string value = "<unreadable>";
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr))
    {
        // GLib undoes the key file's escapes here and returns a copy that the caller frees.
        gchar* text = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
        value = text ? text : "<missing>";
        g_free(text);
    }
    g_key_file_free(keys);
    return value;
}

TEST(ShellLinkKeyFileTest, GLibReadsOurLinksAndWeReadItsLinks)
{
    testsupport::Sandbox sandbox;
    // The space, the umlaut and the # all have to be percent-encoded in the link's URL.
    std::filesystem::create_directories(sandbox / "home/Runs ä#1");
    const ShellPath target = ShellPath::fromPath(pathText(sandbox / "home/Runs ä#1"));
    ShellLink link;
    link.setTarget(target);
    // A leading space, a line break and a backslash cannot stand literally in a key file; they
    // survive only if written as escapes.
    link.setDescription(L" Monday\nruns\\ ");
    const std::string ours = sandbox / "ours.desktop";
    ASSERT_TRUE(link.save(pathText(ours)));
    EXPECT_EQ(keyFileValue(ours, "Type"), "Link");
    EXPECT_EQ(keyFileValue(ours, "Name"), " Monday\nruns\\ ");
    // GLib's own encoding of the path is the expected value, and it is used again for the second
    // link before it is freed.
    gchar* uri = g_filename_to_uri((sandbox / "home/Runs ä#1").c_str(), nullptr, nullptr);
    EXPECT_EQ(keyFileValue(ours, "URL"), uri);

    GKeyFile* keys = g_key_file_new();
    g_key_file_set_string(keys, G_KEY_FILE_DESKTOP_GROUP, "Type", "Link");
    // GLib writes the leading tab as an escape, which load() has to undo.
    g_key_file_set_string(keys, G_KEY_FILE_DESKTOP_GROUP, "Name", "\tTabbed name");
    g_key_file_set_string(keys, G_KEY_FILE_DESKTOP_GROUP, "URL", uri);
    const std::string theirs = sandbox / "theirs.desktop";
    ASSERT_TRUE(g_key_file_save_to_file(keys, theirs.c_str(), nullptr));
    g_key_file_free(keys);
    g_free(uri);
    ShellLink loaded;
    ASSERT_TRUE(loaded.load(pathText(theirs)));
    EXPECT_EQ(loaded.target(), target);
    EXPECT_EQ(loaded.description(), L"\tTabbed name");
}

} // namespace
