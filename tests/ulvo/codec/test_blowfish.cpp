/*
 * Checks the Blowfish cipher in electronic-codebook mode against published vectors, then its
 * handling of several blocks, long keys, long buffers and wrong lengths. The vector tests go
 * through expectVector, which builds a cipher from the key, enciphers one block in place and
 * deciphers the same buffer again, so each vector covers both directions. The key is given once,
 * to the constructor; encrypt and decrypt leave the cipher object unchanged, so one object can
 * serve many calls.
 */
#include "ulvo_blowfish.h"

#include "hex_text.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using rytest::fromHex;
using rytest::toHex;
using ulvo::BlowfishCipher;

// One vector as hexadecimal text: the 8-byte key, the clear block and the block expected after
// enciphering. The tables are in upper case, so expectVector folds them before comparing.
struct EcbCase
{
    const char* key;
    const char* clear;
    const char* cipher;
};

// Eric Young's electronic-codebook vectors.
const EcbCase kEcbCases[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

// The same set's variable key lengths: the first n bytes of one key over one block.
const char* const kVariableKey = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677";
// The single 8-byte block that is enciphered under every prefix of the key.
const char* const kVariableKeyClear = "FEDCBA9876543210";
// Entry i belongs to the first i + 1 bytes of the key. The test's loop is bounded by the key's 24
// bytes and not by this array, so a longer key needs more entries here.
const char* const kVariableKeyCiphers[] = {
    "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
    "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
    "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
    "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
    "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
};

// Brings the tables' digits to the lower case that toHex gives. The cast to unsigned char is
// needed because std::tolower is undefined for negative values other than EOF.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Deciphers the bytes just produced, not the table's cipher text. If the first check fails, the
// second still tells whether the two directions undo each other.
void expectVector(const std::vector<std::uint8_t>& key, const char* clear, const char* cipher)
{
    const BlowfishCipher blowfish(key.data(), key.size());
    std::vector<std::uint8_t> block = fromHex(clear);
    blowfish.encrypt(block.data(), block.size());
    EXPECT_EQ(toHex(block), lower(cipher));
    blowfish.decrypt(block.data(), block.size());
    EXPECT_EQ(toHex(block), lower(clear));
}

TEST(Blowfish, EcbVectors)
{
    for (const EcbCase& c : kEcbCases)
    {
        SCOPED_TRACE(c.key);
        expectVector(fromHex(c.key), c.clear, c.cipher);
    }
}

TEST(Blowfish, VariableKeyLengthVectors)
{
    const std::vector<std::uint8_t> fullKey = fromHex(kVariableKey);
    for (std::size_t length = 1; length <= fullKey.size(); ++length)
    {
        SCOPED_TRACE(length);
        // Length 1 uses the key byte F0 alone and entry 0, F9AD597C49DB005E; length 24 uses the
        // whole key and entry 23.
        expectVector({fullKey.begin(), fullKey.begin() + static_cast<std::ptrdiff_t>(length)},
                     kVariableKeyClear, kVariableKeyCiphers[length - 1]);
    }
}

// Electronic-codebook mode: each block of a longer buffer is enciphered on its own.
TEST(Blowfish, BlocksOfABufferAreIndependent)
{
    const std::vector<std::uint8_t> key = fromHex("0123456789ABCDEF");
    const BlowfishCipher blowfish(key.data(), key.size());
    // The first and third blocks hold the same clear text and must give the same cipher text,
    // which a chaining mode would prevent. The expected blocks are those of the table above for
    // this key.
    std::vector<std::uint8_t> buffer = fromHex("1111111111111111"
                                               "0000000000000000"
                                               "1111111111111111");
    blowfish.encrypt(buffer.data(), buffer.size());
    EXPECT_EQ(toHex(buffer), "61f9c3802281b096"
                             "245946885754369a"
                             "61f9c3802281b096");
}

TEST(Blowfish, KeysLongerThan56BytesAreCut)
{
    // Key bytes 1 to 57. The 57-byte key must act like its first 56 bytes, while 55 bytes must
    // give another result. Without that second comparison, a cut at 55 bytes or fewer would go
    // unnoticed.
    std::vector<std::uint8_t> key(57);
    std::iota(key.begin(), key.end(), 1);
    const BlowfishCipher longKey(key.data(), key.size());
    const BlowfishCipher cutKey(key.data(), 56);
    const BlowfishCipher shorterKey(key.data(), 55);

    std::vector<std::uint8_t> a(64, 0x5A), b(64, 0x5A), c(64, 0x5A);
    longKey.encrypt(a.data(), a.size());
    cutKey.encrypt(b.data(), b.size());
    shorterKey.encrypt(c.data(), c.size());
    EXPECT_EQ(a, b);
    EXPECT_NE(b, c);
}

TEST(Blowfish, RoundTripOfALongBuffer)
{
    const std::string key = "a caller's key";
    const BlowfishCipher blowfish(key.data(), key.size());
    // 4096 bytes are 512 blocks. The values wrap to 0 after 255, so the contents repeat every 32
    // blocks.
    std::vector<std::uint8_t> original(4096);
    std::iota(original.begin(), original.end(), 0);
    std::vector<std::uint8_t> buffer = original;
    blowfish.encrypt(buffer.data(), buffer.size());
    EXPECT_NE(buffer, original);
    blowfish.decrypt(buffer.data(), buffer.size());
    EXPECT_EQ(buffer, original);
}

TEST(Blowfish, LengthErrors)
{
    // The inner handler checks the message and throws again. Without the rethrow, EXPECT_THROW
    // would report that nothing was thrown.
    EXPECT_THROW(
        {
            try
            {
                BlowfishCipher("", 0);
            }
            catch (const std::length_error& e)
            {
                EXPECT_STREQ(e.what(), "Incorrect key length");
                throw;
            }
        },
        std::length_error);

    const std::string key = "key";
    const BlowfishCipher blowfish(key.data(), key.size());
    // Zero is refused like the lengths that are no multiple of 8, whether longer than one block
    // (12) or shorter (7).
    for (const std::size_t length : {0u, 12u, 7u})
    {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> buffer(16, 0xA5);
        // Both operations have the same signature, so one body can test them through a pointer to
        // member.
        for (auto operation : {&BlowfishCipher::encrypt, &BlowfishCipher::decrypt})
        {
            try
            {
                (blowfish.*operation)(buffer.data(), length);
                ADD_FAILURE() << "no exception";
            }
            catch (const std::length_error& e)
            {
                EXPECT_STREQ(e.what(), "Incorrect buffer length");
            }
            // The length must be checked before any block is touched: with 12, a late check would
            // already have changed the first 8 bytes.
            EXPECT_EQ(buffer, std::vector<std::uint8_t>(16, 0xA5));
        }
    }
}

} // namespace
