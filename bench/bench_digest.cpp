// Throughput of the digests over buffers of a few sizes, each beside its reference over the same
// bytes: OpenSSL's EVP digests and HMAC, zlib's crc32, and the sha256sum tool. The data is made
// once per benchmark and reused by every iteration (warm heap). SHA-256 and HMAC-SHA-256 are also
// measured against OpenSSL at its quickest, one context reused for every message: ours starts a
// new object per message all the same.
#include "ulvo_crc32.h"
#include "ulvo_gost.h"
#include "ulvo_sha1.h"
#include "ulvo_sha256.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

std::vector<std::uint8_t> payload(std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return bytes;
}

template<class Hash>
void hashBuffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        Hash hash;
        hash.update(data.data(), data.size());
        typename Hash::Digest digest;
        hash.final(digest.data());
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void crc32Buffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        ulvo::hash::Crc32 crc;
        crc.update(data.data(), data.size());
        benchmark::DoNotOptimize(crc.result());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The reference for hashBuffer: one EVP_Digest call, as OpenSSL's users write it.
void evpDigestBuffer(benchmark::State& state, const EVP_MD* md)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        if (!EVP_Digest(data.data(), data.size(), digest, nullptr, md, nullptr))
            std::abort();
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The quickest use of EVP: the digest fetched once and one context started again per message.
void evpReusedContextBuffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    for (auto _ : state)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        if (!EVP_DigestInit_ex2(context, md, nullptr) ||
            !EVP_DigestUpdate(context, data.data(), data.size()) ||
            !EVP_DigestFinal_ex(context, digest, nullptr))
            std::abort();
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    EVP_MD_free(md);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

const std::vector<std::uint8_t> kHmacKey(32, 0x4B);

// Key preparation included, as in the reference's one call.
void hmacSha256Buffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        const ulvo::hash::HmacSha256 hmac(kHmacKey.data(), kHmacKey.size());
        ulvo::hash::Sha256 inner = hmac.start();
        inner.update(data.data(), data.size());
        ulvo::hash::Sha256::Digest mac;
        hmac.finish(inner, mac.data());
        benchmark::DoNotOptimize(mac);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void opensslHmacSha256Buffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!HMAC(EVP_sha256(), kHmacKey.data(), static_cast<int>(kHmacKey.size()), data.data(), data.size(),
                  mac, &length))
            std::abort();
        benchmark::DoNotOptimize(mac);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// One MAC context reused; `keyEach` sets the key again for every message, as hmacSha256Buffer
// prepares it, else the key stays and only the message is hashed.
void opensslReusedMacBuffer(benchmark::State& state, bool keyEach)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    EVP_MAC* algorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* context = EVP_MAC_CTX_new(algorithm);
    char digestName[] = "SHA2-256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digestName, 0),
                                 OSSL_PARAM_construct_end()};
    if (!EVP_MAC_init(context, kHmacKey.data(), kHmacKey.size(), params))
        std::abort();
    for (auto _ : state)
    {
        unsigned char mac[EVP_MAX_MD_SIZE];
        std::size_t length = 0;
        const bool started = keyEach ? EVP_MAC_init(context, kHmacKey.data(), kHmacKey.size(), nullptr)
                                     : EVP_MAC_init(context, nullptr, 0, nullptr);
        if (!started || !EVP_MAC_update(context, data.data(), data.size()) ||
            !EVP_MAC_final(context, mac, &length, sizeof mac))
            std::abort();
        benchmark::DoNotOptimize(mac);
    }
    EVP_MAC_CTX_free(context);
    EVP_MAC_free(algorithm);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// One key state for every message: only the message's own blocks.
void hmacSha256KeptKeyBuffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    const ulvo::hash::HmacSha256 hmac(kHmacKey.data(), kHmacKey.size());
    for (auto _ : state)
    {
        ulvo::hash::Sha256 inner = hmac.start();
        inner.update(data.data(), data.size());
        ulvo::hash::Sha256::Digest mac;
        hmac.finish(inner, mac.data());
        benchmark::DoNotOptimize(mac);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void zlibCrc32Buffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32_z(0, data.data(), data.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK_TEMPLATE(hashBuffer, ulvo::hash::Sha256)->Arg(64)->Arg(8192)->Arg(1 << 20);
BENCHMARK_CAPTURE(evpDigestBuffer, sha256, EVP_sha256())->Arg(64)->Arg(8192)->Arg(1 << 20);
BENCHMARK(evpReusedContextBuffer)->Arg(64)->Arg(1 << 20);
BENCHMARK_TEMPLATE(hashBuffer, ulvo::hash::Sha1)->Arg(8192)->Arg(1 << 20);
BENCHMARK_CAPTURE(evpDigestBuffer, sha1, EVP_sha1())->Arg(8192)->Arg(1 << 20);
BENCHMARK(hmacSha256Buffer)->Arg(64)->Arg(1 << 20);
BENCHMARK(opensslHmacSha256Buffer)->Arg(64)->Arg(1 << 20);
BENCHMARK_CAPTURE(opensslReusedMacBuffer, key_each, true)->Arg(64);
BENCHMARK(hmacSha256KeptKeyBuffer)->Arg(64);
BENCHMARK_CAPTURE(opensslReusedMacBuffer, key_kept, false)->Arg(64);
BENCHMARK_TEMPLATE(hashBuffer, ulvo::hash::GostR3411)->Arg(8192);
BENCHMARK(crc32Buffer)->Arg(8192)->Arg(1 << 20);
BENCHMARK(zlibCrc32Buffer)->Arg(8192)->Arg(1 << 20);

// The sha256sum tool over an 8 MiB file, process start included.
void sha256sumTool(benchmark::State& state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "ryn-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        std::abort();
    const std::string file = folder + "/data.bin";
    const std::vector<std::uint8_t> data = payload(8 << 20);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    const std::string command = "sha256sum '" + file + "' > /dev/null";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sha256sum failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(data.size()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(sha256sumTool)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
