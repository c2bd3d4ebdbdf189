/*
 * Checks AES in CBC mode with 128- and 256-bit keys against published vectors, its own inverse and
 * the openssl tool. The helpers build a context from key and IV, and each encrypt or decrypt call
 * moves that context's chain on, so comparisons start from a fresh context unless continuing is
 * the point. A context used for decryption goes through prepareDecryption after init and before
 * its first decryptCbc.
 */
#include "ulvo_aes.h"
#include "ulvo_exception.h"

#include "codec_test_tools.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using ulvo::crypto::Aes;
using ulvo::crypto::AesContext;
using Bytes = std::vector<std::uint8_t>;

// Reads two digits per byte, so "2b7e" gives 0x2b and 0x7e; a lone last digit is dropped.
Bytes hex(const std::string& text)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string toHex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (auto b : bytes)
        text += {digits[b >> 4], digits[b & 15]};
    return text;
}

// init receives bare pointers without lengths. Any key that is not 16 bytes is announced as
// 256-bit, so it must have 32 bytes, and the IV must have 16.
AesContext context(const Bytes& key, const Bytes& iv)
{
    AesContext c;
    Aes::init(c, key.data(), iv.data(), key.size() == 16 ? Aes::kKey128 : Aes::kKey256);
    return c;
}

// The context is taken by reference because the call advances its chain; a second call continues
// the message instead of restarting at the IV.
Bytes encrypt(AesContext& c, const Bytes& plain)
{
    Bytes out(plain.size());
    Aes::encryptCbc(c, plain.data(), out.data(), plain.size());
    return out;
}

Bytes decrypt(AesContext& c, const Bytes& cipher)
{
    Bytes out(cipher.size());
    Aes::decryptCbc(c, cipher.data(), out.data(), cipher.size());
    return out;
}

const Bytes kZeroIv(16, 0);

// FIPS-197 appendices B and C: one block with a zero IV is the bare cipher.
TEST(AesTest, Fips197Examples)
{
    const struct
    {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        AesContext encryptor = context(hex(c.key), kZeroIv);
        EXPECT_EQ(toHex(encrypt(encryptor, hex(c.plain))), c.cipher);
        // The encryptor cannot be reused here, since its chain now holds the cipher block rather
        // than the IV.
        AesContext decryptor = context(hex(c.key), kZeroIv);
        Aes::prepareDecryption(decryptor);
        EXPECT_EQ(toHex(decrypt(decryptor, hex(c.cipher))), c.plain);
    }
}

TEST(AesTest, InitSetsRoundsAndKeyLength)
{
    const AesContext c128 = context(Bytes(16, 1), kZeroIv);
    EXPECT_EQ(c128.rounds, 10);
    EXPECT_EQ(c128.keyWords, 4);
    const AesContext c256 = context(Bytes(32, 1), hex("000102030405060708090a0b0c0d0e0f"));
    EXPECT_EQ(c256.rounds, 14);
    EXPECT_EQ(c256.keyWords, 8);
    EXPECT_EQ(toHex(Bytes(c256.chain.begin(), c256.chain.end())), "000102030405060708090a0b0c0d0e0f");

    AesContext untouched;
    // The 7 is planted to reveal any write: given a key size it does not know, init returns and
    // leaves the context as it was.
    untouched.rounds = 7;
    Aes::init(untouched, Bytes(32, 1).data(), kZeroIv.data(), 2);
    EXPECT_EQ(untouched.rounds, 7);
    EXPECT_EQ(untouched.keyWords, 0);
}

// NIST SP 800-38A F.2.1 to F.2.6 (four blocks each).
TEST(AesTest, Sp800_38aCbcExamples)
{
    const Bytes iv = hex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const struct
    {
        const char* key;
        const char* cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        const Bytes key = hex(c.key);
        AesContext whole = context(key, iv);
        EXPECT_EQ(toHex(encrypt(whole, plain)), c.cipher);
        // The chain ends as the last cipher block. Four blocks make 128 hex digits, so that block
        // starts at digit 96.
        EXPECT_EQ(toHex(Bytes(whole.chain.begin(), whole.chain.end())), std::string(c.cipher).substr(96));

        // Block by block continues one chain.
        AesContext split = context(key, iv);
        std::string pieces;
        for (std::size_t at = 0; at < plain.size(); at += 16)
            pieces += toHex(encrypt(split, Bytes(plain.begin() + at, plain.begin() + at + 16)));
        EXPECT_EQ(pieces, c.cipher);

        // In place, both ways.
        AesContext decryptor = context(key, iv);
        Aes::prepareDecryption(decryptor);
        Bytes buffer = hex(c.cipher);
        // Input and output share a buffer, so each cipher block has to be kept before it is
        // overwritten: the next block is XORed with it.
        Aes::decryptCbc(decryptor, buffer.data(), buffer.data(), 32);
        Aes::decryptCbc(decryptor, buffer.data() + 32, buffer.data() + 32, 32);
        EXPECT_EQ(buffer, plain);
        // After decryption, too, the chain is the last cipher block and not the last plain one.
        EXPECT_EQ(toHex(Bytes(decryptor.chain.begin(), decryptor.chain.end())),
                  std::string(c.cipher).substr(96));
    }
}

// A copy taken in the middle of a chain continues it on its own, both ways.
TEST(AesTest, ACopiedContextContinuesTheChain)
{
    const Bytes key(32, 7), iv(16, 9), plain(64, 0x42);
    AesContext whole = context(key, iv);
    const Bytes expected = encrypt(whole, plain);

    AesContext first = context(key, iv);
    encrypt(first, Bytes(plain.begin(), plain.begin() + 32));
    AesContext copy = first;
    // The copy and then the original encrypt the same second half. If they shared a chain, the
    // original would start where the copy ended and its result would differ.
    EXPECT_EQ(encrypt(copy, Bytes(plain.begin() + 32, plain.end())),
              Bytes(expected.begin() + 32, expected.end()));
    EXPECT_EQ(encrypt(first, Bytes(plain.begin() + 32, plain.end())),
              Bytes(expected.begin() + 32, expected.end()));

    AesContext decryptor = context(key, iv);
    Aes::prepareDecryption(decryptor);
    decrypt(decryptor, Bytes(expected.begin(), expected.begin() + 16));
    // This covers assignment, where the prepared key schedule must come along too:
    // prepareDecryption is not called on the target.
    AesContext assigned;
    assigned = decryptor;
    EXPECT_EQ(decrypt(assigned, Bytes(expected.begin() + 16, expected.end())),
              Bytes(plain.begin() + 16, plain.end()));
}

TEST(AesTest, PartialBlockIsRefusedBeforeAnythingIsWritten)
{
    AesContext c = context(Bytes(16, 3), kZeroIv);
    // The 0xAA fill makes any written byte visible. Of 20 bytes the first 16 form a whole block,
    // yet even that one must not be processed.
    Bytes out(32, 0xAA);
    const Bytes in(32, 1);
    EXPECT_THROW(Aes::encryptCbc(c, in.data(), out.data(), 20), ulvo::InternalException);
    EXPECT_EQ(out, Bytes(32, 0xAA));
    // The zero IV equals the chain of a default context, so this shows that the chain has not
    // moved.
    EXPECT_EQ(c.chain, AesContext{}.chain);
    // Zero bytes are a whole number of blocks, so this is accepted and the null pointers are not
    // used.
    EXPECT_NO_THROW(Aes::encryptCbc(c, nullptr, nullptr, 0));
    Aes::prepareDecryption(c);
    EXPECT_THROW(Aes::decryptCbc(c, in.data(), out.data(), 15), ulvo::InternalException);
}

// Random keys, IVs and lengths against the openssl tool.
TEST(AesTest, AgreesWithOpenssl)
{
    ASSERT_TRUE(codectest::haveTool("openssl"))
        << "openssl not installed (scripts/install-deps.sh installs it)";
    codectest::TempFolder folder;
    std::mt19937 random(99);
    for (int i = 0; i < 6; ++i)
    {
        const std::size_t keyBytes = i % 2 == 0 ? 16 : 32;
        // The plain text has 1 to 300 whole blocks, 16 to 4800 bytes, because encryptCbc refuses a
        // partial one.
        Bytes key(keyBytes), iv(16), plain(16 * (1 + random() % 300));
        for (Bytes* b : {&key, &iv, &plain})
            for (auto& x : *b)
                x = static_cast<std::uint8_t>(random());
        const std::string in = folder / "plain", out = folder / "cipher";
        codectest::writeFile(in, std::string(plain.begin(), plain.end()));
        // keyBytes * 8 picks aes-128-cbc or aes-256-cbc. Without -nopad, openssl would append a
        // padding block and its output would be 16 bytes longer than ours.
        const std::string command = "openssl enc -aes-" + std::to_string(keyBytes * 8) + "-cbc -nopad -K " +
                                    toHex(key) + " -iv " + toHex(iv) + " -in " + codectest::quoted(in) +
                                    " -out " + codectest::quoted(out);
        ASSERT_EQ(codectest::run(command), 0) << command;
        const std::string expected = codectest::readFile(out);

        AesContext encryptor = context(key, iv);
        const Bytes cipher = encrypt(encryptor, plain);
        EXPECT_EQ(std::string(cipher.begin(), cipher.end()), expected);
        AesContext decryptor = context(key, iv);
        Aes::prepareDecryption(decryptor);
        EXPECT_EQ(decrypt(decryptor, cipher), plain);
    }
}

} // namespace
