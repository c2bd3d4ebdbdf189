#include "ulvo_aes.h"

#include "ulvo_exception.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace ulvo::crypto
{
namespace
{

constexpr std::size_t kAesBlock = 16;
// EVP takes the length as an int: longer runs go in pieces of whole blocks.
constexpr std::uint64_t kAesPiece = 1u << 30;

[[noreturn]] void throwCipherFailure()
{
    throw InternalException("OpenSSL cipher failed");
}

// Fetched once, as a fetch costs more than a short message.
const EVP_CIPHER* fetchedCbc(int keyWords)
{
    static EVP_CIPHER* const aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    static EVP_CIPHER* const aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    const EVP_CIPHER* cipher = keyWords == 4 ? aes128 : aes256;
    if (!cipher)
        throwCipherFailure();
    return cipher;
}

void requireWholeBlocks(std::uint64_t len)
{
    // A partial block would be read past the caller's buffer.
    if (len % kAesBlock != 0)
        throw InternalException("Aes: length is not a multiple of 16 bytes");
}

// Runs the chain from the context's IV over whole blocks; the caller keeps the new chain block.
void runCbc(AesContext& context, bool encrypt, const void* src, void* dst, std::uint64_t len)
{
    EVP_CIPHER_CTX* cipher = context.cipher.keyed(context, encrypt);
    if (!EVP_CipherInit_ex(cipher, nullptr, nullptr, nullptr, context.chain.data(), -1))
        throwCipherFailure();
    const auto* in = static_cast<const unsigned char*>(src);
    auto* out = static_cast<unsigned char*>(dst);
    for (std::uint64_t at = 0; at < len;)
    {
        const int n = static_cast<int>(std::min(len - at, kAesPiece));
        int written = 0;
        if (!EVP_CipherUpdate(cipher, out + at, &written, in + at, n) || written != n)
            throwCipherFailure();
        at += static_cast<std::uint64_t>(n);
    }
}

} // namespace

namespace detail
{

AesCipherHandle& AesCipherHandle::operator=(const AesCipherHandle& other)
{
    if (this != &other)
        reset();
    return *this;
}

AesCipherHandle::~AesCipherHandle()
{
    reset();
}

void AesCipherHandle::reset()
{
    EVP_CIPHER_CTX_free(m_cipher);
    m_cipher = nullptr;
}

evp_cipher_ctx_st* AesCipherHandle::keyed(const AesContext& context, bool encrypt)
{
    if (m_cipher && m_encrypt == encrypt)
        return m_cipher;
    if (!m_cipher && !(m_cipher = EVP_CIPHER_CTX_new()))
        throwCipherFailure();
    if (!EVP_CipherInit_ex(m_cipher, fetchedCbc(context.keyWords), nullptr, context.key.data(), nullptr,
                           encrypt ? 1 : 0) ||
        !EVP_CIPHER_CTX_set_padding(m_cipher, 0))
    {
        reset();
        throwCipherFailure();
    }
    m_encrypt = encrypt;
    return m_cipher;
}

} // namespace detail

void Aes::init(AesContext& context, const std::uint8_t* key, const std::uint8_t* iv, int keySize)
{
    if (keySize != kKey128 && keySize != kKey256)
        return;
    const int words = keySize == kKey128 ? 4 : 8;
    context.keyWords = static_cast<std::uint16_t>(words);
    context.rounds = static_cast<std::uint16_t>(words + 6);
    context.key.fill(0);
    std::memcpy(context.key.data(), key, 4 * static_cast<std::size_t>(words));
    std::memcpy(context.chain.data(), iv, context.chain.size());
    context.cipher.reset();
}

void Aes::encryptCbc(AesContext& context, const void* src, void* dst, std::uint64_t len)
{
    requireWholeBlocks(len);
    if (len == 0)
        return;
    runCbc(context, true, src, dst, len);
    std::memcpy(context.chain.data(), static_cast<const std::uint8_t*>(dst) + len - kAesBlock, kAesBlock);
}

void Aes::prepareDecryption(AesContext& context)
{
    context.cipher.keyed(context, false);
}

void Aes::decryptCbc(AesContext& context, const void* src, void* dst, std::uint64_t len)
{
    requireWholeBlocks(len);
    if (len == 0)
        return;
    // Taken before an in-place run overwrites it.
    std::array<std::uint8_t, kAesBlock> last;
    std::memcpy(last.data(), static_cast<const std::uint8_t*>(src) + len - kAesBlock, kAesBlock);
    runCbc(context, false, src, dst, len);
    context.chain = last;
}

} // namespace ulvo::crypto
