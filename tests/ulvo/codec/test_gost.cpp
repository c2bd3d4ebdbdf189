/*
 * Checks the GOST R 34.11-94 hash against published digests and the rhash tool, and its text form
 * and compression step on their own. A context takes the message through any number of update
 * calls and gives a 32-byte digest in final; reset drops what was fed before. digestOf does this
 * with one update, and the split tests compare their digests with the one for the whole message.
 */
#include "ulvo_gost.h"

#include "codec_test_tools.h"
#include "hex_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using rytest::fromHex;
using rytest::toHex;
using ulvo::hash::GostR3411;

GostR3411::Digest digestOf(const std::string& message)
{
    GostR3411 gost;
    gost.update(message.data(), message.size());
    GostR3411::Digest digest{};
    gost.final(digest.data());
    return digest;
}

// RFC 5831 prints a digest as a 256-bit number, most significant byte first; the digest bytes
// are that number least significant byte first.
std::vector<std::uint8_t> fromRfcNumber(std::string_view number)
{
    // The number that ends in D366C4B1 becomes a digest that begins with the bytes B1 C4 66 D3.
    std::vector<std::uint8_t> bytes = fromHex(number);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

std::vector<std::uint8_t> bytesOf(const GostR3411::Digest& digest)
{
    return {digest.begin(), digest.end()};
}

TEST(GostR3411, Rfc5831Examples)
{
    const auto d32 = digestOf("This is message, length=32 bytes");
    EXPECT_EQ(bytesOf(d32),
              fromRfcNumber("FAFF37A615A816691CFF3EF8B68CA247E09525F39F8119832EB81975D366C4B1"));
    // Each group is one 32-bit word of the digest, read low byte first and in digest order: B1 C4
    // 66 D3 gives D366C4B1.
    EXPECT_EQ(GostR3411::toText(d32.data()),
              "D366C4B1 2EB81975 9F811983 E09525F3 B68CA247 1CFF3EF8 15A81669 FAFF37A6");

    const auto d50 = digestOf("Suppose the original message has length = 50 bytes");
    EXPECT_EQ(bytesOf(d50),
              fromRfcNumber("0852F5623B89DD57AEB4781FE54DF14EEAFBC1350613763A0D770AA657BA1A47"));
}

// The further published digests for the test parameter set.
TEST(GostR3411, PublishedDigests)
{
    const struct
    {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "ce85b99cc46752fffee35cab9a7b0278abb4c2d2055cff685af4912c49490f8d"},
        {"a", "d42c539e367c66e9c88a801f6649349c21871b4344c6a573f849fdce62f314dd"},
        {"abc", "f3134348c44fb1b2a277729e2285ebb5cb5e0f29c975bc753b70497c06a4d51d"},
        {"message digest", "ad4434ecb18f2c99b60cbe59ec3d2469582b65273f48de72db2fde16a4889a4d"},
        {std::string(128, 'U'), "53a3a3ed25180cef0c1d85a074273e551c25660a87062a52d926a9e8fe5733a4"},
        {std::string(1000000, 'a'), "5c00ccc2734cdd3332d3d4749576e3c1a7dbaf0e7ea74e9fa602413c90a129fa"},
    };
    for (const auto& c : cases)
    {
        // Only the first 20 characters go into the trace, because one of the messages has a
        // million.
        SCOPED_TRACE(c.message.substr(0, 20));
        EXPECT_EQ(toHex(digestOf(c.message)), c.digest);
    }
}

TEST(GostR3411, SplitUpdatesGiveTheSameDigest)
{
    // 70 + 50 = 120 bytes are three 32-byte blocks and 24 bytes more, so the splits fall before,
    // on and after block boundaries.
    std::string message(70, 'x');
    message.append("Suppose the original message has length = 50 bytes");
    const auto whole = digestOf(message);
    for (std::size_t first = 0; first <= message.size(); ++first)
        for (const std::size_t second : {std::size_t(0), std::size_t(1), std::size_t(32), std::size_t(33)})
        {
            // Near the end the middle piece is shortened: first = 110 and second = 33 give a cut
            // of 120 and an empty last piece.
            const std::size_t cut = std::min(message.size(), first + second);
            GostR3411 gost;
            gost.update(message.data(), first);
            gost.update(message.data() + first, cut - first);
            // An empty update with a null pointer must leave the bytes taken so far as they are.
            gost.update(nullptr, 0);
            gost.update(message.data() + cut, message.size() - cut);
            GostR3411::Digest digest{};
            gost.final(digest.data());
            // ASSERT stops at the first wrong split; there are 121 * 4 = 484 combinations that
            // could otherwise each report a failure.
            ASSERT_EQ(digest, whole) << "split at " << first << " and " << cut;
        }
}

TEST(GostR3411, ResetStartsAfresh)
{
    GostR3411 gost;
    gost.update("garbage", 7);
    gost.reset();
    gost.update("abc", 3);
    GostR3411::Digest digest{};
    gost.final(digest.data());
    EXPECT_EQ(digest, digestOf("abc"));
}

TEST(GostR3411, TheOlderNameIsTheSameContext)
{
    ulvo::hash::Gost94 gost;
    gost.update("garbage", 7);
    // initialise has the effect of reset here: the bytes fed before it must not count.
    gost.initialise();
    gost.update("abc", 3);
    ulvo::hash::Gost94::Digest digest{};
    gost.final(digest.data());
    EXPECT_EQ(digest, digestOf("abc"));
}

TEST(GostR3411, TextDropsLeadingZerosOfEachWord)
{
    // The bytes CD AB 00 00 are the word 0000ABCD, printed as ABCD. A zero word keeps one digit,
    // and 00 00 00 80 is 80000000, which has no leading zero to drop.
    const auto digest = fromHex("CDAB0000"
                                "00000000"
                                "FFFFFFFF"
                                "01000000"
                                "10000000"
                                "78563412"
                                "00000080"
                                "0A000000");
    EXPECT_EQ(GostR3411::toText(digest.data()), "ABCD 0 FFFFFFFF 1 10 12345678 80000000 A");
}

// rhash is an independent implementation with the same parameter set; its hex text is the
// digest's bytes in order.
TEST(GostR3411, MatchesRhashWholeAndSplit)
{
    // A missing tool fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    ASSERT_TRUE(codectest::haveTool("rhash"))
        << "rhash is not installed (scripts/install-deps.sh installs it)";
    codectest::TempFolder folder;
    std::string data(1 << 20, '\0');
    std::uint32_t seed = 12345;
    for (char& c : data)
    {
        // A linear congruential sequence with a fixed seed, in unsigned arithmetic that wraps
        // modulo 2^32. Bits 16 to 23 are taken because the lowest bits of such a sequence repeat
        // after a few steps.
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    for (const std::size_t size : {std::size_t(0), std::size_t(32), std::size_t(33), data.size()})
    {
        SCOPED_TRACE(size);
        const std::string message = data.substr(0, size);
        const std::string path = (folder.path() / "message.bin").string();
        codectest::writeFile(path, message);
        std::string output;
        ASSERT_EQ(codectest::run("rhash --gost94 --simple " + codectest::quoted(path), &output), 0);
        // 64 hexadecimal digits are the 32 digest bytes; whatever the tool prints after them is
        // dropped.
        const std::string expected = output.substr(0, 64);
        EXPECT_EQ(toHex(digestOf(message)), expected);
        // size - 1 would wrap around for the empty message, hence the condition. The minimum below
        // turns the cuts 1 and 31 into 0 for that message.
        for (const std::size_t cut : {std::size_t(1), std::size_t(31), size / 2, size > 0 ? size - 1 : 0})
        {
            const std::size_t first = std::min(cut, size);
            GostR3411 gost;
            gost.update(message.data(), first);
            gost.update(message.data() + first, size - first);
            GostR3411::Digest digest{};
            gost.final(digest.data());
            EXPECT_EQ(toHex(digest), expected) << "split at " << first;
        }
    }
}

// The empty message absorbs no block: its digest is f(f(0, L = 0), sum = 0).
TEST(GostR3411, EmptyDigestIsTwoStepsOverZero)
{
    std::uint32_t hash[8] = {};
    const std::uint32_t zero[8] = {};
    // compress replaces hash with its result, so the second call works on the outcome of the
    // first.
    GostR3411::compress(hash, zero);
    GostR3411::compress(hash, zero);
    const auto empty = digestOf("");
    // hash holds words and the digest holds bytes, so word i is put together from bytes 4i to 4i +
    // 3, lowest first.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(hash[i], std::uint32_t(empty[4 * i]) | std::uint32_t(empty[4 * i + 1]) << 8 |
                               std::uint32_t(empty[4 * i + 2]) << 16 | std::uint32_t(empty[4 * i + 3]) << 24);
}

} // namespace
