/*
 * Converts small hand-made QZ80M images and checks the sources, channels and samples in the
 * resulting file. A header builder writes the same fields in either byte order, a helper joins
 * header and log data, runs the conversion and returns its result with the messages, and the tests
 * then read out.vmf from the scratch folder. A tiny definition supplies named objects; an entry
 * whose address matches none gets a name made from its word.
 */
#include "eculogs_qz80mdecoder.h"

#include "rawlog_builder.h"
#include "vmf_file.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

using rawlog::Block;
using rawlog::Bytes;
using rawlog::Readback;

// The least an object needs to be found by address and to name a channel: name, address, length,
// byte order, flags and a fixed unit.
class QzObject : public ulvocom::EcuObject
{
public:
    QzObject(const wchar_t* name, std::int32_t address, std::uint32_t length, std::uint32_t endian = 1,
             std::uint32_t flags = 0)
        : EcuObject(nullptr, name, {address, length, 0})
    {
        setEndianMode(endian);
        setFlags(flags);
    }
    std::unique_ptr<ulvocom::MetaObject> clone() const override { return std::make_unique<QzObject>(*this); }
    int kind() const override { return ulvocom::ItemKind::kParameter; }
    std::uint32_t dependencyCount(ulvocom::ICalibration* = nullptr) const override { return 1; }
    // Null for any index, although dependencyCount reports one.
    ulvocom::OrtItem* getDependency(int, ulvocom::ICalibration* = nullptr) const override { return nullptr; }
    ulvo::units::UnitID units() const override { return {L"rpm", {}}; }
};

// Two objects named "Speed" at 0x20 (2 bytes) and a float at 0x40.
class QzOrt : public ulvocom::Ort
{
public:
    ulvo::String name() const override { return L"QZ80M"; }
    ulvo::String versionText() const override { return L"1.20"; }
    std::size_t objectCount() const override { return m_objects.size(); }
    const ulvocom::EcuObject& objectAt(std::size_t index) const override { return m_objects.at(index); }

private:
    // Three entries share a name and an address, so that one logged address matches several
    // objects and their channel names collide.
    std::vector<QzObject> m_objects{
        {L"Speed", 0x20, 2}, {L"Speed", 0x20, 2}, {L"Speed", 0x20, 2}, {L"Temp", 0x40, 4, 1, 0x10}};
};

// One logged value as the header lists it: the word holds the address and size code, and the rate
// code selects how often it is sampled.
struct QzEntry
{
    std::uint32_t word;
    std::uint8_t rate;
    std::uint8_t mask;
};

Bytes qzHeader(bool bigEndian, std::uint32_t loopUs, const std::vector<QzEntry>& entries,
               const char* id = "QZ80M LOG 01 ")
{
    Bytes out;
    rawlog::putText(out, id);
    // Brings the text to exactly 13 bytes, so that the byte order mark stands at 13 whatever id a
    // test passes.
    out.resize(13, ' ');
    rawlog::putText(out, bigEndian ? "BE" : "LE");
    out.push_back(0);
    // All numbers of the header go through this in the chosen order; the text and the single bytes
    // do not depend on it.
    auto put = [&](std::uint64_t v, int w)
    { bigEndian ? rawlog::putBe(out, v, w) : rawlog::putLe(out, v, w); };
    // Five fields of 2, 2, 4, 2 and 2 bytes follow the first 16, so the entries start at 28 and
    // take 8 bytes each.
    put(256, 2);
    put(0, 2);
    put(loopUs, 4);
    put(0, 2);
    put(entries.size(), 2);
    for (const QzEntry& e : entries)
    {
        put(e.word, 4);
        out.push_back(e.rate);
        out.push_back(e.mask);
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

constexpr std::uint32_t qzWord(std::uint32_t address, std::uint32_t sizeCode)
{
    // The address has to fit into the low 24 bits: address 0x10 with size code 2 gives 0x02000010.
    return address | (sizeCode << 24);
}

struct QzRun
{
    bool ok = false;
    std::vector<std::string> seen;
};

QzRun convert(const rawlog::Scratch& scratch, const Bytes& header, const Bytes& log, bool withDefinition)
{
    class Delegate : public ulvocom::IProcessLogDelegate
    {
    public:
        // Never cancels, so a conversion that fails did so by itself.
        bool shouldContinue() override { return true; }
        void message(const ulvo::String& text) override { seen.push_back(ulvo::toUtf8(text)); }
        void progress(double) override {}
        std::vector<std::string> seen;
    } delegate;
    QzRun run;
    // Without a definition a null pointer is passed, which the conversion has to accept.
    run.ok = ryn::convertQZ80MLog(&delegate, withDefinition ? ulvocom::OrtPtr(new QzOrt) : ulvocom::OrtPtr(),
                                  scratch.write("qz.bin", rawlog::combinedImage(header, log)),
                                  scratch.wide("out.vmf"));
    // The delegate ends with this function, so its messages are copied out.
    run.seen = delegate.seen;
    return run;
}

TEST(DecodeQZ80M, BothByteOrdersGiveTheSameSourcesAndSamples)
{
    for (const bool bigEndian : {false, true})
    {
        // A new folder for each byte order, so the second run cannot read the output of the first.
        rawlog::Scratch scratch;
        // Entry 0: 2 bytes at 0x10, once a pass; entry 1: 4 bytes at 0x40, every 5th of 1000 frames.
        const Bytes header = qzHeader(bigEndian, 1000, {{qzWord(0x10, 2), 15, 0}, {qzWord(0x40, 4), 11, 0}});
        Block block(1);
        block.end();
        for (int pass = 0; pass < 7; ++pass)
        {
            // Samples are big-endian in both runs: the mark in the header governs the header's own
            // numbers alone.
            block.samplesBe16({static_cast<std::uint16_t>(pass)});
            for (int s = 0; s < 8; ++s)
                block.raw({0, 0, 0, static_cast<std::uint8_t>(s)});
        }
        const QzRun run = convert(scratch, header, block.page(256), true);
        ASSERT_TRUE(run.ok) << run.seen.back();
        Readback back(scratch.wide("out.vmf"));
        BL5_Item logger = BL5_getItem(back.root(), 32, 0);
        // No object lies at 0x10, so the name comes from the word; the suffix is the number of the
        // entry.
        BL5_Item param = Readback::child(logger, 100, "Param_0x02000010-src.00");
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(Readback::value<std::uint32_t>(param, 10031), 0x02000010u);
        ASSERT_NE(Readback::child(logger, 100, "Temp-src.01"), nullptr);
        // 252 bytes: 7 passes of 34 bytes.
        const Bytes raw = Readback::dataOf(Readback::child(logger, 135, "Param_0x02000010-src.00"));
        // Seven samples of 2 bytes. The last one, from pass 6, is stored as 0 and 6.
        ASSERT_EQ(raw.size(), 14u);
        EXPECT_EQ(raw[12], 0);
        EXPECT_EQ(raw[13], 6);
        EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 7000u);
        EXPECT_EQ(Readback::value<std::uint8_t>(logger, 6048), 1);
        ASSERT_NE(Readback::child(logger, 107, "Param_0x02000010"), nullptr);
        // Eight samples in a pass of 1000 frames of 1000 microseconds: one every 125000.
        EXPECT_EQ(Readback::value<std::int32_t>(Readback::child(logger, 107, "Temp"), 10015), 125000);
    }
}

TEST(DecodeQZ80M, ObjectsNameTheirChannelsUniquely)
{
    rawlog::Scratch scratch;
    // The log part is empty, and the setup is still converted.
    const QzRun run = convert(scratch, qzHeader(false, 1000, {{qzWord(0x20, 2), 5, 0}}), {}, true);
    ASSERT_TRUE(run.ok);
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 32, 0);
    for (const char* name : {"Speed", "Speed.1", "Speed.2"})
    {
        BL5_Item channel = Readback::child(logger, 107, name);
        ASSERT_NE(channel, nullptr) << name;
        EXPECT_EQ(Readback::value<std::int32_t>(channel, 10015), 10000) << name;
        EXPECT_NE(BL5_getReference(channel, 65), nullptr);
        // The three channels share the one logged source, so the sample data is not repeated for
        // each name.
        EXPECT_EQ(Readback::name(BL5_getReference(channel, 1)), "Speed-src.00");
    }
}

TEST(DecodeQZ80M, HeaderErrorsEndTheConversionWithTheirMessage)
{
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {qzHeader(false, 1000, {}, "QZ80X LOG 01 "), "Invalid setup header ID."},
        {qzHeader(false, 1000, {}, "QZ80M LOG 02 "), "QZ80M LOG version not supported."},
        {[]
         {
             // Starts from a valid header and damages the first letter of the byte order mark, so
             // the id before it still passes.
             Bytes b = qzHeader(false, 1000, {});
             b[13] = 'X';
             return b;
         }(),
         "Invalid setup header ID (must end with LE/BE)."},
        {qzHeader(false, 1000, {{qzWord(0x10, 6), 0, 0}}),
         "Invalid sample size (16 bytes) in comcode (0x06000010)."},
        {qzHeader(false, 1000, {{qzWord(0x10, 0), 0, 0}}),
         "Invalid sample size (0 bytes) in comcode (0x00000010)."},
        {Bytes(12, 'Q'), "Invalid setup header ID."},
    };
    // One folder serves all cases, because no output is read here.
    rawlog::Scratch scratch;
    for (const auto& [header, text] : cases)
    {
        const QzRun run = convert(scratch, header, {}, false);
        EXPECT_FALSE(run.ok) << text;
        ASSERT_FALSE(run.seen.empty());
        // The whole text is compared, prefix included.
        EXPECT_EQ(run.seen.back(), "Error processing data: " + text);
    }
}

TEST(DecodeQZ80M, SizeCodeFiveIsEightBytesAndBitStartsMirror)
{
    rawlog::Scratch scratch;
    const QzRun run = convert(scratch, qzHeader(false, 1000, {{qzWord(0x80, 5), 0, 0}}), {}, false);
    ASSERT_TRUE(run.ok);
    ryn::logger::ChannelRecord record(0x1700);
    EXPECT_EQ(record.sampleLength, 8);
    // The byte is mirrored within 8 bytes while the bit keeps its place in it: bit 63 is bit 7 of
    // byte 7 and becomes bit 7 of byte 0, which is 7.
    EXPECT_EQ(ryn::mirrorBitStart(0), 56);
    EXPECT_EQ(ryn::mirrorBitStart(8), 48);
    EXPECT_EQ(ryn::mirrorBitStart(63), 7);
}

} // namespace
