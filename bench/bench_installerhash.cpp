// Re-hashing a 200 MB installer from its open descriptor, as the updater does right before it
// starts one, beside OpenSSL's SHA-256 over the same file read plainly and the sha256sum tool.
// The file is written once; every run reads it from the page cache. Wall time, since the tool runs
// in a process of its own.
#include "bench_tempfolder.h"
#include "ulvo_appupdate.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr std::size_t kInstallerSize = 200u << 20;

const std::string& installerFile()
{
    static const std::string path = []
    {
        const std::string file =
            (ryn::bench::makeTempFolder("ryn-bench-installer") / "Setup Ryndesk 9.0.0.0 Update").string();
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 131 + 7);
        std::ofstream out(file, std::ios::binary);
        for (std::size_t done = 0; done < kInstallerSize; done += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        return file;
    }();
    return path;
}

void rehashFromDescriptor(benchmark::State& state)
{
    const std::string& file = installerFile();
    for (auto _ : state)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const ulvo::DescriptorDigest digest = ulvo::hashDescriptor(fd);
        ::close(fd);
        benchmark::DoNotOptimize(digest.sha256);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInstallerSize));
}

void opensslReadAndHash(benchmark::State& state)
{
    const std::string& file = installerFile();
    std::vector<unsigned char> block(1 << 20);
    for (auto _ : state)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
        ssize_t got;
        while ((got = ::read(fd, block.data(), block.size())) > 0)
            EVP_DigestUpdate(context, block.data(), static_cast<std::size_t>(got));
        unsigned char digest[32];
        EVP_DigestFinal_ex(context, digest, nullptr);
        EVP_MD_CTX_free(context);
        ::close(fd);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInstallerSize));
}

void sha256sumTool(benchmark::State& state)
{
    const std::string command = "sha256sum '" + installerFile() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sha256sum failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInstallerSize));
}

} // namespace

BENCHMARK(rehashFromDescriptor)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(opensslReadAndHash)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(sha256sumTool)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
