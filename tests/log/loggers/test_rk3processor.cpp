/*
 * Covers the RK3 and VOREX3 processors, which share the setup binary layout and the run block but
 * differ in how the embedded document is packed. A document from rkSetup may be compressed or put
 * in a container, is wrapped by setupBinary and goes through runRk; expectRkLog then checks the
 * one log that the good variants must give. Damaged variants are judged by their message and by
 * the absence of an output file. The container test also needs python3 and openssl on the path.
 */
#include "loggers_rk3processor.h"
#include "loggers_vorex3processor.h"

#include "rawlog_builder.h"

#include "ulvo_lzrw1.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

using rawlog::Block;
using rawlog::Bytes;
using rawlog::Document;
using rawlog::Readback;

// Sources of kinds 0 ("A") and 3 ("B") under the logger item of the given type.
Bytes rkSetup(std::uint16_t loggerType)
{
    Document doc;
    BL5_Item logger = Document::add(doc.root(), loggerType);
    for (const auto& [name, kind] : std::vector<std::pair<std::string, std::uint16_t>>{{"A", 0}, {"B", 3}})
    {
        BL5_Item source = Document::add(logger, 100);
        Document::text(source, 1002, name);
        Document::set<std::uint16_t>(source, 1051, kind);
    }
    return doc.image();
}

// Header of 46 bytes: frame period 10 ms, 8-bit table 0x00 0xF5 0xFF at 41, document at 46.
Bytes setupBinary(const Bytes& document)
{
    Bytes out(46, 0);
    out[22] = 10;
    out[33] = 41;
    // The offset just past the code table, which takes bytes 41 to 43.
    out[35] = 44;
    out[39] = 46;
    // 0x00 translates to 0x0300 and picks A, 0xF5 translates to 0x0100 and picks B, and 0xFF
    // closes the frame. One pass is two samples in one frame.
    out[41] = 0x00;
    out[42] = 0xF5;
    out[43] = 0xFF;
    out.insert(out.end(), document.begin(), document.end());
    return out;
}

// A 16-character signature followed by the LZRW1 stream.
Bytes compressedDocument(const Bytes& document)
{
    Bytes out;
    rawlog::putText(out, "COMPRESSED v1.00");
    // The buffer has 8 bytes to spare beyond the document's size. Only the length that compress
    // returns is appended, so the unused rest of the buffer never reaches the binary.
    std::vector<char> packed(document.size() + 8);
    ulvo::LZRW1Compressor compressor;
    const std::uint64_t size =
        compressor.compress(reinterpret_cast<const char*>(document.data()), packed.data(), document.size());
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    return out;
}

// The id and the end marker take 4 bytes and 511 pairs take 2044, so the block is exactly full and
// the pass count is 511 without any fill.
Bytes rkRun()
{
    Block block(3);
    block.end();
    for (int k = 0; k < 511; ++k)
        block.samplesBe16({static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(7000 + k)});
    return block.page(2048);
}

struct RkOutcome
{
    bool ok = false;
    std::vector<std::string> seen;
};

// Both processors take the same handler, request and inputs, so one template serves them. The
// handler is set first so that messages from the whole conversion are caught.
template<class Processor>
RkOutcome runRk(const rawlog::Scratch& scratch, const Bytes& binary)
{
    Processor processor;
    RkOutcome outcome;
    processor.setMessageHandler([&](const ulvo::String& m, ulvo::logging::Level)
                                { outcome.seen.push_back(ulvo::toUtf8(m)); });
    ryn::logger::ProcessRequest request;
    request.setupPath = scratch.write("setup.bin", binary);
    request.runFiles = {scratch.write("run.bin", rkRun())};
    request.outputPath = scratch.wide("out.vmf");
    outcome.ok = processor.process(request);
    return outcome;
}

bool sawText(const RkOutcome& outcome, const std::string& text)
{
    return std::find(outcome.seen.begin(), outcome.seen.end(), text) != outcome.seen.end();
}

// An ASSERT here leaves this helper only, not the calling test. The size checks come before the
// indexing so that a short result fails instead of being read past its end.
void expectRkLog(const rawlog::Scratch& scratch, std::uint16_t loggerType)
{
    Readback back(scratch.wide("out.vmf"));
    ASSERT_TRUE(back.ok());
    BL5_Item logger = BL5_getItem(back.root(), loggerType, 0);
    EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 511u * 10);
    const Bytes a = Readback::dataOf(Readback::child(logger, 135, "A"));
    const Bytes b = Readback::dataOf(Readback::child(logger, 135, "B"));
    ASSERT_EQ(a.size(), 511u * 2);
    ASSERT_EQ(b.size(), 511u * 2);
    EXPECT_EQ(a[2], 1);
    EXPECT_EQ(b[0] | (b[1] << 8), 7000);
}

// The cases sit at the edges of the ranges. Bytes up to 0xD8 give 0x0300 plus the byte less one,
// with 0x00 treated like 0x01; 0xD9 to 0xF4 count from 0x0500, and 0xF5 to 0xFE from 0x0100. For
// example 0xD8 is 216, so its code is 0x0300 + 215 = 0x03D7.
TEST(RK3Processor, EightBitCodesTranslate)
{
    const std::vector<std::pair<std::uint8_t, std::uint16_t>> cases = {
        {0xF5, 0x0100}, {0xFE, 0x0109}, {0x01, 0x0300}, {0x00, 0x0300},
        {0xD8, 0x03D7}, {0xD9, 0x0500}, {0xF4, 0x051B}, {0xFF, 0x00FF}};
    for (const auto& [byte, code] : cases)
        EXPECT_EQ(ryn::rk3ChannelCode(byte), code) << int(byte);
}

TEST(RK3Processor, PlainAndCompressedDocumentsGiveTheSameLog)
{
    for (const bool compressed : {false, true})
    {
        rawlog::Scratch scratch;
        const Bytes document = rkSetup(30);
        const RkOutcome outcome = runRk<ryn::RK3Processor>(
            scratch, setupBinary(compressed ? compressedDocument(document) : document));
        ASSERT_TRUE(outcome.ok) << outcome.seen.back();
        expectRkLog(scratch, 30);
        // Setup, run and output; unpacking the document must leave no work file.
        EXPECT_EQ(scratch.fileCount(), 3u);
    }
}

TEST(RK3Processor, BadBinariesFailAndLeaveNoOutput)
{
    rawlog::Scratch scratch;
    Bytes tableOutside = setupBinary(rkSetup(30));
    // Bytes 35 and 36 are one offset, low byte first: 0x7FF0 is 32752, far beyond the end of the
    // binary.
    tableOutside[35] = 0xF0;
    tableOutside[36] = 0x7F;
    Bytes notADocument = setupBinary(Bytes(300, 0x41));
    Bytes wrongType = setupBinary(rkSetup(30));
    // 0xDA translates to 0x0501, but the setup has sources of kinds 0 and 3 only, so the lookup
    // has no such entry.
    wrongType[42] = 0xDA;
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Bytes(20, 0), "Error processing log: Invalid setup binary header."},
        {tableOutside, "Error processing log: Invalid setup binary header."},
        {notADocument, "Error opening processed brindle setup."},
        {wrongType, "Error processing log: Unexpected: Channel index exceeds lookup"},
    };
    for (const auto& [binary, text] : cases)
    {
        const RkOutcome outcome = runRk<ryn::RK3Processor>(scratch, binary);
        EXPECT_FALSE(outcome.ok) << text;
        EXPECT_TRUE(sawText(outcome, text)) << text << " / " << outcome.seen.back();
        EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
        // Each case overwrites the same setup and run files, so the count stays at 2 unless a
        // failed conversion leaves something.
        EXPECT_EQ(scratch.fileCount(), 2u) << text;
    }
}

TEST(RK3Processor, SetupOnlyConversionStoresTheNotes)
{
    rawlog::Scratch scratch;
    ryn::RK3Processor processor;
    ASSERT_TRUE(
        processor.convertSetup(scratch.write("setup.bin", setupBinary(compressedDocument(rkSetup(30)))),
                               scratch.wide("setup.vmf"), ulvo::String(), {}));
    Readback back(scratch.wide("setup.vmf"));
    BL5_Item notes = BL5_getItem(BL5_getItem(back.root(), 138, 0), 138, 0);
    EXPECT_NE(notes, nullptr);
    EXPECT_EQ(BL5_getItemCount(BL5_getItem(back.root(), 30, 0), 100), 2);
}

// A VOREX001 container made by Python's zlib and the openssl tool with the derived key.
Bytes vorexContainer(const rawlog::Scratch& scratch, const Bytes& document,
                     const std::array<std::uint8_t, 16>& salt)
{
    scratch.write("doc.bin", document);
    // The zlib stream is filled up with zero bytes to a multiple of 16, because openssl runs with
    // -nopad and accepts whole blocks only. A stream of 50 bytes gets 14 more.
    const std::string script =
        "import zlib,sys; d=zlib.compress(open(sys.argv[1],'rb').read()); d+=b'\\0'*(-len(d)%16); "
        "open(sys.argv[2],'wb').write(d)";
    const std::string zlibCommand =
        "python3 -c \"" + script + "\" " + scratch.path("doc.bin") + " " + scratch.path("doc.z");
    // Failures are reported with EXPECT since a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(std::system(zlibCommand.c_str()), 0);
    const ryn::ContainerKey key = ryn::deriveContainerKey(salt);
    auto hex = [](const std::uint8_t* bytes, std::size_t n)
    {
        std::string text;
        char part[3];
        for (std::size_t i = 0; i < n; ++i)
        {
            std::snprintf(part, sizeof part, "%02x", bytes[i]);
            text += part;
        }
        return text;
    };
    // The salt has two uses: the key is derived from it, and it is itself the initialisation
    // vector. The reader can recover both from the 16 bytes after the signature.
    const std::string encCommand = "openssl enc -aes-256-cbc -nopad -K " + hex(key.data(), 32) + " -iv " +
                                   hex(salt.data(), 16) + " -in " + scratch.path("doc.z") + " -out " +
                                   scratch.path("doc.enc");
    EXPECT_EQ(std::system(encCommand.c_str()), 0);
    std::ifstream in(scratch.path("doc.enc"), std::ios::binary);
    Bytes out;
    rawlog::putText(out, "VOREX001");
    out.insert(out.end(), salt.begin(), salt.end());
    out.insert(out.end(), std::istreambuf_iterator<char>(in), {});
    // The intermediate files share the scratch folder with the conversion and are removed before
    // it starts.
    std::filesystem::remove(scratch.path("doc.bin"));
    std::filesystem::remove(scratch.path("doc.z"));
    std::filesystem::remove(scratch.path("doc.enc"));
    return out;
}

TEST(VOREX3Processor, ContainerFromTheToolsReadsBackAndDamageIsRefused)
{
    rawlog::Scratch scratch;
    const std::array<std::uint8_t, 16> salt = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Bytes container = vorexContainer(scratch, rkSetup(31), salt);
    const RkOutcome outcome = runRk<ryn::VOREX3Processor>(scratch, setupBinary(container));
    ASSERT_TRUE(outcome.ok) << outcome.seen.back();
    expectRkLog(scratch, 31);
    // The good run left an output, which would defeat the existence checks below.
    std::filesystem::remove(scratch.path("out.vmf"));

    Bytes damaged = container;
    // The encrypted data starts at byte 24, after signature and salt, so byte 40 opens its second
    // block. In CBC mode one flipped bit there garbles that whole block.
    damaged[40] ^= 0x01;
    Bytes ragged = container;
    // One byte less leaves a length that is no multiple of the 16-byte cipher block.
    ragged.pop_back();
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {damaged, "Error processing log: Decompressor failure - possibly due to a corrupted file"},
        {ragged, "Error processing log: Decompressor failure - possibly due to a corrupted file"},
        {compressedDocument(rkSetup(31)), "Error opening processed brindle setup."},
    };
    for (const auto& [document, text] : cases)
    {
        const RkOutcome failed = runRk<ryn::VOREX3Processor>(scratch, setupBinary(document));
        EXPECT_FALSE(failed.ok) << text;
        EXPECT_TRUE(sawText(failed, text)) << text << " / " << failed.seen.back();
        EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
    }
}

TEST(VOREX3Processor, KeyDerivationAndSourceKindMap)
{
    std::array<std::uint8_t, 16> salt{};
    const ryn::ContainerKey first = ryn::deriveContainerKey(salt);
    salt[0] = 1;
    // Changing a single salt byte must change the key.
    EXPECT_NE(ryn::deriveContainerKey(salt), first);
    ryn::ContainerKey block{};
    EXPECT_NE(ryn::deriveContainerKey(salt, block), ryn::deriveContainerKey(salt));

    Document doc;
    BL5_Item logger = Document::add(doc.root(), 31);
    for (const std::uint16_t kind : {1, 3, 0, 3})
        Document::set<std::uint16_t>(Document::add(logger, 100), 1051, kind);
    ryn::SourceKindMap map;
    ryn::buildSourceKindMap(map, logger);
    EXPECT_EQ(map.kinds, (std::vector<std::uint32_t>{1, 3, 0, 3}));
    EXPECT_EQ(map.kind3Sources, (std::vector<std::uint32_t>{1, 3}));
    // Ordinals number the kind-3 sources among themselves: sources 1 and 3 get 0 and 1. Other
    // sources hold 0 as well, so an ordinal means something only after the kind has been checked.
    EXPECT_EQ(map.kind3Ordinals, (std::vector<std::uint32_t>{0, 0, 0, 1}));
    EXPECT_EQ(map.kind3Count, 2u);
}

} // namespace
