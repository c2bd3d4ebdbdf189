// Loading definitions from ORT files and definition archives: what the extraction cache may hold,
// when it is reused, which archives are refused, and which extension files are attached.
#include "fixture_folder.h"
#include "install_ortloading.h"
#include "test_sandbox.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_path.h"
#include "ulvo_memorystream.h"
#include "ulvo_storageerror.h"
#include "ulvocom_ortexceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{

namespace stdfs = std::filesystem;
using ulvocom::ZorAza;

// A file that cannot be opened reads as an empty string, so a missing extraction shows up as a
// failed comparison and not as an exception. Binary mode keeps the bytes unchanged, which body()
// needs when it packs a definition into an archive.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ulvo::String wide(const std::string& text)
{
    return ulvo::fromUtf8(text.c_str());
}

struct EntrySpec
{
    std::uint16_t type;
    std::string name;
    std::string data;
    // Tests leave this at 1 unless they want an entry without a digest, which they get by passing
    // 0.
    std::uint16_t contentHash = 1;
};

// The generated fixtures are shared by the suite and only read. Sandbox and context are new for
// each test, so files cached by one test cannot answer an extraction in another.
class OrtLoadingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_fixtures = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_fixtures->generate("definitions", {std::string(32, 'a')}, "make_ort.py"));
        s_archives = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_archives->generate("archives", {}, "make_ecu_archive.py"));
    }
    static void TearDownTestSuite()
    {
        s_fixtures.reset();
        s_archives.reset();
    }

    // The cache folder has to exist even if nothing is extracted: the signature test calls
    // is_empty on it, which throws for a missing path.
    void SetUp() override
    {
        m_context.extractionFolder = wide(cache());
        stdfs::create_directories(cache());
    }

    std::string cache() const { return m_sandbox / "cache"; }
    static std::string body() { return fileText(s_fixtures->path("definition_323.ort")); }

    // Writes an archive into the sandbox and returns its path. Body and identity are given
    // separately, so a test can pair a loadable definition with a different DefinitionType or
    // FileSha1. The parse is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::string
    archive(const std::string& name, const std::vector<EntrySpec>& entries,
            const std::string& identity = R"({"Name":"QZ80TEST","Version":"1.23","DefinitionType":"ort"})",
            int version = 3) const
    {
        const std::string path = m_sandbox / name;
        ulvocom::EcuIdentity header;
        EXPECT_TRUE(header.parse(identity));
        ulvo::TFileStream file(wide(path),
                               ulvo::Win32File::kRead | ulvo::Win32File::kWrite | ulvo::Win32File::kCreate);
        // Declared after the file, so it is destroyed first, while the stream it was given still
        // exists.
        ulvocom::ZorAzaArchive writer(file, header, version);
        for (const EntrySpec& spec : entries)
        {
            ZorAza entry;
            entry.type = spec.type;
            entry.name = spec.name;
            entry.contentHash = spec.contentHash;
            ulvo::TConstMemRefStream source(spec.data.data(), static_cast<std::int64_t>(spec.data.size()));
            writer.addEntry(entry, source, {});
        }
        return path;
    }

    // Opens the archive afresh on each call, so two calls share only m_context and the files on
    // disk. The cache test depends on this.
    tqcore::ExtractedEntry extract(const std::string& path, std::size_t index) const
    {
        ulvo::TFileStream file(wide(path), ulvo::Win32File::kRead);
        const ulvocom::ZorAzaArchive reader(file, true);
        return tqcore::ExtractArchiveEntry(m_context, {}, reader, file, index);
    }

    static std::unique_ptr<ulvo::testing::FixtureFolder> s_fixtures;
    static std::unique_ptr<ulvo::testing::FixtureFolder> s_archives;
    testsupport::Sandbox m_sandbox;
    tqcore::OrtLoadContext m_context;
};

std::unique_ptr<ulvo::testing::FixtureFolder> OrtLoadingTest::s_fixtures;
std::unique_ptr<ulvo::testing::FixtureFolder> OrtLoadingTest::s_archives;

TEST_F(OrtLoadingTest, OrtFilesAndArchivesLoadOtherFilesDoNot)
{
    const ulvocom::OrtPtr plain =
        tqcore::LoadOrtFile(m_context, wide(s_fixtures->path("definition_323.ort")), nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name(), ulvo::String(L"QZ80TEST"));

    // The bytes are those of the file that loaded above; only the name differs, so the refusal
    // comes from the .a2l ending.
    const std::string a2lCopy = m_sandbox / "same.a2l";
    stdfs::copy_file(s_fixtures->path("definition_323.ort"), a2lCopy);
    EXPECT_FALSE(tqcore::LoadOrtFile(m_context, wide(a2lCopy), nullptr));

    const std::string packed = archive("d.zoraza", {{ZorAza::kDefinition, "body", body()}});
    ulvocom::InstalledEcu installed;
    installed.filename = wide(packed);
    // A SHA-1 has 40 hex digits, so these four cannot have been computed from the file. Finding
    // them in the definition shows that the value was taken from the installed record.
    installed.identity.setUtf8("FileSha1", "00ff");
    const ulvocom::OrtPtr fromArchive = tqcore::LoadOrtFile(m_context, wide(packed), &installed);
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(fromArchive->name(), ulvo::String(L"QZ80TEST"));
    EXPECT_EQ(fromArchive->fileSha1(), "00ff");

    // The body is the one that loaded a moment ago. The identity's DefinitionType alone makes the
    // difference, and the outcome is a null pointer, not an exception.
    const std::string a2lArchive = archive("a.zoraza", {{ZorAza::kDefinition, "body", body()}},
                                           R"({"Name":"QZ80TEST","DefinitionType":"a2l"})");
    EXPECT_FALSE(tqcore::LoadOrtFile(m_context, wide(a2lArchive), nullptr));
}

TEST_F(OrtLoadingTest, ArchiveExtensionsAreAttached)
{
    const std::string packed = archive(
        "d.zoraza", {{ZorAza::kDefinition, "body", body()}, {ZorAza::kExtension, "engine.edx", "{\"x\":1}"}});
    const ulvocom::OrtPtr ort = tqcore::LoadOrtFile(m_context, wide(packed), nullptr);
    ASSERT_TRUE(ort);
    ASSERT_EQ(ort->extensions().size(), 1u);
    EXPECT_EQ(ort->extensions()[0]->content(), "{\"x\":1}");
}

TEST_F(OrtLoadingTest, UntrustedSignaturesAreRefused)
{
    for (const char* name : {"signed_flipped.zoraza", "signed_other.zoraza", "signed_der.zoraza"})
    {
        // Stays empty when nothing is thrown, so an archive that loads after all fails the
        // comparison below too.
        std::string message;
        try
        {
            tqcore::LoadOrtFile(m_context, wide(s_archives->path(name)), nullptr);
        }
        catch (const ulvo::ArchiveException& error)
        {
            message = ulvo::toUtf8(error.message());
        }
        EXPECT_EQ(message, "The signature of the ECU definition archive \"" + s_archives->path(name) +
                               "\" is not valid.")
            << name;
    }
    // The refusal must leave nothing behind: no entry of the three archives may remain extracted.
    EXPECT_TRUE(stdfs::is_empty(cache()));
}

// The body of a damaged archive's entry is no definition: the archive the user chose is named,
// neither the place its entry was put nor the body's first bytes as a version.
TEST_F(OrtLoadingTest, AnEntryThatIsNoDefinitionNamesItsArchive)
{
    for (const char* name : {"v1.zoraza", "v2_plain.zoraza"})
    {
        std::string message;
        try
        {
            tqcore::LoadOrtFile(m_context, wide(s_archives->path(name)), nullptr);
        }
        catch (const ulvocom::OrtArchiveNotDefinitionException& error)
        {
            message = ulvo::toUtf8(error.message());
        }
        EXPECT_EQ(message, "\"" + s_archives->path(name) + "\" is not an ECU definition file.") << name;
    }
}

TEST_F(OrtLoadingTest, EntryNamesStayInsideTheCache)
{
    // The last path component of the entry name is kept, with both slash and backslash as
    // separators: "../x" gives "x" and "dir\\y.edx" gives "y.edx". Names that leave nothing
    // usable, or hold a line break, become "e0".
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        {"../x", "x"}, {"/etc/x", "x"}, {"a\nb", "e0"},          {"..", "e0"},
        {".", "e0"},   {"", "e0"},      {"dir\\y.edx", "y.edx"},
    };
    for (const auto& c : cases)
    {
        const std::string packed = archive("n.zoraza", {{ZorAza::kExtension, c.name, "text"}});
        const tqcore::ExtractedEntry entry = extract(packed, 0);
        const stdfs::path path = ulvo::fs::native(entry.path);
        EXPECT_EQ(path.filename(), c.file) << c.name;
        // Extracted files lie at cache/folder/file, so two steps up must be the cache itself. A
        // file written to cache/x by way of "../x" would give the sandbox here.
        EXPECT_EQ(path.parent_path().parent_path(), stdfs::path(cache())) << c.name;
        EXPECT_EQ(fileText(path), "text") << c.name;
        stdfs::remove(packed);
    }
    // This is where "../x" would land if it were joined directly to the cache folder.
    EXPECT_FALSE(stdfs::exists(m_sandbox / "x"));
}

TEST_F(OrtLoadingTest, CachedFilesAreReusedReplacedOrNeverFollowed)
{
    const std::string packed = archive("c.zoraza", {{ZorAza::kExtension, "e.edx", "good"}});
    const tqcore::ExtractedEntry first = extract(packed, 0);
    const std::string path = ulvo::fs::native(first.path);
    // The keyword struct is needed because stat also names the function called below.
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_EQ(extract(packed, 0).path, first.path);
    struct stat again
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, before.st_ino) << "a file with its stored digest is not extracted again";

    // As long as "good", so a check of the file size alone would keep the altered file.
    std::ofstream(path, std::ios::trunc) << "evil";
    EXPECT_EQ(extract(packed, 0).path, first.path);
    EXPECT_EQ(fileText(path), "good");

    const std::string outside = m_sandbox / "outside.txt";
    std::ofstream(outside) << "keep";
    stdfs::remove(path);
    // The link sits exactly where the entry belongs. Extraction has to replace the link; writing
    // through it would overwrite outside.txt, which the last check would notice.
    stdfs::create_symlink(outside, path);
    EXPECT_EQ(extract(packed, 0).path, first.path);
    EXPECT_FALSE(stdfs::is_symlink(path));
    EXPECT_EQ(fileText(path), "good");
    EXPECT_EQ(fileText(outside), "keep");
}

TEST_F(OrtLoadingTest, EntriesWithoutDigestGoUnderTheirContentHash)
{
    const std::string packed = archive("v2.zoraza", {{ZorAza::kExtension, "e.edx", "abc", 0}});
    const tqcore::ExtractedEntry entry = extract(packed, 0);
    // With a content hash of 0 the folder name must be 64 lowercase hex digits, that is 32 bytes.
    const std::string folder = stdfs::path(ulvo::fs::native(entry.path)).parent_path().filename();
    EXPECT_EQ(folder.size(), 64u);
    EXPECT_EQ(folder.find_first_not_of("0123456789abcdef"), std::string::npos);

    // The identity's "FileSha1" names the definition's folder only when it is hexadecimal.
    const std::string named = archive("f.zoraza", {{ZorAza::kDefinition, "body", body(), 0}},
                                      R"({"Name":"Q","DefinitionType":"ort","FileSha1":"../../evil"})");
    const tqcore::ExtractedEntry definition = tqcore::ExtractArchiveDefinition(m_context, wide(named), {});
    const stdfs::path where = ulvo::fs::native(definition.path);
    // Used as a folder name, "../../evil" would lead out of the cache; the definition must still
    // lie exactly one folder below it.
    EXPECT_EQ(where.parent_path().parent_path(), stdfs::path(cache()));
    // The entry is called just "body"; the ending is added on extraction.
    EXPECT_EQ(where.filename(), "body.ort");
    EXPECT_EQ(definition.definitionKind, 2);
}

TEST_F(OrtLoadingTest, ExtensionFilesNamedByIdentityTextComeFirst)
{
    // Loaded only to learn the identity text, which becomes a file name below. A slash in it would
    // point to another folder, hence the check that there is none.
    const ulvocom::OrtPtr probe =
        tqcore::LoadOrtFile(m_context, wide(s_fixtures->path("definition_323.ort")), nullptr);
    ASSERT_TRUE(probe);
    const ulvo::String identityText = probe->identityText();
    ASSERT_EQ(identityText.find_first_of(L"/\\"), ulvo::String::npos);
    // Checked to lie in the sandbox, since the test writes into it. The folder must exist by now,
    // because ofstream creates no directories.
    const std::string folder = ulvo::fs::native(tqcore::ExtensionFolders().front());
    EXPECT_EQ(folder, m_sandbox / "data/ULVO/Ryndesk/edx");
    std::ofstream(folder + "/QZ80TEST.r1.edx") << "by name";
    std::ofstream(folder + "/" + ulvo::toUtf8(identityText) + ".zedx") << "by identity";

    const ulvocom::OrtPtr ort =
        tqcore::LoadOrtFile(m_context, wide(s_fixtures->path("definition_323.ort")), nullptr);
    // Both files match this definition, yet one extension is attached: a match by identity text
    // ends the search before the name is tried.
    ASSERT_EQ(ort->extensions().size(), 1u);
    EXPECT_EQ(ort->extensions()[0]->content(), "by identity");

    stdfs::remove(folder + "/" + ulvo::toUtf8(identityText) + ".zedx");
    const ulvocom::OrtPtr byName =
        tqcore::LoadOrtFile(m_context, wide(s_fixtures->path("definition_323.ort")), nullptr);
    ASSERT_EQ(byName->extensions().size(), 1u);
    EXPECT_EQ(byName->extensions()[0]->content(), "by name");
    EXPECT_FALSE(tqcore::LoadExtensionFiles(*byName)) << "a definition with extensions gets no more";
}

} // namespace
