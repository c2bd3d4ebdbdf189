/*
 * Checks registry keys that live in a text file inside a sandbox folder. The fixture points the
 * data folder variable at the sandbox, programKey() makes the writable key that several cases
 * start from, and registryFileText() reads the stored bytes so that a case can look past the key
 * interface. Failing calls go through registryErrorText(), which turns an exception into its
 * leading text for comparison. Two tests need no store and run without the fixture: path
 * normalising and the decoding of string data.
 */
#include "string_printer.h"
#include "test_sandbox.h"

#include <gtest/gtest.h>

#include "ulvo_registrykey.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace
{

using ulvo::RegistryException;
using ulvo::RegistryKey;
using ulvo::RegistryValue;
using ulvo::String;

// Binary mode keeps the bytes as stored, so two results can be compared to show that a file did
// not change. A file that cannot be opened gives an empty string.
std::string registryFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The message up to the system's description of the code.
String registryErrorText(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const RegistryException& e)
    {
        const String message = e.message();
        return message.BeforeFirst(L'\r');
    }
    // Equals none of the expected messages, so a call that should throw but returns makes the
    // comparison fail. Exceptions of other types pass through to the test framework.
    return "no exception";
}

class RegistryKeyTest : public ::testing::Test
{
protected:
    // The sandbox member is already built when this body runs, and the test body that makes the
    // first key comes later, so the keys find the variable set.
    RegistryKeyTest() { sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata"); }

    std::string storeFile() const { return sandbox / "appdata/registry.txt"; }

    // Software\ULVO\Ryndesk below the current user, made when missing.
    RegistryKey programKey()
    {
        RegistryKey key(RegistryKey::currentUser());
        key.create(L"Software\\ULVO\\Ryndesk", ulvo::KEY_READ | ulvo::KEY_WRITE);
        return key;
    }

    testsupport::Sandbox sandbox;
};

TEST(RegistryPath, Normalising)
{
    // Blanks and separators at the front go together, so "/ /a" becomes "a". Both kinds of slash
    // turn into a backslash and a run of them counts as one: "a\\\b//c" becomes "a\b\c". A blank
    // inside a name stays.
    const struct
    {
        const wchar_t* path;
        const wchar_t* normal;
    } cases[] = {
        {L" \\Software//ULVO\\\\Ryndesk\\", L"Software\\ULVO\\Ryndesk"},
        {L"/ /a", L"a"},
        {L"a\\\\\\b//c", L"a\\b\\c"},
        {L"a b\\c d", L"a b\\c d"},
        {L"\\\\", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(String(c.normal), ulvo::normalizeRegistryPath(c.path)) << c.path;
    // An empty base hands the second part back as it is, doubled slashes included. With a base the
    // second part is normalised first and then joined by one backslash.
    EXPECT_EQ(String("a//b\\\\c"), ulvo::joinRegistryPath(L"", L"a//b\\\\c")) << "no base: unchanged";
    EXPECT_EQ(String("Software\\a\\b"), ulvo::joinRegistryPath(L"Software", L"/a//b/"));
}

TEST_F(RegistryKeyTest, ValuesKeepTheirTypesAcrossKeys)
{
    RegistryKey key = programKey();
    // The last character lies outside the 16-bit range and needs two UTF-16 units, so a store that
    // handles single units would damage it.
    key.setValue(L"Version", RegistryValue::fromString(L"3.1.20.500 \u00e9\U0001F600"));
    key.setValue(L"Count", RegistryValue::fromNumber(0xDEADBEEF));
    // A line feed and a quote among the bytes would break a line of the text file if they were
    // written raw.
    key.setValue(L"Blob", RegistryValue{ulvo::REG_BINARY, {0, 1, 0xFF, '\n', '"'}});
    // Names need the same care as values. The text ends in a backslash, which must not swallow a
    // closing quote when it is read back.
    key.setValue(L"Quoted \"name\"\n", RegistryValue::fromString(L"line\none \"two\" \\"));

    // A fresh key on the same path, written with other case and separators.
    RegistryKey other(RegistryKey::currentUser());
    other.open(L"software\\ulvo/RYNDESK", ulvo::KEY_READ);
    EXPECT_EQ(String(L"3.1.20.500 \u00e9\U0001F600"), other.getString(L"version"));
    EXPECT_EQ(String(L"line\none \"two\" \\"), other.getString(L"Quoted \"name\"\n"));
    const RegistryValue count = other.queryValue(L"Count");
    EXPECT_EQ(ulvo::REG_DWORD, count.type);
    // Number data is held low byte first, so 0xDEADBEEF becomes EF BE AD DE.
    EXPECT_EQ((std::vector<unsigned char>{0xEF, 0xBE, 0xAD, 0xDE}), count.data);
    EXPECT_EQ((std::vector<unsigned char>{0, 1, 0xFF, '\n', '"'}), other.queryValue(L"Blob").data);
    // An empty sub path asks about the opened key itself.
    EXPECT_TRUE(other.exists(L"", ulvo::KEY_READ));
    EXPECT_TRUE(RegistryKey::currentUser().exists(L"Software\\ULVO", ulvo::KEY_READ));

    const RegistryKey copy(other);
    EXPECT_EQ(String("3.1.20.500 \u00e9\U0001F600"), copy.getString(L"Version"));
    // In the file the number is written as eight lower-case hex digits with the high digits first,
    // the reverse of the byte order in the data.
    EXPECT_NE(std::string::npos, registryFileText(storeFile()).find("\"Count\"=dword:deadbeef"));
}

TEST_F(RegistryKeyTest, MissingKeysValuesAndWrongTypes)
{
    RegistryKey key = programKey();
    key.setValue(L"Count", RegistryValue::fromNumber(7));

    // Starts as true, so the check below shows that the call itself cleared it.
    bool found = true;
    // With a flag to report through, a missing value comes back as type 0 with no data. Without
    // the flag the same query throws, as the next checks show.
    const RegistryValue missing = key.queryValue(L"Nothing", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(0u, missing.type);
    EXPECT_TRUE(missing.data.empty());
    EXPECT_EQ(String("Failed to query value: Software\\ULVO\\Ryndesk\\Nothing"),
              registryErrorText([&] { key.queryValue(L"Nothing"); }));
    // With no value name there is nothing to append, so the message names the key alone.
    EXPECT_EQ(String("Failed to query value for key Software\\ULVO\\Ryndesk"),
              registryErrorText([&] { key.queryValue(L""); }));
    // A number is not converted to text; asking for a string is an error.
    EXPECT_EQ(String("Incorrect type for conversion"), registryErrorText([&] { key.getString(L"Count"); }));
    EXPECT_FALSE(key.exists(L"Missing", ulvo::KEY_READ));

    RegistryKey root(RegistryKey::currentUser());
    EXPECT_EQ(String("Failed to open registry path: Software\\Nowhere"),
              registryErrorText([&] { root.open(L"Software\\Nowhere", ulvo::KEY_READ); }));
    EXPECT_EQ(String("Failed to set value: Software\\ULVO\\Ryndesk\\Text"),
              registryErrorText(
                  [&]
                  {
                      // The key was opened for reading only, so the write is refused although
                      // programKey() can write to the same path.
                      RegistryKey reader(RegistryKey::currentUser());
                      reader.open(L"Software\\ULVO\\Ryndesk", ulvo::KEY_READ);
                      reader.setValue(L"Text", RegistryValue::fromString(L"x"));
                  }));
    EXPECT_EQ(String("Failed to set value: Software\\ULVO\\Ryndesk\\Short"),
              registryErrorText(
                  [&] {
                      // A REG_DWORD takes four bytes, so two bytes are refused and not padded.
                      key.setValue(L"Short", RegistryValue{ulvo::REG_DWORD, {1, 2}});
                  }));
}

TEST(RegistryValue, StringsAreBoundedByTheirData)
{
    // The data is UTF-16 with the low byte first. Decoding stops at the first zero unit or at the
    // end of the data, and an odd last byte is dropped: 'a', 0, 'b' gives "a". The bytes 3D D8 00
    // DE form the pair D83D DE00, which is U+1F600; the first half alone becomes U+FFFD.
    const struct
    {
        std::vector<unsigned char> data;
        const wchar_t* text;
    } cases[] = {
        {{}, L""},
        {{'a', 0, 'b', 0}, L"ab"},
        {{'a', 0, 'b', 0, 0, 0, 0, 0}, L"ab"},
        {{'a', 0, 'b'}, L"a"},
        {{0x3D, 0xD8, 0x00, 0xDE, 0, 0}, L"\U0001F600"},
        {{0x3D, 0xD8}, L"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(String(c.text), (RegistryValue{ulvo::REG_SZ, c.data}.toString())) << c.data.size();
}

TEST_F(RegistryKeyTest, ReadOnlyRootsAndOtherMachines)
{
    RegistryKey machine(RegistryKey::localMachine());
    EXPECT_EQ(
        String("Failed to create registry path: Software\\ULVO"),
        registryErrorText([&] { machine.create(L"Software\\ULVO", ulvo::KEY_READ | ulvo::KEY_WRITE); }));
    RegistryKey classes(RegistryKey::classesRoot());
    EXPECT_FALSE(classes.exists(L".txt", ulvo::KEY_READ));

    const ulvo::RegistryRoot root(ulvo::RegistryRoot::Hive::CurrentUser);
    // A machine name together with a root makes the constructor itself throw, before any key is
    // opened.
    EXPECT_EQ(String("Failed to connect to the registry on machine: buildhost"),
              registryErrorText([&] { RegistryKey remote(&root, L"buildhost"); }));
    // With no root the same machine name does not throw. The key is simply not connected, and
    // existence queries answer false.
    RegistryKey detached(nullptr, L"buildhost");
    EXPECT_FALSE(detached.exists(L"Software", ulvo::KEY_READ));
}

TEST_F(RegistryKeyTest, AFailedSaveLeavesTheOldFile)
{
    RegistryKey key = programKey();
    key.setValue(L"Kept", RegistryValue::fromString(L"old"));
    const std::string before = registryFileText(storeFile());

    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignoring
    // it before the limit is lowered makes the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the old value can be put back without
    // privileges. The 8000 bytes of Big do not fit in 4096.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const String error = registryErrorText(
        [&] {
            key.setValue(L"Big", RegistryValue{ulvo::REG_BINARY, std::vector<unsigned char>(8000)});
        });
    // The limit holds for every file the process writes, so it is lifted before the checks, whose
    // own output could run into it.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(String("Failed to set value: Software\\ULVO\\Ryndesk\\Big"), error);
    EXPECT_EQ(before, registryFileText(storeFile()));
    EXPECT_EQ(String("old"), key.getString(L"Kept"));
    // A failed save may leave the store and its lock file, but no half-written helper file.
    for (const auto& entry : std::filesystem::directory_iterator(sandbox / "appdata"))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "registry.txt" || name == "registry.txt.lock") << "left behind: " << name;
    }
}

TEST_F(RegistryKeyTest, ACorruptFileIsNeitherReadNorOverwritten)
{
    std::filesystem::create_directories(sandbox / "appdata");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first key looks at it.
    std::ofstream(storeFile()) << "not a registry\n";
    RegistryKey root(RegistryKey::currentUser());
    // A query treats the unreadable store as having no keys, while a change has to throw, because
    // saving would replace content that was never understood.
    EXPECT_FALSE(root.exists(L"Software", ulvo::KEY_READ));
    EXPECT_THROW(root.create(L"Software", ulvo::KEY_READ | ulvo::KEY_WRITE), RegistryException);
    EXPECT_EQ("not a registry\n", registryFileText(storeFile()));
}

} // namespace
