#include "fake_log_source.h"
#include "log_channelcachepath.h"

#include "test_sandbox.h"
#include "ulvo_gost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>

namespace
{

using ryn::channelCacheFileName;

std::string utf8(const ulvo::String& text)
{
    return ulvo::toUtf8(text);
}

// Caches go to the sandbox's per-user data folder.
class ChannelCachePath : public ::testing::Test
{
protected:
    ChannelCachePath() { m_sandbox.environment().set("RYN_DATA_DIR", m_sandbox / "appdata"); }

    std::string cache() const { return m_sandbox / "appdata" + "/cache"; }

    testsupport::Sandbox m_sandbox;
};

TEST_F(ChannelCachePath, EachLogFileHasItsOwnPrivateFolder)
{
    EXPECT_EQ(utf8(ryn::channelCacheFolder()), cache());
    const std::string a = utf8(ryn::logFileCacheFolder(L"/logs/a/run.ld"));
    const std::string b = utf8(ryn::logFileCacheFolder(L"/logs/b/run.ld"));
    EXPECT_NE(a, b);
    EXPECT_EQ(utf8(ryn::logFileCacheFolder(L"/logs/a/run.ld")), a);
    const std::regex form(cache() + "/([0-9A-F]{1,8} ){7}[0-9A-F]{1,8}-run\\.ld");
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    struct stat info
    {
    };
    ASSERT_EQ(::stat(a.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(ryn::logFileCacheFolder(L"").empty());
}

TEST_F(ChannelCachePath, DigestWordsBelowTheTopNibbleHaveNoLeadingZeros)
{
    // About four paths in ten have such a word; the first one found shows the form.
    for (int i = 0; i < 100; ++i)
    {
        const std::string text = ryn::logPathDigestText(ulvo::fromUtf8(("/r/" + std::to_string(i)).c_str()));
        std::smatch word;
        if (!std::regex_search(text, word, std::regex("(^| )([0-9A-F]{1,7})( |$)")))
            continue;
        EXPECT_NE(word[2].str().front(), '0') << text;
        return;
    }
    ADD_FAILURE() << "no short word in 100 digests";
}

TEST_F(ChannelCachePath, APathBeyondTheBasicPlaneIsHashedAsItsSurrogatePair)
{
    // The bytes of '/v/r\U0001F600n.ld'.encode('utf-16-le').
    const std::uint8_t bytes[] = {0x2f, 0x00, 0x76, 0x00, 0x2f, 0x00, 0x72, 0x00, 0x3d, 0xd8,
                                  0x00, 0xde, 0x6e, 0x00, 0x2e, 0x00, 0x6c, 0x00, 0x64, 0x00};
    ulvo::hash::GostR3411 hash;
    hash.update(bytes, sizeof bytes);
    ulvo::hash::GostR3411::Digest digest{};
    hash.final(digest.data());
    ulvo::String path(L"/v/r");
    path += wxUniChar(0x1F600);
    path += L"n.ld";
    EXPECT_EQ(ryn::logPathDigestText(path), ulvo::hash::GostR3411::toText(digest.data()));
}

TEST_F(ChannelCachePath, ChannelNamesBecomeSafeFileNames)
{
    const std::string long300(300, 'x');
    const struct
    {
        ulvo::String name;
        std::string file;
    } cases[] = {
        {L"A/B:C", "A_B_C"},
        {L"\"*<>?\\|", "_______"},
        {L"Speed", "Speed"},
        {L".", "_."},
        {L"..", "_.."},
        {L"", "_"},
        {ulvo::String(L"a\0b", 3), "_a_b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8(channelCacheFileName(c.name)), c.file) << utf8(c.name);
    const std::string cut = utf8(channelCacheFileName(ulvo::fromUtf8(long300.c_str())));
    EXPECT_EQ(cut.size(), 200u);
    EXPECT_EQ(cut.substr(0, 192), long300.substr(0, 192));
    EXPECT_TRUE(std::regex_match(cut.substr(192), std::regex("[0-9A-F]{8}"))) << cut;
    // A name differing only beyond the cut keeps a different file.
    EXPECT_NE(utf8(channelCacheFileName(ulvo::fromUtf8((long300 + "y").c_str()))), cut);
}

TEST_F(ChannelCachePath, AChannelFileLiesInItsLogsFolder)
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source(new ryn::testing::FakeLogSource);
    source->addChannelData(ryn::testing::fakeFixedRateChannel(L"Oil/Temp", 1000000, {1, 2}));
    ulvo::String error;
    ASSERT_TRUE(source->open(L"/logs/day1/run.ld", &error));
    const ryn::LogChannelPtr channel = source->findChannel(L"Oil/Temp");
    ASSERT_TRUE(channel);
    EXPECT_EQ(utf8(ryn::channelCacheFile(*channel)),
              utf8(ryn::logFileCacheFolder(L"/logs/day1/run.ld")) + "/Oil_Temp");
}

} // namespace
