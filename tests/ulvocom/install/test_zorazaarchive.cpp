// Definition archives written by make_ecu_archive.py from the format's tables, read back here,
// and archives written here read back byte-equal.
#include "fixture_folder.h"
#include "test_sandbox.h"
#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_memorystream.h"
#include "ulvo_storageerror.h"
#include "ulvocom_archivesignature.h"
#include "ulvocom_zorazaarchive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace
{

using ulvocom::ZorAza;
using ulvocom::ZorAzaAccess;
using ulvocom::ZorAzaArchive;

class ZorAzaArchiveTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("archives", {}, "make_ecu_archive.py"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static ulvo::String path(const std::string& name) { return ulvo::fromUtf8(s_folder->path(name).c_str()); }
    static std::string text(const std::string& name)
    {
        const std::vector<std::uint8_t> bytes = s_folder->bytes(name);
        return {bytes.begin(), bytes.end()};
    }

    // The plain content of one entry, or nullopt when its MAC check fails.
    static std::optional<std::string> read(const std::string& name, std::size_t index,
                                           const ZorAzaAccess& access)
    {
        ulvo::TFileStream file(path(name), ulvo::Win32File::kRead);
        const ZorAzaArchive archive(file, true);
        ulvo::TStdStringStream out;
        if (!archive.readEntry(index, out, access))
            return std::nullopt;
        return out.str();
    }

    static std::string exceptionText(const std::function<void()>& run)
    {
        try
        {
            run();
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    static std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
};

std::unique_ptr<ulvo::testing::FixtureFolder> ZorAzaArchiveTest::s_folder;

TEST_F(ZorAzaArchiveTest, EveryFixtureReadsBackItsPlainContent)
{
    const std::string body = text("body.bin");
    const struct
    {
        const char* file;
        std::size_t index;
        ZorAzaAccess access;
        std::string expected;
        int version;
    } cases[] = {
        {"v1.zoraza", 0, {}, body, 1},
        {"v2_plain.zoraza", 0, {}, body, 2},
        {"v2_plain.zoraza", 1, {}, "<extension/>", 2},
        {"v3_pw_sha256.zoraza", 0, {"secret", -1}, body, 3},
        {"v3_pw_sha1.zoraza", 0, {"secret", -1}, body, 3},
        {"v3_five.zoraza", 0, {"secret", -1}, "hello", 3},
        {"v3_keynumber.zoraza", 0, {"", 7}, body, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        ulvo::TFileStream file(path(c.file), ulvo::Win32File::kRead);
        const ZorAzaArchive archive(file, true);
        EXPECT_EQ(archive.version(), c.version);
        EXPECT_EQ(archive.header().getUtf8("Name"), "QZ80TEST");
        EXPECT_EQ(read(c.file, c.index, c.access), c.expected);
    }
}

TEST_F(ZorAzaArchiveTest, EntryRecordsFollowTheFileLayout)
{
    ulvo::TFileStream v1(path("v1.zoraza"), ulvo::Win32File::kRead);
    const ZorAzaArchive single(v1, true);
    ASSERT_EQ(single.entryCount(), 1u);
    EXPECT_EQ(single.entry(0).type, ZorAza::kDefinition);
    EXPECT_EQ(single.entry(0).dataOffset + single.entry(0).length, v1.size());

    ulvo::TFileStream v2(path("v2_plain.zoraza"), ulvo::Win32File::kRead);
    const ZorAzaArchive two(v2, true);
    ASSERT_EQ(two.entryCount(), 2u);
    EXPECT_EQ(two.entry(0).contentHash, 1);
    EXPECT_TRUE(two.entry(0).hash.empty());
    EXPECT_EQ(two.entry(1).type, ZorAza::kExtension);
    EXPECT_EQ(two.entry(1).name, "ext.xml");
    EXPECT_EQ(exceptionText([&] { two.entry(2); }), "Invalid index");

    ulvo::TFileStream five(path("v3_five.zoraza"), ulvo::Win32File::kRead);
    const ZorAzaArchive enciphered(five, true);
    // The length block and one padded block, then the MAC.
    EXPECT_EQ(enciphered.entry(0).length, 32u + 32u);
    EXPECT_EQ(enciphered.entry(0).mac.size(), 32u);
}

TEST_F(ZorAzaArchiveTest, AccessErrorsNameTheirCause)
{
    EXPECT_EQ(exceptionText([] { read("v3_five.zoraza", 0, {}); }), "Invalid password");
    EXPECT_EQ(exceptionText([] { read("v3_keynumber.zoraza", 0, {"", -1}); }), "Invalid key");
    // A wrong password fails the MAC check and writes nothing.
    EXPECT_EQ(read("v3_pw_sha256.zoraza", 0, {"wrong", -1}), std::nullopt);
    EXPECT_EQ(exceptionText([] { read("v4_magic.zoraza", 0, {}); }),
              "ECU defintition file: unrecognised version");
}

TEST_F(ZorAzaArchiveTest, EveryPrefixOfAnArchiveFailsCleanly)
{
    for (const char* name : {"v2_plain.zoraza", "v3_pw_sha256.zoraza", "signed_der.zoraza"})
    {
        const std::vector<std::uint8_t> whole = s_folder->bytes(name);
        for (std::size_t cut = 0; cut < whole.size(); ++cut)
        {
            ulvo::TConstMemRefStream prefix(whole.data(), static_cast<std::int64_t>(cut));
            try
            {
                const ZorAzaArchive archive(prefix, true);
                for (std::size_t i = 0; i < archive.entryCount(); ++i)
                {
                    ulvo::TStdStringStream out(std::int64_t{1} << 24);
                    archive.readEntry(i, out, {"secret", -1});
                }
            }
            catch (const ulvo::Exception&)
            {
            }
        }
    }
}

TEST_F(ZorAzaArchiveTest, CountsBeyondTheFileAreRefusedBeforeAllocating)
{
    std::string bytes = text("v2_plain.zoraza");
    const std::size_t header =
        12 + (static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8);
    // The entry's length, then the name count, as large as they go.
    for (std::size_t at : {header, header + 14})
    {
        std::string crafted = bytes;
        crafted[at] = crafted[at + 1] = '\xff';
        if (at == header)
            crafted[at + 2] = crafted[at + 3] = '\xff';
        ulvo::TConstMemRefStream stream(crafted.data(), static_cast<std::int64_t>(crafted.size()));
        EXPECT_EQ(exceptionText([&] { ZorAzaArchive(stream, true); }), "Invalid ECU definition file");
    }
    std::string longHeader = bytes;
    longHeader[10] = '\x7f';
    ulvo::TConstMemRefStream stream(longHeader.data(), static_cast<std::int64_t>(longHeader.size()));
    EXPECT_EQ(exceptionText([&] { ZorAzaArchive(stream, false); }), "Invalid ECU definition file");
}

TEST_F(ZorAzaArchiveTest, WrittenArchivesReadBackByteEqual)
{
    const std::string body = text("body.bin");
    ulvocom::EcuIdentity header;
    header.setUtf8("Name", "Engine");
    const ulvo::String file = path("written.zoraza");
    ulvo::TConstMemRefStream source(body.data(), static_cast<std::int64_t>(body.size()));
    ulvocom::writeDefinitionArchive(file, header, source);
    EXPECT_EQ(ulvocom::readArchiveHeader(file), header);
    EXPECT_EQ(read("written.zoraza", 0, {}), body);
    EXPECT_FALSE(ulvocom::verifyArchiveSignature(file, text("key.hex")));

    // Each writing form of version 3: plain, password (both hashes), key number over a password.
    ulvo::TStdStringStream archiveBytes(std::int64_t{1} << 24);
    ZorAzaArchive archive(archiveBytes, header, 3);
    const struct
    {
        std::uint16_t compression, encryption, passwordHash, hmac;
        ZorAzaAccess access;
    } forms[] = {
        {0, 0, 0, 0, {}}, {1, 1, 1, 1, {"pw", -1}}, {0, 1, 2, 1, {"pw", -1}}, {1, 1, 1, 1, {"pw", 3}}};
    for (const auto& form : forms)
    {
        ZorAza entry;
        entry.type = ZorAza::kDefinition;
        entry.compression = form.compression;
        entry.encryption = form.encryption;
        entry.passwordHash = form.passwordHash;
        entry.hmac = form.hmac;
        source.seek(0, 0);
        archive.addEntry(entry, source, form.access);
    }
    ulvo::TConstMemRefStream written(archiveBytes.str().data(),
                                     static_cast<std::int64_t>(archiveBytes.str().size()));
    const ZorAzaArchive reread(written, true);
    ASSERT_EQ(reread.entryCount(), std::size(forms));
    for (std::size_t i = 0; i < std::size(forms); ++i)
    {
        SCOPED_TRACE(i);
        ulvo::TStdStringStream out;
        ASSERT_TRUE(reread.readEntry(i, out, forms[i].access));
        EXPECT_EQ(out.str(), body);
        EXPECT_EQ(reread.entry(i).hash.size(), 32u);
    }
    EXPECT_TRUE(reread.entry(3).keyNumberEnciphered());
}

TEST_F(ZorAzaArchiveTest, WritingRefusesWhatTheFormatCannotHold)
{
    ulvocom::EcuIdentity header;
    std::string one = "x";
    ulvo::TConstMemRefStream source(one.data(), 1);
    ulvo::TStdStringStream v1;
    ZorAzaArchive single(v1, header);
    ZorAza body;
    body.type = ZorAza::kDefinition;
    single.addEntry(body, source, {});
    EXPECT_EQ(exceptionText([&] { single.addEntry(body, source, {}); }),
              "Only one entry allowed for version 1 archives");
    EXPECT_EQ(exceptionText([&] { ZorAzaArchive(v1, header); }), "ZorAza cannot be appended");

    ulvo::TStdStringStream v3;
    ZorAzaArchive archive(v3, header, 3);
    ZorAza invalid;
    EXPECT_EQ(exceptionText([&] { archive.addEntry(invalid, source, {}); }),
              "ZorAza: Can't write invalid type to archive");
    ZorAza noMac = body;
    noMac.encryption = 1;
    EXPECT_EQ(exceptionText(
                  [&] {
                      archive.addEntry(noMac, source, {"pw", -1});
                  }),
              "HMAC algorithm not specified");
    ZorAza longName = body;
    longName.name.assign(70000, 'n');
    EXPECT_EQ(exceptionText([&] { archive.addEntry(longName, source, {}); }),
              "size larger than a 16bit value.");

    ulvo::TFileStream readOnly(path("v1.zoraza"), ulvo::Win32File::kRead);
    ZorAzaArchive opened(readOnly, true);
    EXPECT_EQ(exceptionText([&] { opened.addEntry(body, source, {}); }), "not open for writing");
}

TEST_F(ZorAzaArchiveTest, SignaturesVerifyOnlyUnderTheirKeyAndOverTheSignedBytes)
{
    const std::string key = text("key.hex");
    EXPECT_TRUE(ulvocom::verifyArchiveSignature(path("signed_p1363.zoraza"), key));
    EXPECT_TRUE(ulvocom::verifyArchiveSignature(path("signed_der.zoraza"), key));
    EXPECT_FALSE(ulvocom::verifyArchiveSignature(path("signed_der.zoraza"), text("other.hex")));
    EXPECT_FALSE(ulvocom::verifyArchiveSignature(path("signed_other.zoraza"), key));
    EXPECT_FALSE(ulvocom::verifyArchiveSignature(path("signed_flipped.zoraza"), key));
    EXPECT_FALSE(ulvocom::verifyArchiveSignature(path("signed_cut.zoraza"), key));
    EXPECT_FALSE(ulvocom::verifyArchiveSignature(path("v1.zoraza"), key));
    EXPECT_FALSE(ulvocom::verifyArchiveSignature(path("signed_der.zoraza"), "not hex"));
}

TEST_F(ZorAzaArchiveTest, LoadingRequiresATrustedKeyOnlyForSignedArchives)
{
    testsupport::Sandbox sandbox;
    const std::string keys = sandbox / "config/ULVO/Ryndesk/ecu-keys";
    std::filesystem::create_directories(keys);
    std::ofstream(keys + "/project.key") << text("key.hex") << "\n";
    const auto refused = [&](const char* name)
    { return "The signature of the ECU definition archive \"" + s_folder->path(name) + "\" is not valid."; };
    for (const char* name : {"signed_p1363.zoraza", "signed_der.zoraza", "v1.zoraza", "v2_plain.zoraza"})
        EXPECT_EQ(exceptionText([&] { ulvocom::requireTrustedArchiveSignature(path(name)); }), "") << name;
    for (const char* name : {"signed_other.zoraza", "signed_flipped.zoraza", "signed_cut.zoraza"})
        EXPECT_EQ(exceptionText([&] { ulvocom::requireTrustedArchiveSignature(path(name)); }), refused(name))
            << name;
    std::filesystem::remove(keys + "/project.key");
    EXPECT_EQ(exceptionText([&] { ulvocom::requireTrustedArchiveSignature(path("signed_der.zoraza")); }),
              refused("signed_der.zoraza"));
}

} // namespace
