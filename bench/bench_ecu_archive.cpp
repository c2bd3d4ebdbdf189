// Definition archives: reading a 20 MiB compressed entry against `xz -dc` of the same stream to
// /dev/null, and the signature check against `openssl dgst -sha256 -verify` over the same bytes,
// interleaved, the tools' process start included, CPU (the tools' own included) beside wall time;
// then the same over fresh processes, median and worst. Files lie under /var/tmp unless TMPDIR
// says otherwise.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"
#include "ulvo_filestream.h"
#include "ulvo_lzma.h"
#include "ulvo_memorystream.h"
#include "ulvocom_archivesignature.h"
#include "ulvocom_zorazaarchive.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>

namespace
{

// 20u << 20 is 20,971,520 bytes. The read benchmark compares the number of bytes its sink received
// with this value, so plainData() must return exactly this many.
constexpr std::size_t kPlainSize = 20u << 20;
constexpr int kRounds = 7;

struct Times
{
    double wallMs = 0;
    double cpuMs = 0;
};

// Sums user and system time of this process and of its children. RUSAGE_CHILDREN counts a child
// only once it has ended and been waited for; std::system waits, so a tool's time is included by
// the time run() returns.
double cpuWithChildrenMs()
{
    rusage self{};
    rusage children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    // For example, tv_sec 2 and tv_usec 500000 give 2000 + 500 = 2500 ms.
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; };
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

// Takes the difference of two clock readings around the work. The braced return evaluates left to
// right, so the wall clock stops before the second getrusage pair runs.
template<class F>
Times timed(F work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpuWithChildrenMs();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            cpuWithChildrenMs() - cpu};
}

// A sink that drops the bytes and keeps only their count, so decompression is timed without the
// cost of storing its output, as with the tool's /dev/null. Writes only append, hence position and
// size are the same number. Seeking is refused and reading aborts.
class NullStream : public ulvo::TStream
{
public:
    bool seek(std::int64_t, int) override { return false; }
    void read(void*, std::int64_t) override { std::abort(); }
    void write(const void*, std::int64_t count) override { m_size += count; }
    std::int64_t size() const override { return m_size; }
    std::int64_t position() const override { return m_size; }

private:
    std::int64_t m_size = 0;
};

// The command goes through the shell, which handles the quotes and the redirection; the shell's
// start is therefore part of the measured time. A non-zero status ends the whole benchmark, so a
// failed tool run never becomes a figure.
void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
    {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Text-like data that xz packs to about a third.
std::string plainData()
{
    // The fixed seed makes each process compress the same bytes, which keeps figures from fresh
    // processes comparable.
    std::mt19937 random(17);
    std::string data;
    data.reserve(kPlainSize);
    while (data.size() < kPlainSize)
    {
        data += "Engine speed " + std::to_string(random() % 100000) + " rpm; ";
        // Keeps the low eight bits of the next random number, so any byte value can follow the
        // text.
        data.push_back(static_cast<char>(random()));
    }
    // The last append can overshoot the target by part of a record; this cuts it to the exact
    // size.
    data.resize(kPlainSize);
    return data;
}

// Calls EVP_DigestSign twice: with a null buffer it reports the largest possible length, then it
// signs. An ECDSA signature is DER-coded and varies in length, so the string is trimmed to the
// length the second call returns.
std::string sign(EVP_PKEY* key, const void* data, std::size_t size)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t length = 0;
    EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key);
    EVP_DigestSign(context, nullptr, &length, static_cast<const unsigned char*>(data), size);
    std::string signature(length, '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                   static_cast<const unsigned char*>(data), size);
    EVP_MD_CTX_free(context);
    signature.resize(length);
    return signature;
}

struct Files
{
    std::filesystem::path archive;
    std::filesystem::path xz;
    std::filesystem::path signedBytes;
    std::filesystem::path signature;
    std::filesystem::path publicPem;
    std::string publicHex;
};

// An archive of one compressed entry and a signature entry, and the same bytes for the tools.
Files makeFiles(const std::filesystem::path& folder)
{
    Files files{folder / "definition.zoraza", folder / "entry.xz",   folder / "signed.bin",
                folder / "signed.sig",        folder / "public.pem", {}};
    const std::string plain = plainData();
    ulvo::TStdStringStream archive(std::int64_t{1} << 30);
    ulvocom::EcuIdentity header;
    header.setUtf8("Name", "BENCH");
    ulvocom::ZorAzaArchive writer(archive, header, 2);
    ulvocom::ZorAza entry;
    entry.type = ulvocom::ZorAza::kDefinition;
    ulvo::TConstMemRefStream source(plain.data(), static_cast<std::int64_t>(plain.size()));
    writer.addEntry(entry, source, {});
    // Copied before the signature entry is added, so the signed bytes are the header and the first
    // entry, without the signature itself.
    const std::string body = archive.str();
    const ulvocom::ZorAza& written = writer.entry(0);
    // The stored bytes of the entry, cut out of the archive, are what xz decompresses later: both
    // sides work on the same stream.
    writeFile(files.xz, body.substr(written.dataOffset, written.length));

    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    unsigned char digest[32];
    EVP_Digest(body.data(), body.size(), digest, nullptr, EVP_sha256(), nullptr);
    // sign() hashes its input once more, so the archive's signature covers the SHA-256 of the
    // body's SHA-256. The tool's signature further down is made over the body directly, as openssl
    // dgst expects.
    const std::string archiveSignature = sign(key, digest, sizeof digest);
    // The explicit length 2 is needed because the second byte is zero; without it the string would
    // stop after the first.
    std::string content = std::string("\x01\x00", 2) + archiveSignature;
    ulvo::TConstMemRefStream signatureSource(content.data(), static_cast<std::int64_t>(content.size()));
    ulvocom::ZorAza signatureEntry;
    signatureEntry.type = ulvocom::ZorAza::kSignature;
    signatureEntry.compression = 0;
    writer.addEntry(signatureEntry, signatureSource, {});
    writeFile(files.archive, archive.str());
    writeFile(files.signedBytes, body);
    writeFile(files.signature, sign(key, body.data(), body.size()));

    // A null pointer makes i2d_PUBKEY allocate the buffer, which is why OPENSSL_free releases it
    // below.
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    static const char* digits = "0123456789abcdef";
    for (int i = 0; i < length; ++i)
        files.publicHex += {digits[der[i] >> 4], digits[der[i] & 15]};
    OPENSSL_free(der);
    FILE* pem = std::fopen(files.publicPem.c_str(), "w");
    PEM_write_PUBKEY(pem, key);
    std::fclose(pem);
    EVP_PKEY_free(key);
    return files;
}

// Takes its argument by value because sorting reorders it. Seven values give index 3, the middle
// one; an empty vector is not allowed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// In both arrays index 0 holds our times and index 1 the reference's, one value per round.
struct Pair
{
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
};

// Runs each side once untimed, so first-run costs such as a cold file cache stay out of the
// figures. Alternating the two in each round spreads a drift in machine speed over both.
template<class Ours, class Reference>
Pair interleaved(Ours ours, Reference reference)
{
    Pair pair;
    ours();
    reference();
    for (int round = 0; round < kRounds; ++round)
    {
        const Times a = timed(ours);
        const Times b = timed(reference);
        pair.wall[0].push_back(a.wallMs);
        pair.cpu[0].push_back(a.cpuMs);
        pair.wall[1].push_back(b.wallMs);
        pair.cpu[1].push_back(b.cpuMs);
    }
    return pair;
}

struct Figures
{
    Pair read;
    Pair verify;
};

Figures measure()
{
    const std::filesystem::path folder = ryn::bench::makeTempFolder("bench-ecu-archive");
    const Files files = makeFiles(folder);
    Figures figures;
    figures.read = interleaved(
        [&]
        {
            ulvo::TFileStream file(ulvo::fromUtf8(files.archive.c_str()), ulvo::Win32File::kRead);
            // Opening the file and the archive is inside the timed work, since the tool also opens
            // its input on each run.
            const ulvocom::ZorAzaArchive archive(file, true);
            NullStream sink;
            if (!archive.readEntry(0, sink, {}) || sink.size() != static_cast<std::int64_t>(kPlainSize))
                std::abort();
        },
        [&] { run("xz -dc '" + files.xz.string() + "' > /dev/null"); });
    figures.verify = interleaved(
        [&]
        {
            if (!ulvocom::verifyArchiveSignature(ulvo::fromUtf8(files.archive.c_str()), files.publicHex))
                std::abort();
        },
        [&]
        {
            run("openssl dgst -sha256 -verify '" + files.publicPem.string() + "' -signature '" +
                files.signature.string() + "' '" + files.signedBytes.string() + "' > /dev/null");
        });
    return figures;
}

void freshRound()
{
    const Figures figures = measure();
    ryn::bench::printPairedFreshFigures("read", "xz", figures.read.wall, figures.read.cpu);
    ryn::bench::printPairedFreshFigures("verify", "openssl", figures.verify.wall, figures.verify.cpu);
}

// The ratio is our time over the tool's, so lower is better: 60 ms against 50 ms prints 1.200. The
// goal is only printed beside it, not enforced.
void printRows(const char* what, const Pair& pair, double goal)
{
    for (const bool cpu : {false, true})
    {
        const auto& times = cpu ? pair.cpu : pair.wall;
        const double ours = median(times[0]);
        const double reference = median(times[1]);
        std::printf("  %-32s %-4s %10.2f %10.2f %8.3f %6.2f\n", what, cpu ? "cpu" : "wall", ours, reference,
                    ours / reference, goal);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    // A fresh round must return here: going on to runFreshProcesses() would make each round start
    // further rounds.
    if (ryn::bench::isFreshRound(argc, argv))
    {
        freshRound();
        return 0;
    }
    const Figures figures = measure();
    std::printf("ms, median of %d interleaved rounds:\n  %-32s %-4s %10s %10s %8s %6s\n", kRounds, "figure",
                "time", "ours", "tool", "ratio", "goal");
    printRows("read 20 MiB entry vs xz -dc", figures.read, 1.3);
    printRows("signature vs openssl dgst", figures.verify, 1.2);
    ryn::bench::printFreshReport("ours / tool", ryn::bench::runFreshProcesses());
    return 0;
}
