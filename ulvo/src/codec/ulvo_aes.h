#pragma once
// AES-128 and AES-256 in CBC mode for logger data and setup files. Keys, IVs and padding belong to
// the callers.
#include <array>
#include <cstdint>

namespace ulvo::crypto
{

struct AesContext
{
    std::uint16_t rounds = 0;
    // Key length in 32-bit words.
    std::uint16_t keyWords = 0;
    // Round keys as big-endian words; after prepareDecryption, those of the equivalent inverse cipher.
    std::array<std::uint32_t, 60> schedule{};
    std::array<std::uint8_t, 16> chain{};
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
    // Once, after init and before decryptCbc; the context can no longer encrypt.
    static void prepareDecryption(AesContext& context);
    static void decryptCbc(AesContext& context, const void* src, void* dst, std::uint64_t len);
};

} // namespace ulvo::crypto
