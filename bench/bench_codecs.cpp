// Throughput of the codecs on logger-like data (text with repeats and noise): LZRW1 both ways,
// inflate, .xz decoding against the xz tool, CRC-16, AES-CBC both ways against OpenSSL's EVP, and
// Base64 decoding against EVP_DecodeBlock. Inputs and outputs are allocated once per benchmark and
// reused by every iteration (warm heap).
#include "ulvo_aes.h"
#include "ulvo_base64.h"
#include "ulvo_crc16.h"
#include "ulvo_lzma.h"
#include "ulvo_lzrw1.h"
#include "ulvo_memorystream.h"
#include "ulvo_zip.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <zlib.h>

namespace
{

// The generator has a fixed seed, so every call with the same size returns the same bytes and runs
// stay comparable. A size of 0 gives an empty string.
std::string sample(std::size_t size)
{
    static const char* words[] = {"logger ", "channel ", "speed ", "rpm ", "0.125 ", "\n", "gear "};
    std::mt19937 random(1);
    std::string text;
    while (text.size() < size)
    {
        // One draw in four adds a single noise byte, of any value including zero, so users of this
        // text must pass its size and not rely on a terminator. The other draws add a whole word.
        if (random() % 4 == 0)
            text += static_cast<char>(random());
        else
            text += words[random() % 7];
    }
    // The last word may overshoot: at 32766 bytes a further "speed " makes 32772, and the cut
    // brings it back to 32768.
    text.resize(size);
    return text;
}

// LZRW1 matches reach back only to positions below 32768, so setup images are measured at that size.
const std::string& setupImage()
{
    static const std::string data = sample(32768);
    return data;
}

// Built on the first call and then shared by the benchmarks that use it. They call it before their
// timed loops, so making the data is not measured.
const std::string& megabyte()
{
    static const std::string data = sample(1 << 20);
    return data;
}

// Discards what is written, so that only decoding is measured.
class NullStream : public ulvo::TStream
{
public:
    // Only appending is supported, which is why position() can return the size. A decoder that
    // tried to read its output back would abort the run instead of producing a false figure.
    bool seek(std::int64_t, int) override { return false; }
    void read(void*, std::int64_t) override { std::abort(); }
    void write(const void*, std::int64_t count) override { m_size += count; }
    std::int64_t size() const override { return m_size; }
    std::int64_t position() const override { return m_size; }

private:
    std::int64_t m_size = 0;
};

// Packs eight copies of megabyte() once, for both .xz benchmarks. The result is copied into a
// string because the destination stream ends with the lambda.
const std::string& xzData()
{
    static const std::string packed = []
    {
        const std::string& data = megabyte();
        std::string all;
        // The number of copies is tied to kXzPlainSize: 8 times 1,048,576 is 8,388,608 bytes.
        // Change both together, or the reported .xz throughput is wrong.
        for (int i = 0; i < 8; ++i)
            all += data;
        ulvo::TConstMemRefStream source(all.data(), static_cast<std::int64_t>(all.size()));
        ulvo::TDynamicMemStream destination;
        ulvo::LzmaCompressor(3).compress(source, destination);
        return std::string(reinterpret_cast<const char*>(destination.data()),
                           static_cast<std::size_t>(destination.size()));
    }();
    return packed;
}

void Inflate(benchmark::State& state)
{
    const std::string& data = megabyte();
    std::vector<unsigned char> packed(compressBound(data.size()));
    // Goes in as the room available and comes back as the compressed length. The vector keeps its
    // compressBound size, so the loop must pass packedSize and not packed.size().
    uLongf packedSize = packed.size();
    if (compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(data.data()), data.size()) !=
        Z_OK)
        std::abort();
    for (auto _ : state)
    {
        // A new buffer for each iteration, so whatever memory inflating takes is part of the
        // measured time.
        ulvo::cbuffer<unsigned char> out;
        benchmark::DoNotOptimize(ulvo::inflateToBuffer(packed.data(), packedSize, out));
    }
    // Throughput counts the plain bytes, not the packed ones, as in the other decompression
    // benchmarks here.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(data.size()));
}
BENCHMARK(Inflate)->Unit(benchmark::kMillisecond);

constexpr std::int64_t kXzPlainSize = 8 << 20;

void Lzrw1Compress(benchmark::State& state)
{
    const std::string& data = setupImage();
    std::vector<char> out(data.size() + 6);
    // Made once outside the loop: its construction is not timed, and one object serves all
    // iterations.
    ulvo::LZRW1Compressor compressor;
    for (auto _ : state)
        benchmark::DoNotOptimize(compressor.compress(data.data(), out.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(Lzrw1Compress);

void Lzrw1Decompress(benchmark::State& state)
{
    const std::string& data = setupImage();
    std::vector<char> packed(data.size() + 6);
    // Compression returns the packed length. Trimming the vector to it lets packed.size() serve as
    // the exact input length in the loop.
    packed.resize(ulvo::LZRW1Compressor().compress(data.data(), packed.data(), data.size()));
    std::vector<char> out(data.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(ulvo::lzrw1Decompress(packed.data(), out.data(), packed.size(), out.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(Lzrw1Decompress);

void XzDecode(benchmark::State& state)
{
    const std::string& packed = xzData();
    for (auto _ : state)
    {
        // Source and sink are made anew each time, since a decode leaves the source stream
        // advanced and the next one has to start at the first byte.
        ulvo::TConstMemRefStream source(packed.data(), static_cast<std::int64_t>(packed.size()));
        NullStream sink;
        ulvo::lzmaDecompress(source, sink);
    }
    state.SetBytesProcessed(state.iterations() * kXzPlainSize);
}
BENCHMARK(XzDecode)->Unit(benchmark::kMillisecond);

// The xz tool on the same stream, process start included (a few milliseconds).
void XzToolDecode(benchmark::State& state)
{
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and folder
    // holds the real name afterwards.
    std::string folder = (std::filesystem::temp_directory_path() / "ryn-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        std::abort();
    const std::string file = folder + "/data.xz";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before xz opens it.
    std::ofstream(file, std::ios::binary) << xzData();
    const std::string command = "xz -dc '" + file + "' > /dev/null";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("xz failed");
    }
    state.SetBytesProcessed(state.iterations() * kXzPlainSize);
    std::filesystem::remove_all(folder);
}
// The decoding happens in a child process, whose work does not show in this process's CPU time.
// Wall time is therefore the basis for the rate.
BENCHMARK(XzToolDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void Crc16(benchmark::State& state)
{
    const std::string& data = megabyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(ulvo::crc16(data.data(), static_cast<std::uint32_t>(data.size())));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(Crc16);

// Argument: 0 for AES-128, 1 for AES-256.
void AesCbcEncrypt(benchmark::State& state)
{
    // The data is 65,536 whole blocks of 16 bytes, so no padding is involved. The key buffer has
    // 32 bytes, enough for either key length.
    const std::string& data = megabyte();
    std::vector<std::uint8_t> key(32, 0x5A), iv(16, 0xA5), out(data.size());
    ulvo::crypto::AesContext context;
    ulvo::crypto::Aes::init(context, key.data(), iv.data(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        ulvo::crypto::Aes::encryptCbc(context, data.data(), out.data(), data.size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(AesCbcEncrypt)->Arg(0)->Arg(1);

void AesCbcDecrypt(benchmark::State& state)
{
    // The input is plain sample text, not the output of an encryption. CBC without padding
    // decrypts any whole blocks, and the result is not compared with anything.
    const std::string& data = megabyte();
    std::vector<std::uint8_t> key(32, 0x5A), iv(16, 0xA5), out(data.size());
    ulvo::crypto::AesContext context;
    ulvo::crypto::Aes::init(context, key.data(), iv.data(), static_cast<int>(state.range(0)));
    // Done once, after init and before the loop, so the timing covers decryption alone.
    ulvo::crypto::Aes::prepareDecryption(context);
    for (auto _ : state)
        ulvo::crypto::Aes::decryptCbc(context, data.data(), out.data(), data.size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(AesCbcDecrypt)->Arg(0)->Arg(1);

// The reference for AesCbcEncrypt and AesCbcDecrypt: a context keyed once, the chain continued.
// Arguments: 0 for AES-128, 1 for AES-256; 1 to encrypt, 0 to decrypt.
void EvpAesCbc(benchmark::State& state)
{
    const std::string& data = megabyte();
    std::vector<std::uint8_t> key(32, 0x5A), iv(16, 0xA5), out(data.size());
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const EVP_CIPHER* cipher = state.range(0) == 0 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
    if (!EVP_CipherInit_ex(context, cipher, nullptr, key.data(), iv.data(), static_cast<int>(state.range(1))))
        std::abort();
    // With padding on, a decrypting update holds back its last block. With it off, each update
    // writes as many bytes as it reads, which fills out exactly.
    EVP_CIPHER_CTX_set_padding(context, 0);
    for (auto _ : state)
    {
        int written = 0;
        if (!EVP_CipherUpdate(context, out.data(), &written,
                              reinterpret_cast<const unsigned char*>(data.data()),
                              static_cast<int>(data.size())))
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
// Four runs: each key length, first encrypting and then decrypting.
BENCHMARK(EvpAesCbc)->ArgsProduct({{0, 1}, {1, 0}});

// One mebibyte of logger data as Base64 text.
const std::string& base64Megabyte()
{
    static const std::string text = ulvo::base64Encode(megabyte().data(), megabyte().size());
    return text;
}

void Base64Decode(benchmark::State& state)
{
    const std::string& text = base64Megabyte();
    // Kept outside the loop so that the same vector is handed to every decode.
    std::vector<std::uint8_t> out;
    for (auto _ : state)
    {
        ulvo::base64Decode(text.data(), text.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts Base64 characters read, not bytes decoded. EvpBase64Decode counts the same
    // way, so the two figures compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(Base64Decode);

void EvpBase64Decode(benchmark::State& state)
{
    const std::string& text = base64Megabyte();
    // EVP_DecodeBlock writes three bytes for every four characters and turns padding into zero
    // bytes, so the room is computed from the text: 8 characters need 6 bytes, even if the last
    // ones are padding.
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    for (auto _ : state)
    {
        if (EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size())) < 0)
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(EvpBase64Decode);

} // namespace
