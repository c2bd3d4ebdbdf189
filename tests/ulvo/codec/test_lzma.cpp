/*
 * Checks the .xz compressor and decompressor on memory streams, with the xz command line tool as
 * the other side: the tool reads what the compressor writes, and the decompressor reads what the
 * tool writes. compress and decompress carry strings through the streams for good input, while
 * failure returns the exception for bad input and, if asked, the bytes written before it. The
 * fixture keeps the scratch folder and the calls to xz. The tests of error texts and of compressor
 * errors need no tool and stand outside it.
 */
#include "ulvo_lzma.h"
#include "ulvo_memorystream.h"
#include "ulvo_storageerror.h"

#include "codec_test_tools.h"
#include "string_printer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>

namespace
{

using codectest::quoted;

// About one step in four adds a random byte and the others add a word, so the data shrinks when
// packed but is not trivially regular. The same size and seed give the same data.
std::string sample(std::size_t size, unsigned seed)
{
    static const char* words[] = {"logger ", "channel ", "speed ", "rpm ", "0.125 ", "\n", "gear "};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size)
    {
        if (random() % 4 == 0)
            text += static_cast<char>(random());
        else
            text += words[random() % 7];
    }
    // The last word may run past the wanted size.
    text.resize(size);
    return text;
}

// Copies the contents by pointer and size, so the stream need not be rewound first.
std::string drain(ulvo::TDynamicMemStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.data()), static_cast<std::size_t>(stream.size()));
}

std::string compress(const std::string& data)
{
    ulvo::TConstMemRefStream source(data.data(), static_cast<std::int64_t>(data.size()));
    ulvo::TDynamicMemStream destination;
    ulvo::LzmaCompressor(3).compress(source, destination);
    return drain(destination);
}

std::string decompress(const std::string& packed)
{
    ulvo::TConstMemRefStream source(packed.data(), static_cast<std::int64_t>(packed.size()));
    ulvo::TDynamicMemStream destination;
    ulvo::lzmaDecompress(source, destination);
    return drain(destination);
}

// The exception of decompressing `packed`; `decoded` receives what reached the destination.
ulvo::LzmaException failure(const std::string& packed, std::string* decoded = nullptr)
{
    ulvo::TConstMemRefStream source(packed.data(), static_cast<std::int64_t>(packed.size()));
    ulvo::TDynamicMemStream destination;
    try
    {
        ulvo::lzmaDecompress(source, destination);
    }
    catch (const ulvo::LzmaException& e)
    {
        // The destination ends with this function, so what it received is copied out before the
        // return.
        if (decoded != nullptr)
            *decoded = drain(destination);
        return e;
    }
    ADD_FAILURE() << "no exception";
    // Reached only when nothing was thrown. The code -1 is one that no caller expects, so the
    // caller's own checks fail as well.
    return ulvo::LzmaException("none", -1);
}

class LzmaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a missing tool gives this
        // one message and not a series of failed commands.
        ASSERT_TRUE(codectest::haveTool("xz")) << "xz not installed (scripts/install-deps.sh installs it)";
    }

    // The xz tool's output for `data` with the given options.
    std::string xz(const std::string& data, const std::string& options)
    {
        const std::string in = folder / "in", out = folder / "out.xz";
        codectest::writeFile(in, data);
        EXPECT_EQ(codectest::run("xz " + options + " -c " + quoted(in) + " > " + quoted(out)), 0) << options;
        return codectest::readFile(out);
    }

    // Runs the xz tool over `packed`; its exit status, and its output in `output`.
    int xzRead(const std::string& packed, const std::string& options, std::string& output)
    {
        const std::string file = folder / "packed.xz";
        codectest::writeFile(file, packed);
        // The tool's error text is discarded, since it is also run on input that it is expected to
        // refuse.
        return codectest::run("xz " + options + " " + quoted(file) + " 2>/dev/null", &output);
    }

    codectest::TempFolder folder;
};

TEST_F(LzmaTest, OneMebibyteRoundTripsAndIsAValidXzStreamWithCrc64)
{
    const std::string data = sample(1 << 20, 1);
    const std::string packed = compress(data);
    EXPECT_LT(packed.size(), data.size());
    std::string listing;
    // The robot listing separates its fields with tabs. The first number on the line that begins
    // with "file" counts the streams.
    ASSERT_EQ(xzRead(packed, "--robot -lv", listing), 0);
    EXPECT_NE(listing.find("\tCRC64\t"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\nfile\t1\t"), std::string::npos) << "one stream\n" << listing;
    std::string unpacked;
    ASSERT_EQ(xzRead(packed, "-dc", unpacked), 0);
    // The comparison stands inside EXPECT_TRUE so that a mismatch does not print the data, here a
    // whole mebibyte.
    EXPECT_TRUE(unpacked == data);
    EXPECT_TRUE(decompress(packed) == data);
}

TEST_F(LzmaTest, EmptySourceGivesAnEmptyXzStream)
{
    const std::string packed = compress("");
    std::string unpacked;
    ASSERT_EQ(xzRead(packed, "-dc", unpacked), 0);
    EXPECT_TRUE(unpacked.empty());
    EXPECT_TRUE(decompress(packed).empty());
}

TEST_F(LzmaTest, CompressesFromTheSourcePosition)
{
    const std::string data = "header" + sample(10000, 2);
    ulvo::TConstMemRefStream source(data.data(), static_cast<std::int64_t>(data.size()));
    // 6 is the length of "header"; those bytes must not reach the packed stream.
    ASSERT_TRUE(source.seek(6, 0));
    ulvo::TDynamicMemStream destination;
    ulvo::LzmaCompressor().compress(source, destination);
    EXPECT_TRUE(decompress(drain(destination)) == data.substr(6));
}

TEST_F(LzmaTest, DecodesTheToolsOutputForEveryCheckAndPreset)
{
    const std::string data = sample(300000, 3);
    // The last set of options cuts the 300000 bytes into blocks of 65536, five in all, so a stream
    // of several blocks is decoded too.
    for (const char* options :
         {"-C none", "-C crc32", "-C crc64", "-C sha256", "-0", "-6", "-T2 --block-size=65536"})
    {
        SCOPED_TRACE(options);
        EXPECT_TRUE(decompress(xz(data, options)) == data);
    }
}

TEST_F(LzmaTest, ConcatenatedStreamsDecodeAsTheirJoinedContents)
{
    const std::string first = sample(50000, 4), second = sample(7000, 5);
    EXPECT_TRUE(decompress(xz(first, "-C crc32") + xz(second, "-C sha256")) == first + second);
    // Stream padding (multiples of four zero bytes) may separate streams.
    EXPECT_TRUE(decompress(xz(first, "") + std::string(8, '\0') + xz("", "")) == first);

    // Two of our streams written back to back into one destination.
    ulvo::TConstMemRefStream one(first.data(), static_cast<std::int64_t>(first.size()));
    ulvo::TConstMemRefStream two(second.data(), static_cast<std::int64_t>(second.size()));
    ulvo::TDynamicMemStream joined;
    ulvo::LzmaCompressor().compress(one, joined);
    // Each call writes a complete stream of its own, and the second must follow the first in the
    // destination without overwriting it.
    ulvo::LzmaCompressor().compress(two, joined);
    const std::string packed = drain(joined);
    std::string unpacked;
    ASSERT_EQ(xzRead(packed, "-dc", unpacked), 0);
    EXPECT_TRUE(unpacked == first + second);
    EXPECT_TRUE(decompress(packed) == first + second);
}

TEST_F(LzmaTest, TruncatedStreamsFailAfterWritingOnlyWholeBlocks)
{
    const std::string data = sample(200000, 6);
    const std::string packed = xz(data, "-C crc64");
    // The stream header has 12 bytes, so the cuts lie inside it, right after it and further on;
    // the last one loses just the final byte of the stream.
    for (std::size_t cut :
         {std::size_t{5}, std::size_t{12}, std::size_t{100}, packed.size() / 2, packed.size() - 1})
    {
        SCOPED_TRACE(cut);
        std::string decoded;
        const ulvo::LzmaException e = failure(packed.substr(0, cut), &decoded);
        // The codes in these tests are the numbers of liblzma's lzma_ret values; 10 is
        // LZMA_BUF_ERROR.
        EXPECT_EQ(e.code(), 10);
        EXPECT_EQ(e.message(), ulvo::String("LZMA Error: No progress is possible (buffer error)"));
        // 200000 = 48 * 4096 + 3392. Even with just the last byte missing, at most 196608 bytes
        // may arrive, because a partly filled output block is not written on failure.
        EXPECT_EQ(decoded.size() % 4096, 0u);
        EXPECT_TRUE(data.compare(0, decoded.size(), decoded) == 0);
    }
    EXPECT_EQ(failure("").code(), 10) << "an empty source is no .xz stream";
}

TEST_F(LzmaTest, ForeignAndDamagedInputIsRefusedWithTheLibrarysText)
{
    const std::string data = sample(100000, 7);
    // This is the tool's older .lzma format, which the decoder does not recognise although the
    // data in it is intact.
    const ulvo::LzmaException legacy = failure(xz(data, "--format=lzma"));
    EXPECT_EQ(legacy.code(), 7);
    EXPECT_EQ(legacy.message(), ulvo::String("LZMA Error: File format not recognized"));

    std::string damaged = xz(data, "-C crc64");
    // The middle of the file lies in the compressed data. The headers stay intact, so the error is
    // about the data and not the format.
    damaged[damaged.size() / 2] ^= 0x55;
    const ulvo::LzmaException corrupt = failure(damaged);
    EXPECT_EQ(corrupt.code(), 9);
    EXPECT_EQ(corrupt.message(), ulvo::String("LZMA Error: Data is corrupt"));

    // Since streams may follow each other, decoding goes on after the first one. Text that starts
    // no stream is then reported as corrupt data (9), not as an unknown format (7).
    EXPECT_EQ(failure(xz(data, "") + "garbage after the stream").code(), 9)
        << "trailing garbage after a stream";
}

// Reads an .xz variable-length integer: seven bits per byte, lowest first, with 0x80 set while
// more bytes follow. The bytes 80 01 give 0 + (1 << 7) = 128. It leaves `at` behind the number, so
// that calls can follow one another, and at() throws if the text ends too soon.
std::uint64_t readVli(const std::string& bytes, std::size_t& at)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7)
    {
        const auto byte = static_cast<unsigned char>(bytes.at(at++));
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
}

// Rewrites the first block header of an .xz stream so that its LZMA2 filter asks for a 4 GiB
// dictionary, with a correct header CRC: a hostile file that is otherwise well formed.
std::string withHugeDictionary(std::string packed)
{
    // The first block header follows the 12-byte stream header.
    const std::size_t start = 12;
    // The first byte holds the header's size in units of four bytes, less one: a value of 2 stands
    // for 12 bytes.
    const std::size_t headerSize = (static_cast<unsigned char>(packed.at(start)) + 1) * 4;
    const auto flags = static_cast<unsigned char>(packed.at(start + 1));
    std::size_t at = start + 2;
    // The two flags announce the optional compressed and uncompressed sizes, in this order. Both
    // have to be skipped to reach the filter's entry.
    if (flags & 0x40)
        readVli(packed, at);
    if (flags & 0x80)
        readVli(packed, at);
    EXPECT_EQ(readVli(packed, at), 0x21u) << "LZMA2 filter";
    EXPECT_EQ(readVli(packed, at), 1u) << "one property byte";
    packed[at] = 40; // 4 GiB - 1
    // The header's last four bytes are the CRC-32 of those before it, low byte first. Left as it
    // was, it would make the decoder report damage before it came to the dictionary size.
    const std::size_t crcAt = start + headerSize - 4;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(packed.data() + start), static_cast<uInt>(crcAt - start));
    for (int i = 0; i < 4; ++i)
        packed[crcAt + i] = static_cast<char>(crc >> (8 * i));
    return packed;
}

TEST_F(LzmaTest, AHugeDictionaryHitsTheMemoryLimit)
{
    // 1000 bytes of data are enough: the limit goes by the dictionary that the header asks for,
    // not by the amount of data.
    const std::string hostile = withHugeDictionary(xz(sample(1000, 8), "-C crc32"));
    std::string ignored;
    EXPECT_NE(xzRead(hostile, "-t --memlimit=256MiB", ignored), 0) << "the tool refuses it as well";
    const ulvo::LzmaException e = failure(hostile);
    EXPECT_EQ(e.code(), 6);
    EXPECT_EQ(e.message(), ulvo::String("LZMA Error: Memory usage limit was reached"));
}

TEST(LzmaErrorTextTest, EveryCodeAndUnknownOnes)
{
    EXPECT_EQ(ulvo::lzmaErrorText(0), ulvo::String("Operation completed successfully"));
    EXPECT_EQ(ulvo::lzmaErrorText(4), ulvo::String("Integrity check type is now available"));
    EXPECT_EQ(ulvo::lzmaErrorText(11), ulvo::String("Programming error"));
    // 11 is the highest code with a text, so 12 and -1 lie just outside the range at either end.
    EXPECT_EQ(ulvo::lzmaErrorText(12), ulvo::String("Unknown Error"));
    EXPECT_EQ(ulvo::lzmaErrorText(-1), ulvo::String("Unknown Error"));
}

TEST(LzmaCompressorTest, BadPresetAndDestinationErrors)
{
    const std::string data = sample(20000, 9);
    ulvo::TConstMemRefStream source(data.data(), static_cast<std::int64_t>(data.size()));
    ulvo::TDynamicMemStream destination;
    try
    {
        // Construction and compression are both inside the try block, so the test does not depend
        // on which of them refuses the preset.
        ulvo::LzmaCompressor(42).compress(source, destination);
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::LzmaException& e)
    {
        EXPECT_EQ(e.code(), 8);
        EXPECT_EQ(e.message(), ulvo::String("LZMA Error: Invalid or unsupported options"));
    }

    // Even an empty .xz stream takes 32 bytes. The write therefore fails no matter how much of the
    // source the attempt above has consumed.
    char fixed[16];
    ulvo::TMemRefStream tooSmall(fixed, sizeof fixed);
    EXPECT_THROW(ulvo::LzmaCompressor().compress(source, tooSmall), ulvo::EWriteError)
        << "the stream's own error passes through";
}

} // namespace
