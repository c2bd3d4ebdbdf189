/*
 * Checks SHA-1, SHA-256 and HMAC-SHA-256 against published vectors and against the output of
 * sha1sum, sha256sum and openssl, which must be installed for the tests to pass. The one-call
 * functions serve as the reference for the streaming contexts, which are fed in pieces, reset,
 * copied and reused. For HMAC, a key object hands out a started inner hash, the caller feeds it
 * the message, and the key object finishes it. Digests are compared mostly as lowercase hex text.
 */
#include "ulvo_sha1.h"
#include "ulvo_sha256.h"

#include "codec_test_tools.h"
#include "hex_text.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The standard output of a command line of fixed words and scratch paths; fails the test when the
// command fails.
std::string commandOutput(const std::string& command)
{
    std::string output;
    // This check does not stop the test: after a failed command the caller still gets whatever
    // output was captured, and its own comparisons then fail too.
    EXPECT_EQ(codectest::run(command, &output), 0) << command;
    return output;
}

using rytest::fromHex;
using rytest::toHex;
using ulvo::hash::HmacSha256;
using ulvo::hash::Sha1;
using ulvo::hash::Sha256;

std::string sha1Hex(const std::string& message)
{
    Sha1::Digest digest;
    ulvo::hash::sha1(message.data(), message.size(), digest.data());
    return toHex(digest);
}

std::string sha256Hex(const std::string& message)
{
    Sha256::Digest digest;
    ulvo::hash::sha256(message.data(), message.size(), digest.data());
    return toHex(digest);
}

// Seeded, so that a failing length or key can be reproduced. Callers use different seeds to keep
// message and key bytes unrelated.
std::vector<std::uint8_t> randomBytes(std::size_t length, unsigned seed)
{
    std::mt19937 engine(seed);
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(engine());
    return bytes;
}

struct FipsCase
{
    const char* what;
    std::string message;
    const char* sha1;
    const char* sha256;
};

// The lengths matter for the padding, which adds at least 9 bytes: one marker byte and an 8-byte
// length. 448 bits are 56 bytes, and 56 + 9 = 65 no longer fits a 64-byte block, so a second one
// is needed. 896 bits are 112 bytes, and 112 + 9 = 121 still fits two blocks. The million letters
// run through many blocks in one call.
const FipsCase kFipsCases[] = {
    {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896 bits",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrs"
     "tnopqrstu",
     "a49b2446a02c645bf419f995b67091253a04a259",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"a million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha, PublishedVectors)
{
    for (const FipsCase& c : kFipsCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sha1Hex(c.message), c.sha1);
        EXPECT_EQ(sha256Hex(c.message), c.sha256);
    }
}

// Every length around one and two blocks, where the padding needs one or two final blocks.
TEST(Sha, LengthsAroundTheBlockMatchTheSystemTools)
{
    // The padding needs another block from 56 bytes on, and again from 120, since 55 + 9 = 64 and
    // 119 + 9 = 128. The range 0 to 130 holds both steps and the block ends at 64 and 128.
    constexpr std::size_t kLongest = 130;
    codectest::TempFolder folder;
    const std::vector<std::uint8_t> data = randomBytes(kLongest, 1);
    std::string files;
    // One file per length, named in rising order. Both tools print one line per file in the order
    // of their arguments, and the loop below relies on that order to pair lines with lengths.
    for (std::size_t length = 0; length <= kLongest; ++length)
    {
        const std::string file = folder / ("data" + std::to_string(length));
        codectest::writeFile(file,
                             std::string(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length)));
        files += " " + codectest::quoted(file);
    }
    std::istringstream sha1Lines(commandOutput("sha1sum" + files));
    std::istringstream sha256Lines(commandOutput("sha256sum" + files));

    for (std::size_t length = 0; length <= kLongest; ++length)
    {
        SCOPED_TRACE(length);
        std::string expected1, expected256, name;
        // The extraction takes the digest up to the first blank, and getline then consumes the
        // file name and the line end, leaving the stream at the next digest. Without it the next
        // round would read the file name as a digest.
        std::getline(sha1Lines >> expected1, name);
        std::getline(sha256Lines >> expected256, name);
        Sha1::Digest d1;
        ulvo::hash::sha1(data.data(), length, d1.data());
        Sha256::Digest d256;
        ulvo::hash::sha256(data.data(), length, d256.data());
        EXPECT_EQ(toHex(d1), expected1);
        EXPECT_EQ(toHex(d256), expected256);
    }
}

TEST(Sha, PiecewiseUpdatesGiveTheOneCallDigest)
{
    const std::vector<std::uint8_t> data = randomBytes(1000, 2);
    Sha1::Digest whole1;
    ulvo::hash::sha1(data.data(), data.size(), whole1.data());
    Sha256::Digest whole256;
    ulvo::hash::sha256(data.data(), data.size(), whole256.data());

    // The steps put the piece borders at different places in the 64-byte block: within it, just
    // before its end, on it and past it. With 999 the last piece is a single byte.
    for (const std::size_t step : {1u, 3u, 55u, 63u, 64u, 65u, 128u, 999u})
    {
        SCOPED_TRACE(step);
        Sha1 sha1;
        Sha256 sha256;
        // An empty update with a null pointer must be accepted and must leave the digest
        // unchanged.
        sha256.update(nullptr, 0);
        for (std::size_t offset = 0; offset < data.size(); offset += step)
        {
            // The last piece is shortened to what is left: with step 128, seven pieces cover 896
            // bytes and the eighth has 104.
            const std::size_t n = std::min(step, data.size() - offset);
            sha1.update(data.data() + offset, n);
            sha256.update(data.data() + offset, n);
        }
        Sha1::Digest d1;
        sha1.final(d1.data());
        Sha256::Digest d256;
        sha256.final(d256.data());
        EXPECT_EQ(d1, whole1);
        EXPECT_EQ(d256, whole256);
    }
}

TEST(Sha, ResetStartsANewMessage)
{
    Sha1 sha1;
    Sha256 sha256;
    sha1.update("garbage", 7);
    sha256.update("garbage", 7);
    Sha1::Digest d1;
    sha1.final(d1.data());
    Sha256::Digest d256;
    sha256.final(d256.data());

    // The contexts have already hashed and finished another message, so the digests of "abc" come
    // out right only if no trace of it is left.
    sha1.reset();
    sha256.reset();
    sha1.update("abc", 3);
    sha256.update("abc", 3);
    sha1.final(d1.data());
    sha256.final(d256.data());
    EXPECT_EQ(toHex(d1), sha1Hex("abc"));
    EXPECT_EQ(toHex(d256), sha256Hex("abc"));
}

// Copies carry the running state; a finished context starts the next message by itself.
TEST(Sha, CopiesContinueOnTheirOwnAndFinalStartsAnew)
{
    const std::string message = std::string(100, 'x') + "tail";
    // 100 bytes are one full block and 36 waiting bytes, so a copy is right only if it carries the
    // chaining state, the partly filled buffer and the length. The "spoiled" update must reach the
    // original alone.
    Sha256 first;
    first.update(message.data(), 100);
    Sha256 copy = first;
    first.update("spoiled", 7);
    copy.update(message.data() + 100, 4);
    Sha256::Digest digest;
    copy.final(digest.data());
    EXPECT_EQ(toHex(digest), sha256Hex(message));
    // No reset() comes between final() and this update, so final() itself has to leave the context
    // ready for a new message.
    copy.update("abc", 3);
    copy.final(digest.data());
    EXPECT_EQ(toHex(digest), sha256Hex("abc"));

    Sha1 one;
    one.update("ab", 2);
    Sha1 other;
    // Assignment to an existing object is tested here, where the SHA-256 part used copy
    // construction. Each context then goes its own way, "abx" in one and "abc" in the other.
    other = one;
    one.update("x", 1);
    other.update("c", 1);
    Sha1::Digest d1;
    other.final(d1.data());
    EXPECT_EQ(toHex(d1), sha1Hex("abc"));
}

// Computes a MAC in the order that the class needs: start() gives a hash that has already taken in
// the key, the message goes into it, and finish() turns it into the MAC. The key object is const,
// so this cannot change the key state.
std::string hmacHex(const std::vector<std::uint8_t>& key, const std::string& message)
{
    const HmacSha256 hmac(key.data(), key.size());
    Sha256 inner = hmac.start();
    inner.update(message.data(), message.size());
    Sha256::Digest mac;
    hmac.finish(inner, mac.data());
    return toHex(mac);
}

// The expected MAC may be shorter than a full one; only as many hex digits as it has are compared.
struct HmacCase
{
    const char* what;
    std::vector<std::uint8_t> key;
    std::string message;
    const char* mac;
};

// RFC 4231 section 4; case 5 publishes only the first 128 bits.
TEST(HmacSha256, Rfc4231Vectors)
{
    const HmacCase cases[] = {
        {"case 1", std::vector<std::uint8_t>(20, 0x0B), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"case 2", fromHex("4a656665"), "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"case 3", std::vector<std::uint8_t>(20, 0xAA), std::string(50, '\xDD'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"case 4", fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xCD'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"case 5", std::vector<std::uint8_t>(20, 0x0C), "Test With Truncation",
         "a3b6167473100ee06e0c796c2955552b"},
        {"case 6", std::vector<std::uint8_t>(131, 0xAA),
         "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"case 7", std::vector<std::uint8_t>(131, 0xAA),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
         "to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const HmacCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string mac = hmacHex(c.key, c.message);
        // Cutting the computed MAC to the length of the expected text lets the truncated case
        // pass: its 32 hex digits are 128 bits. The other cases have 64 digits and are compared
        // whole.
        EXPECT_EQ(mac.substr(0, std::string(c.mac).size()), c.mac);
    }
}

// Key lengths on both sides of the 64-byte block, against OpenSSL's command line.
TEST(HmacSha256, KeyLengthsAroundTheBlockMatchOpenssl)
{
    codectest::TempFolder folder;
    const std::vector<std::uint8_t> message = randomBytes(100, 3);
    const std::string text(message.begin(), message.end());
    const std::string file = folder / "message";
    codectest::writeFile(file, text);
    // A key of up to 64 bytes is used as it is, while a longer one is first hashed to 32 bytes, so
    // 64 and 65 lie on either side of that choice.
    for (const std::size_t keyLength : {1u, 32u, 63u, 64u, 65u, 128u, 200u})
    {
        SCOPED_TRACE(keyLength);
        // The seed depends on the length, so a shorter key is not simply the start of a longer
        // one.
        const std::vector<std::uint8_t> key = randomBytes(keyLength, 100 + static_cast<unsigned>(keyLength));
        const std::string output = commandOutput(
            "openssl dgst -sha256 -mac HMAC -macopt hexkey:" + toHex(key) + " -r " + codectest::quoted(file));
        // With -r openssl prints the digest first and the file name after it, so the first 64
        // characters are the 32 bytes of the MAC.
        EXPECT_EQ(hmacHex(key, text), output.substr(0, 64));
    }
}

TEST(HmacSha256, EmptyKeyActsAsOneZeroByte)
{
    // HMAC fills a key shorter than the block with zero bytes, so keys that differ only in
    // trailing zeros within 64 bytes give the same MAC.
    EXPECT_EQ(hmacHex({}, "message"), hmacHex({0}, "message"));
    EXPECT_EQ(hmacHex({}, "message"), hmacHex(std::vector<std::uint8_t>(64, 0), "message"));
}

// The key state is prepared once and serves any number of messages.
TEST(HmacSha256, KeyStateServesSeveralMessages)
{
    const std::vector<std::uint8_t> key = fromHex("4a656665");
    const HmacSha256 hmac(key.data(), key.size());
    // The second round fails if start() or finish() changed the stored key state. The message is
    // split after 10 of its 28 bytes, so the inner hash is also fed in pieces.
    for (int round = 0; round < 2; ++round)
    {
        Sha256 inner = hmac.start();
        const std::string message = "what do ya want for nothing?";
        inner.update(message.data(), 10);
        inner.update(message.data() + 10, message.size() - 10);
        Sha256::Digest mac;
        hmac.finish(inner, mac.data());
        EXPECT_EQ(toHex(mac), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    }
}

} // namespace
