#pragma once
// AES-128 and AES-256 in CBC mode for logger data and setup files, through OpenSSL's libcrypto.
// Keys, IVs and padding belong to the callers.
#include <array>
#include <cstdint>

struct evp_cipher_ctx_st;

namespace ulvo::crypto
{

struct AesContext;

namespace detail
{

// OpenSSL's cipher context, keyed for one direction on first use. A copy starts without one and
// keys its own from the copied key.
class AesCipherHandle
{
public:
    AesCipherHandle() = default;
    AesCipherHandle(const AesCipherHandle&) {}
    AesCipherHandle& operator=(const AesCipherHandle&);
    ~AesCipherHandle();

    // The context keyed with the context's key for encryption or decryption.
    evp_cipher_ctx_st* keyed(const AesContext& context, bool encrypt);
    void reset();

private:
    evp_cipher_ctx_st* m_cipher = nullptr;
    bool m_encrypt = false;
};

} // namespace detail

struct AesContext
{
    std::uint16_t rounds = 0;
    // Key length in 32-bit words.
    std::uint16_t keyWords = 0;
    std::array<std::uint8_t, 32> key{};
    // The IV, then the last ciphertext block handled.
    std::array<std::uint8_t, 16> chain{};
    detail::AesCipherHandle cipher;
};

class Aes
{
public:
    static constexpr int kKey128 = 0;
    static constexpr int kKey256 = 1;

    // keySize kKey128 takes a 16-byte key, kKey256 a 32-byte key; any other value leaves the
    // context untouched. iv is 16 bytes.
    static void init(AesContext& context, const std::uint8_t* key, const std::uint8_t* iv, int keySize);
    // len must be a multiple of 16 (throws InternalException otherwise); src and dst may be the
    // same buffer. The context keeps the last ciphertext block, so calls continue one chain.
    static void encryptCbc(AesContext& context, const void* src, void* dst, std::uint64_t len);
    // Once, after init and before decryptCbc: prepares the decryption key schedule.
    static void prepareDecryption(AesContext& context);
    static void decryptCbc(AesContext& context, const void* src, void* dst, std::uint64_t len);
};

} // namespace ulvo::crypto
