/*
 * Checks the functions that take paths apart, join them, resolve them and convert them from and to
 * other notations. Most tests walk a table of inputs and expected texts and need no files. The two
 * tests for unique names do need a temporary folder, because those functions step over names that
 * exist on disk. The absolute and full path tests build their expectations from the process's
 * current directory. The last test covers file names whose bytes are not UTF-8 and which must
 * still reach the same file after conversion.
 */
#include "string_printer.h"
#include "test_fs_support.h"
#include "ulvo_fs.h"
#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::String;
namespace fs = ulvo::fs;

TEST(FsPathTest, SplitsPaths)
{
    // stem cuts at the last dot and baseName at the first, so a.tar.gz gives a.tar and a. The dot
    // that begins .profile starts no extension. A trailing slash means there is no file name, and
    // /x/dir/ then comes back unchanged from removeExtension.
    const struct
    {
        const wchar_t* path;
        const wchar_t* fileName;
        const wchar_t* stem;
        const wchar_t* extension;
        const wchar_t* parent;
        const wchar_t* baseName;
        const wchar_t* withoutExtension;
    } cases[] = {
        {L"/x/a.tar.gz", L"a.tar.gz", L"a.tar", L".gz", L"/x", L"a", L"/x/a.tar"},
        {L"/x/A.VMF", L"A.VMF", L"A", L".VMF", L"/x", L"A", L"/x/A"},
        {L"/x/.profile", L".profile", L".profile", L"", L"/x", L".profile", L"/x/.profile"},
        {L"/x/dir/", L"", L"", L"", L"/x/dir", L"", L"/x/dir/"},
        {L"/x/a.", L"a.", L"a", L".", L"/x", L"a", L"/x/a"},
        {L"run.vmf", L"run.vmf", L"run", L".vmf", L"", L"run", L"run"},
        {L"/", L"", L"", L"", L"/", L"", L"/"},
        {L"/x/\u00e4\U0001F600.kml", L"\u00e4\U0001F600.kml", L"\u00e4\U0001F600", L".kml", L"/x",
         L"\u00e4\U0001F600", L"/x/\u00e4\U0001F600"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(String(c.path));
        EXPECT_EQ(fs::fileName(String(c.path)), c.fileName);
        EXPECT_EQ(fs::stem(c.path), c.stem);
        EXPECT_EQ(fs::extension(c.path), c.extension);
        EXPECT_EQ(fs::parentPath(c.path), c.parent);
        EXPECT_EQ(fs::baseName(c.path), c.baseName);
        EXPECT_EQ(fs::removeExtension(c.path), c.withoutExtension);
    }
    EXPECT_EQ(fs::fileName(std::wstring(L"/x/y.txt")), L"y.txt");
    EXPECT_EQ(fs::extensionWithoutDot("/x/a.tar.gz"), "gz");
    EXPECT_EQ(fs::extensionWithoutDot("/x/a"), "");
    EXPECT_EQ(fs::extensionWithoutDot(""), "");
    // The wanted extension is given without its dot and case is ignored on both sides. Only the
    // last extension counts, so a.vmf.bak is no vmf file.
    EXPECT_TRUE(fs::hasExtension("/x/A.VMF", "vmf"));
    EXPECT_TRUE(fs::hasExtension("/x/a.vmf", "VMF"));
    EXPECT_FALSE(fs::hasExtension("/x/a.vmf", "kpo"));
    EXPECT_FALSE(fs::hasExtension("/x/a.vmf.bak", "vmf"));
}

TEST(FsPathTest, JoinsAndClassifies)
{
    EXPECT_EQ(fs::join("/a", "b"), "/a/b");
    EXPECT_EQ(fs::join("/a/", "b/c.txt"), "/a/b/c.txt");
    // An absolute second part replaces the first instead of being appended, so a caller joining a
    // user's text can end up outside the first folder.
    EXPECT_EQ(fs::join("/a", "/b"), "/b");
    EXPECT_EQ(fs::join("", "b"), "b");
    EXPECT_TRUE(fs::isAbsolute("/a"));
    EXPECT_FALSE(fs::isAbsolute("a/b"));
    EXPECT_FALSE(fs::isAbsolute(""));
    // As the library's path classifies them.
    for (const char* path :
         {"/", "//server/x", "\\a", " /a", "./a", "~/a", "C:\\x", "C:/x", "\xc3\xa9/a", "/\xc3\xa9"})
        EXPECT_EQ(fs::isAbsolute(ulvo::fromUtf8(path)), std::filesystem::path(path).is_absolute()) << path;
    EXPECT_EQ(fs::makePreferred("/a/b"), "/a/b");
    // Only the separators change. The drive letter stays, which leaves C:/data/x.vmf a relative
    // path by POSIX rules.
    EXPECT_EQ(fs::fromWindowsPath("C:\\data\\x.vmf"), "C:/data/x.vmf");
    EXPECT_EQ(fs::fromWindowsPath("\\\\server\\share\\x"), "//server/share/x");
    EXPECT_EQ(fs::fromWindowsPath("/already/posix"), "/already/posix");

    const String cwd = ulvo::fromUtf8(std::filesystem::current_path().c_str());
    EXPECT_EQ(fs::absolutePath("rel/x"), cwd + "/rel/x");
    EXPECT_EQ(fs::absolutePath("/abs/x"), "/abs/x");
}

TEST(FsPathTest, FullPathsResolveDotsByText)
{
    const String cwd = ulvo::fromUtf8(std::filesystem::current_path().c_str());
    // Dots are resolved in the text alone, so rel need not exist: the .. removes the name before
    // it and the single dot disappears.
    EXPECT_EQ(fs::fullPath("rel/../x/./y"), cwd + "/x/y");
    // Three .. follow two names. The first two use up b and a, and the surplus one is dropped at
    // the root, which leaves /c.
    EXPECT_EQ(fs::fullPath("/a/b/../../../c"), "/c");
    EXPECT_EQ(fs::fullPath("/"), "/");
    EXPECT_EQ(fs::fullPath(""), "");
    EXPECT_EQ(fs::systemFullPath("/a/./b"), "/a/b");
    // 5001 characters exceed the 4096 that Linux usually allows for a path. The input has to come
    // back unchanged rather than shortened or as an exception.
    const String tooLong = "/" + String(std::wstring(5000, L'x'));
    EXPECT_EQ(fs::systemFullPath(tooLong), tooLong);
}

TEST(FsPathTest, UncAndUrlTexts)
{
    const struct
    {
        const wchar_t* text;
        bool unc;
        bool server;
    } unc[] = {
        {L"\\\\server", true, true},      {L"\\\\server\\share", true, false}, {L"//server", true, true},
        {L"//server/share", true, false}, {L"\\\\?\\server", true, true},      {L"/server", false, false},
        {L"server", false, false},
    };
    for (const auto& c : unc)
    {
        EXPECT_EQ(fs::isUncPath(c.text), c.unc) << String(c.text);
        EXPECT_EQ(fs::isUncServerName(c.text), c.server) << String(c.text);
    }

    // The scheme is matched without regard to case, and localhost is the one host name accepted
    // here. Escapes are decoded to bytes first and then read as UTF-8, so %C3%A4 becomes a single
    // letter. A percent sign without two hex digits stays as it is, while an encoded NUL makes the
    // whole URL unusable.
    const struct
    {
        const wchar_t* url;
        const wchar_t* path;
    } urls[] = {
        {L"file:///tmp/a%20b.txt", L"/tmp/a b.txt"},
        {L"FILE://localhost/tmp/x", L"/tmp/x"},
        {L"file:/tmp/x", L"/tmp/x"},
        {L"file:///tmp/%C3%A4%F0%9F%98%80", L"/tmp/\u00e4\U0001F600"},
        {L"file:///tmp/100%", L"/tmp/100%"},
        {L"file:///tmp/a%00b", L""},
        {L"file://server/share/x", L""},
        {L"file:relative", L""},
        {L"http://host/x", L""},
    };
    for (const auto& c : urls)
        EXPECT_EQ(fs::pathFromFileUrl(c.url), c.path) << String(c.url);
    EXPECT_TRUE(fs::isFileUrl("file:///x"));
    EXPECT_TRUE(fs::isFileUrl("File:/x"));
    EXPECT_FALSE(fs::isFileUrl("/file:/x"));
    // The blanks around the text go first, so the scheme is recognised at the start; the escapes
    // are decoded after that.
    EXPECT_EQ(fs::toLocalPath("  file:///tmp/x%21 \t"), "/tmp/x!");
    EXPECT_EQ(fs::toLocalPath(" /tmp/y \n"), "/tmp/y");
}

TEST(FsPathTest, UniquePathsCountBeforeTheExtensions)
{
    testsupport::TempFolder folder;
    const String d = ulvo::fromUtf8(folder.path().c_str()) + "/";
    // A number is added even though run.vmf itself is free, unlike with uniquePath further down.
    // Counting starts at 000 and the digits go before the first dot, as log.vmf.gz shows.
    EXPECT_EQ(fs::makeUniquePath(d + "run.vmf"), d + "run000.vmf");
    folder.write("run000.vmf");
    folder.write("run001.vmf");
    EXPECT_EQ(fs::makeUniquePath(d + "run.vmf"), d + "run002.vmf");
    // Digits at the end of the name are taken as the last number used: 7 goes on to 8, padded to
    // three places. Taken numbers are then stepped over, as with a4, where a005 exists and a006
    // results.
    EXPECT_EQ(fs::makeUniquePath(d + "run7.vmf"), d + "run008.vmf");
    EXPECT_EQ(fs::makeUniquePath(d + "run150.vmf"), d + "run151.vmf");
    EXPECT_EQ(fs::makeUniquePath(d + "run099.vmf"), d + "run100.vmf");
    EXPECT_EQ(fs::makeUniquePath(d + "log.vmf.gz"), d + "log000.vmf.gz");
    EXPECT_EQ(fs::makeUniquePath(d + "noext"), d + "noext000");
    folder.write("a005");
    EXPECT_EQ(fs::makeUniquePath(d + "a4"), d + "a006");
    // The digits are converted to a number, and eleven nines do not fit the type used. The
    // conversion error reaches the caller instead of the count wrapping round.
    EXPECT_THROW(fs::makeUniquePath(d + "run99999999999.vmf"), ulvo::BadStringConversion);
}

TEST(FsPathTest, UniqueFileNamesCountInParenthesesBeforeTheExtension)
{
    testsupport::TempFolder folder;
    const String d = ulvo::fromUtf8(folder.path().c_str()) + "/";
    folder.write("user_settings.xml");
    EXPECT_EQ(fs::uniqueFileName(d + "user_settings.xml"), d + "user_settings (1).xml");
    folder.write("user_settings (1).xml");
    EXPECT_EQ(fs::uniqueFileName(d + "user_settings.xml"), d + "user_settings (2).xml");
    // A stem that already carries a number counts on from it.
    EXPECT_EQ(fs::uniqueFileName(d + "a  (4).xml"), d + "a (5).xml");
    // Parentheses count as a counter only when they hold a number; (x) belongs to the name, so a
    // new (1) follows it. In the line above, the two blanks before (4) shrink to one.
    EXPECT_EQ(fs::uniqueFileName(d + "a (x).xml"), d + "a (x) (1).xml");
    EXPECT_EQ(fs::uniqueFileName(d + "noext"), d + "noext (1)");
    // uniquePath keeps a free path as it is.
    EXPECT_EQ(fs::uniquePath(d + "free.xml"), d + "free.xml");
    // The path is taken, and so is (1), so uniquePath now gives the same answer as uniqueFileName.
    EXPECT_EQ(fs::uniquePath(d + "user_settings.xml"), d + "user_settings (2).xml");
}

TEST(FsPathTest, SizeTexts)
{
    // A megabyte is 1048576 bytes, but the gigabyte used here is 1000 of those. 1048575000 bytes
    // are just below 1000 MB and round up to 1000.00 MB, while 1048576000 switch to 1.00 GB. The
    // last row is 5242880 MB, hence 5242.88 GB.
    const struct
    {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0.00 MB"},
        {1023, "0.00 MB"},
        {1048576, "1.00 MB"},
        {1572864, "1.50 MB"},
        {1048575000, "1000.00 MB"},
        {1048576000, "1.00 GB"},
        {5497558138880ULL, "5242.88 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::sizeText(c.bytes), c.text) << c.bytes;
}

TEST(PlainNames, NamesThatLeaveTheFolderOrNameNoFileAreRefused)
{
    // The dot names are refused only as whole names, so ..Night is usable. Separators and control
    // characters, 0x7F included, are refused. A lone surrogate such as 0xDCFF passes, because it
    // stands for a byte that is not UTF-8 in a name that can exist on disk.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"Night", true},   {L"a.b", true},        {L"..Night", true},   {L"", false},
        {L".", false},      {L"..", false},        {L"../x", false},     {L"a/b", false},
        {L"/etc/x", false}, {L"tab\there", false}, {L"bell\x7f", false}, {L"bad\xDCFF", true},
    };
    for (const auto& [name, usable] : cases)
        EXPECT_EQ(fs::isPlainName(name), usable) << String(name).utf8_string();
}

TEST(FsPathTest, NamesThatAreNotUtf8SurviveTheRoundTrip)
{
    // A byte that is no part of valid UTF-8 becomes the code 0xDC00 plus its value, so 0xFF turns
    // into 0xDCFF. Such lone surrogates do not come from valid UTF-8, which lets native() turn
    // them back into the same byte without ambiguity.
    const struct
    {
        std::string bytes;
        // Some literals below are split before the letter b because b is a hex digit: written in
        // one piece, it would be read as part of the escape in front of it.
        std::wstring text;
    } cases[] = {
        {"plain", L"plain"},
        {"\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},
        {"\xF0\x9F\x8F\x81", L"\U0001F3C1"},
        {"a\xFF"
         "b",
         L"a\xDCFF"
         "b"},
        // A lead byte whose follower is no continuation: both bytes stand alone.
        {"\xC3\x28", L"\xDCC3("},
        // Overlong "/" and an encoded surrogate are not UTF-8 either.
        {"\xC0\xAF", L"\xDCC0\xDCAF"},
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},
        {"\xE2\x82", L"\xDCE2\xDC82"},
        {"\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},
    };
    for (const auto& c : cases)
    {
        const String text = fs::fromNative(c.bytes);
        EXPECT_EQ(text.ToStdWstring(), c.text) << c.bytes;
        EXPECT_EQ(fs::native(text), c.bytes);
    }
    // Display text gives each escaped byte as U+FFFD. That loses which byte it was, so the result
    // suits showing a name but not opening the file.
    EXPECT_EQ(fs::displayName(fs::fromNative(std::string("a\xFF\xC3\x28"))).ToStdWstring(),
              L"a\uFFFD\uFFFD(");
    // Another lone surrogate names no byte of its own.
    EXPECT_EQ(fs::native(String(L"x\xD800")), "x\xEF\xBF\xBD");
}

} // namespace
