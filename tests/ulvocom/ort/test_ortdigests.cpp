// Keyed digests of archive entries and the block writer, against Python's hmac and the
// cryptography package's AES-128-CBC.
#include "ulvocom_ortarchiveblockwriter.h"
#include "ulvocom_zorazahmac.h"

#include "ulvo_memorystream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (const std::uint8_t b : bytes)
    {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

std::string hexOf(const std::string& bytes)
{
    return hexOf(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> pattern(std::size_t n, unsigned step, unsigned modulus)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * step) % modulus);
    return bytes;
}

ulvo::crypto::AesContext testCipher()
{
    const std::vector<std::uint8_t> key = pattern(16, 1, 256);
    std::vector<std::uint8_t> iv = pattern(16, 1, 256);
    for (std::uint8_t& b : iv)
        b = static_cast<std::uint8_t>(b + 16);
    ulvo::crypto::AesContext cipher;
    ulvo::crypto::Aes::init(cipher, key.data(), iv.data(), ulvo::crypto::Aes::kKey128);
    return cipher;
}

} // namespace

TEST(ZorAzaHMAC, DigestsOfStreamedBytesMatchAnIndependentHmac)
{
    const ulvocom::ZorAzaHMAC_SHA256 sha;
    const std::string message = "what do ya want for nothing?";
    ulvo::TConstMemRefStream rfc(message.data(), static_cast<std::int64_t>(message.size()));
    EXPECT_EQ(hexOf(sha.compute("Jefe", rfc, message.size())),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

    ulvo::TConstMemRefStream none(message.data(), 0);
    EXPECT_EQ(hexOf(sha.compute("key", none, 0)),
              "5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0");

    // Over several chunks, and only the bytes asked for.
    const std::vector<std::uint8_t> data = pattern(20000, 7, 251);
    ulvo::TConstMemRefStream stream(data.data(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(hexOf(sha.compute("zora", stream, 17000)),
              "13066956214b89170ab51ddb5d6b6f4c9a79301c25e1ba37e73bb7dff78f354e");
    EXPECT_EQ(stream.position(), 17000);
    EXPECT_EQ(sha.size(), 32u);

    EXPECT_THROW(sha.compute("zora", stream, 5000), ulvo::EReadError);

    const ulvocom::ZorAzaHMAC_None plain;
    EXPECT_EQ(plain.size(), 0u);
    EXPECT_TRUE(plain.compute("zora", stream, 10).empty());
}

TEST(OrtArchiveBlockWriter, WholeBlocksGoOutInOneChainAndTheRestWaits)
{
    ulvo::crypto::AesContext cipher = testCipher();
    ulvo::TStdStringStream sink;
    ulvocom::OrtArchiveBlockWriter writer(sink, cipher);
    const std::vector<std::uint8_t> bytes = pattern(32, 1, 256);
    writer.write(bytes.data(), 20);
    EXPECT_EQ(sink.str().size(), 16u);
    EXPECT_EQ(writer.buffered(), 4u);
    EXPECT_EQ(writer.pendingBlock()[3], 19);
    writer.write(bytes.data() + 20, 12);
    EXPECT_EQ(writer.buffered(), 0u);
    EXPECT_EQ(hexOf(sink.str()), "954f64f2e4e86e9eee82d20216684899a93b9ddb22e8ab104c61e728831d6d5a");

    ulvo::crypto::AesContext second = testCipher();
    ulvo::TStdStringStream pumped;
    ulvocom::OrtArchiveBlockWriter pump(pumped, second);
    const std::vector<std::uint8_t> source = pattern(8200, 13, 256);
    ulvo::TConstMemRefStream stream(source.data(), static_cast<std::int64_t>(source.size()));
    pump.pump(stream);
    ASSERT_EQ(pumped.str().size(), 8192u);
    EXPECT_EQ(hexOf(pumped.str().substr(8176)), "816c1b8dbd61e53dd4e4fe73efab65c3");
    EXPECT_EQ(pump.buffered(), 8u);
}
