#include "ulvocom_zorazacipher.h"

#include "ulvo_aes.h"
#include "ulvo_exception.h"
#include "ulvo_memorystream.h"
#include "ulvo_sha256.h"
#include "ulvo_storageerror.h"
#include "ulvocom_zorazahash.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ulvocom
{

namespace
{

constexpr std::size_t kBlock = 16;
// Deciphering works in chunks so that a large entry needs no whole-entry buffer.
constexpr std::size_t kCipherChunk = 2048;

std::array<std::uint8_t, kBlock> firstBlock(std::span<const std::uint8_t> iv)
{
    std::array<std::uint8_t, kBlock> block{};
    std::copy_n(iv.begin(), std::min(iv.size(), kBlock), block.begin());
    return block;
}

std::uint64_t roundedUp(std::uint64_t count)
{
    return (count + kBlock - 1) / kBlock * kBlock;
}

} // namespace

ZorAzaKey zorAzaPasswordKey(std::uint16_t passwordHash, std::span<const std::uint8_t> salt,
                            const std::string& password)
{
    const ZorAzaHash* hash = zorAzaHash(passwordHash);
    if (!hash)
        throw ulvo::Exception(L"Invalid password hash algorithm");
    std::vector<std::uint8_t> keyed(salt.begin(), salt.end());
    keyed.insert(keyed.end(), password.begin(), password.end());
    ulvo::TConstMemRefStream stream(keyed.data(), static_cast<std::int64_t>(keyed.size()));
    const std::vector<std::uint8_t> digest = hash->compute(stream, keyed.size());
    ZorAzaKey key{};
    std::copy_n(digest.begin(), std::min(digest.size(), key.size()), key.begin());
    std::fill(keyed.begin(), keyed.end(), 0);
    return key;
}

ZorAzaKey zorAzaKeyNumberKey(std::span<const std::uint8_t> iv, std::int32_t keyNumber)
{
    if (keyNumber < 0)
        throw ulvo::Exception(L"Invalid key");
    std::vector<std::uint8_t> keyed(iv.begin(), iv.end());
    const auto number = static_cast<std::uint32_t>(keyNumber);
    for (int shift = 0; shift < 32; shift += 8)
        keyed.push_back(static_cast<std::uint8_t>(number >> shift));
    ZorAzaKey key{};
    ulvo::hash::sha256(keyed.data(), keyed.size(), key.data());
    return key;
}

void zorAzaEncipher(ulvo::TStream& source, ulvo::TStream& target, const ZorAzaKey& key,
                    std::span<const std::uint8_t> iv)
{
    const std::int64_t left = source.size() - source.position();
    if (left < 0 || static_cast<std::uint64_t>(left) > UINT32_MAX)
        throw ulvo::Exception(L"Entry too large to encipher");
    ulvo::crypto::AesContext context;
    const auto chain = firstBlock(iv);
    ulvo::crypto::Aes::init(context, key.data(), chain.data(), ulvo::crypto::Aes::kKey256);
    std::array<std::uint8_t, kCipherChunk> chunk{};
    const auto plain = static_cast<std::uint32_t>(left);
    std::memcpy(chunk.data(), &plain, sizeof plain);
    ulvo::crypto::Aes::encryptCbc(context, chunk.data(), chunk.data(), kBlock);
    target.write(chunk.data(), kBlock);
    std::uint64_t remaining = plain;
    while (remaining > 0)
    {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kCipherChunk));
        chunk.fill(0);
        source.read(chunk.data(), static_cast<std::int64_t>(n));
        const std::size_t whole = static_cast<std::size_t>(roundedUp(n));
        ulvo::crypto::Aes::encryptCbc(context, chunk.data(), chunk.data(), whole);
        target.write(chunk.data(), static_cast<std::int64_t>(whole));
        remaining -= n;
    }
}

void zorAzaDecipher(ulvo::TStream& source, std::uint64_t length, ulvo::TStream& target, const ZorAzaKey& key,
                    std::span<const std::uint8_t> iv)
{
    if (length < kBlock || length % kBlock != 0)
        throw ulvo::ArchiveException(L"Invalid ECU definition file");
    ulvo::crypto::AesContext context;
    const auto chain = firstBlock(iv);
    ulvo::crypto::Aes::init(context, key.data(), chain.data(), ulvo::crypto::Aes::kKey256);
    ulvo::crypto::Aes::prepareDecryption(context);
    std::array<std::uint8_t, kCipherChunk> chunk{};
    source.read(chunk.data(), kBlock);
    ulvo::crypto::Aes::decryptCbc(context, chunk.data(), chunk.data(), kBlock);
    std::uint32_t plain = 0;
    std::memcpy(&plain, chunk.data(), sizeof plain);
    std::uint64_t blocks = roundedUp(plain);
    if (blocks > length - kBlock)
        throw ulvo::ArchiveException(L"Invalid ECU definition file");
    std::uint64_t remaining = plain;
    while (blocks > 0)
    {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(blocks, kCipherChunk));
        source.read(chunk.data(), static_cast<std::int64_t>(n));
        ulvo::crypto::Aes::decryptCbc(context, chunk.data(), chunk.data(), n);
        const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, n));
        target.write(chunk.data(), static_cast<std::int64_t>(keep));
        remaining -= keep;
        blocks -= n;
    }
}

} // namespace ulvocom
