#include "bl5_protect.h"

#include "bl5_format.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <xxhash.h>

#include <cstring>
#include <memory>

// The keys derive from a constant of this library and a per-file salt. That keeps the body
// unreadable to ordinary tools; it is no protection against anyone who has the program.

namespace bl5
{
namespace
{

constexpr std::uint32_t envelopeVersion = 1;
constexpr std::size_t saltSize = 16;
constexpr std::size_t digestSize = 32;
constexpr std::size_t ivSize = 16;
// marker, version, flags, salt, key check, IV, cipher length
constexpr std::size_t envelopeHeadSize = 4 + 4 + 4 + saltSize + digestSize + ivSize + 8;
constexpr char aesKeyLabel[] = "brindle5 envelope cipher key";
constexpr char macKeyLabel[] = "brindle5 envelope mac key";

using EvpCipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

void sha256(const std::string& data, unsigned char* out)
{
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), out, &length, EVP_sha256(), nullptr);
}

void deriveKey(const char* label, const unsigned char* salt, unsigned char* key)
{
    sha256(std::string(label) + std::string(reinterpret_cast<const char*>(salt), saltSize), key);
}

bool hasDocumentKey(const BL5_Options* options)
{
    return options && options->key.kind == 2 && options->key.length > 0 && options->key.text;
}

void documentKeyCheck(const BL5_Options* options, const unsigned char* salt, unsigned char* out)
{
    std::memset(out, 0, digestSize);
    if (hasDocumentKey(options))
        sha256(std::string(reinterpret_cast<const char*>(salt), saltSize) +
                   std::string(options->key.text, options->key.length),
               out);
}

bool aesCbc(bool encrypt, const unsigned char* key, const unsigned char* iv, const unsigned char* in,
            std::size_t size, std::string& out)
{
    EvpCipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return false;
    out.resize(size + 32);
    int length = 0;
    int last = 0;
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(context.get(), target, &length, in, static_cast<int>(size)) != 1 ||
        EVP_CipherFinal_ex(context.get(), target + length, &last) != 1)
        return false;
    out.resize(static_cast<std::size_t>(length + last));
    return true;
}

void hmacOf(const unsigned char* salt, const unsigned char* data, std::size_t size, unsigned char* out)
{
    unsigned char key[digestSize];
    deriveKey(macKeyLabel, salt, key);
    unsigned int length = 0;
    HMAC(EVP_sha256(), key, digestSize, data, size, out, &length);
}

} // namespace

bool wantsProtectedForm(const BL5_Options* options)
{
    return options && options->protection.kind == 3 && options->protection.protectedForm != 0;
}

bool isProtectedImage(const unsigned char* data, std::uint64_t size)
{
    return size >= HeaderSize && std::memcmp(data, ImageMagic, MagicSize) == 0 &&
           getU32(data + MagicSize) == ProtectedMarker;
}

int sealImage(const std::string& plain, const BL5_Options* options, std::string& sealed)
{
    if (plain.size() > 0x7FFFFFF0u)
        return BL5_ERR_TOO_LARGE;
    unsigned char salt[saltSize];
    unsigned char iv[ivSize];
    if (RAND_bytes(salt, saltSize) != 1 || RAND_bytes(iv, ivSize) != 1)
        return BL5_ERR_FAILED;
    unsigned char key[digestSize];
    deriveKey(aesKeyLabel, salt, key);
    std::string cipher;
    if (!aesCbc(true, key, iv, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), cipher))
        return BL5_ERR_FAILED;
    unsigned char check[digestSize];
    documentKeyCheck(options, salt, check);
    sealed.assign(ImageMagic, MagicSize);
    putU32(sealed, ProtectedMarker);
    putU32(sealed, envelopeVersion);
    putU32(sealed, hasDocumentKey(options) ? 1 : 0);
    sealed.append(reinterpret_cast<const char*>(salt), saltSize);
    sealed.append(reinterpret_cast<const char*>(check), digestSize);
    sealed.append(reinterpret_cast<const char*>(iv), ivSize);
    putU64(sealed, cipher.size());
    sealed += cipher;
    unsigned char mac[digestSize];
    hmacOf(salt, reinterpret_cast<const unsigned char*>(sealed.data()) + MagicSize, sealed.size() - MagicSize,
           mac);
    sealed.append(reinterpret_cast<const char*>(mac), digestSize);
    return BL5_OK;
}

int unsealImage(const unsigned char* data, std::uint64_t size, const BL5_Options* options, std::string& plain)
{
    if (size < MagicSize + envelopeHeadSize + digestSize)
        return BL5_ERR_TRUNCATED;
    const unsigned char* head = data + MagicSize;
    if (getU32(head + 4) != envelopeVersion)
        return BL5_ERR_CORRUPT;
    const unsigned char* salt = head + 12;
    const unsigned char* check = salt + saltSize;
    const unsigned char* iv = check + digestSize;
    const std::uint64_t cipherSize = getU64(iv + ivSize);
    const std::uint64_t envelopeEnd = MagicSize + envelopeHeadSize + cipherSize + digestSize;
    if (cipherSize > size || envelopeEnd > size)
        return BL5_ERR_SIZE_PAST_END;
    if (envelopeEnd != size)
    {
        const std::string expected = makeWholeTrailer(XXH64(data, static_cast<std::size_t>(envelopeEnd), 0));
        const std::uint64_t present = size - envelopeEnd;
        if (present > WholeTrailerSize ||
            std::memcmp(data + envelopeEnd, expected.data(), static_cast<std::size_t>(present)) != 0)
            return BL5_ERR_BAD_TRAILER;
        // The trailer's own bytes, as far as they go: the file stops inside it.
        if (present < WholeTrailerSize)
            return BL5_ERR_TRUNCATED;
    }
    unsigned char mac[digestSize];
    hmacOf(salt, head, static_cast<std::size_t>(envelopeEnd - MagicSize - digestSize), mac);
    if (CRYPTO_memcmp(mac, data + envelopeEnd - digestSize, digestSize) != 0)
        return BL5_ERR_CORRUPT;
    if ((getU32(head + 8) & 1) && hasDocumentKey(options))
    {
        unsigned char expected[digestSize];
        documentKeyCheck(options, salt, expected);
        if (CRYPTO_memcmp(expected, check, digestSize) != 0)
            return BL5_ERR_WRONG_KEY;
    }
    unsigned char key[digestSize];
    deriveKey(aesKeyLabel, salt, key);
    return aesCbc(false, key, iv, iv + ivSize + 8, static_cast<std::size_t>(cipherSize), plain)
               ? BL5_OK
               : BL5_ERR_CORRUPT;
}

} // namespace bl5
