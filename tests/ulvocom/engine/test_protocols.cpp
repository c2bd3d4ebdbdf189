/*
 * Checks two frame protocols, kinds 0 and 1, against literal byte vectors, and the text built from
 * error words. Operations made by hand pass through the protocol of a shared descriptor, which
 * encodes commands, parses frames, limits sizes and hands out validators for answers. Kinds -1 and
 * 2 are checked to do nothing. The XOR checksum is also compared with Python, so that test needs
 * /usr/bin/python3 and a scratch folder it can write to.
 */
#include "ulvocom_errortext.h"
#include "ulvocom_protocols.h"

#include "scratch_folder.h"
#include "ulvo_crc16.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>

using namespace ulvocom;
using Frame = std::vector<std::uint8_t>;

namespace
{
const ProtocolDescriptor& p13()
{
    return protocolDescriptor(0);
}
const ProtocolDescriptor& pExt()
{
    return protocolDescriptor(1);
}

// The count and the data are set independently, so a case can make them disagree on purpose, such
// as three data bytes with a count of 2.
Operation makeOp(std::uint16_t type, std::uint32_t address, std::uint32_t count, Frame data = {},
                 std::uint8_t checksum = checksumkind::kNone)
{
    Operation op;
    op.type = type;
    op.setAddress(address);
    op.ref.byteCount = count;
    op.data.assign(data.begin(), data.end());
    op.checksum = checksum;
    return op;
}

Frame encode(const ProtocolDescriptor& d, const Operation& op)
{
    // Starts with a junk byte that no expected vector contains, so an encoder that appended to the
    // buffer instead of replacing its content would fail.
    Frame out{0xEE};
    d.protocol->encodeCommand(d, out, op);
    return out;
}

// Appends the XOR of all bytes before it, so the XOR over the finished frame is 0. For 0x21 0x20
// 0x00 0xAA 0x55 the added byte is 0xFE.
Frame withXor(Frame f)
{
    std::uint8_t x = 0;
    for (auto b : f)
        x ^= b;
    f.push_back(x);
    return f;
}

struct EncodeCase
{
    const char* name;
    int kind;
    Operation op;
    Frame expected;
};
} // namespace

TEST(ProtocolFrames, EncodesTheDocumentedByteVectors)
{
    auto forced = [](Operation op, bool extended)
    {
        (extended ? op.forceExtended : op.forceShort) = true;
        return op;
    };
    Operation blob = makeOp(optype::kBlockRead, 0x00010000, 16);
    // The blob number travels in an std::any and is read back as exactly unsigned int, hence the u
    // suffix. In the frames below it fills the upper half of the second byte: 3 gives 0x34 for the
    // read and 0x3F for the write end.
    blob.extra = 3u;
    Operation blobEnd = makeOp(optype::kBlockWriteEnd, 0x00010000, 0);
    blobEnd.extra = 3u;
    // Taken over the same three bytes as the data block cases. Checksum kind 4 appends both bytes,
    // high one first, kind 3 just the low byte, and kind 2 the sum, 1 + 2 + 3 = 6.
    const std::uint16_t crc = ulvo::crc16("\x01\x02\x03", 3);
    // Short frames put the upper five address bits into the command byte: a read at 0x1F00 gives
    // 0xC0 | 0x1F = 0xDF, then 0x00. With more data than the count, the last bytes are sent, and a
    // one-byte write is padded with 0x00 before its data. Extended reads carry the power of two of
    // the count, so 4 bytes give 0x30 | 2 = 0x32. Extended writes end in the XOR byte, while
    // extended reads have none. For the start cal read the count supplies the three bytes after
    // the command.
    const EncodeCase cases[] = {
        {"13-bit read 1 at 0x1F00", 0, makeOp(2, 0x1F00, 1), {0xDF, 0x00}},
        {"13-bit write 1", 0, makeOp(3, 0x0123, 1, {0x12}), {0x81, 0x23, 0x00, 0x12}},
        {"13-bit write 2", 0, makeOp(3, 0x0123, 2, {0x12, 0x34}), {0xA1, 0x23, 0x12, 0x34}},
        {"3 bytes with count 2", 0, makeOp(3, 0x0123, 2, {1, 2, 3}), {0xA1, 0x23, 0x02, 0x03}},
        {"3 bytes with count 1", 0, makeOp(3, 0x0123, 1, {1, 2, 3}), {0x81, 0x23, 0x00, 0x03}},
        {"start cal read", 0, makeOp(5, 0, 0x012345), {0x4C, 0x01, 0x23, 0x45}},
        {"stream", 0, makeOp(17, 0, 1, {0, 0, 0, 0x10}), {0x53, 0, 0, 0, 0x10}},
        {"data block sum", 0, makeOp(12, 0, 3, {1, 2, 3}, 2), {1, 2, 3, 6}},
        {"data block crc",
         1,
         makeOp(12, 0, 3, {1, 2, 3}, 4),
         {1, 2, 3, std::uint8_t(crc >> 8), std::uint8_t(crc)}},
        {"data block crc low", 0, makeOp(12, 0, 3, {1, 2, 3}, 3), {1, 2, 3, std::uint8_t(crc)}},
        {"register", 0, makeOp(4, 0x25, 1), {0x65}},
        {"go", 0, makeOp(11, 0, 1), {'G'}},
        {"repeat", 0, makeOp(14, 0, 1), {'f'}},
        {"raw", 0, makeOp(40, 0, 1, {9, 8, 7}), {9, 8, 7}},
        {"receive only", 1, makeOp(18, 0, 64), {}},
        {"ext read 4 at 0x1234", 1, makeOp(2, 0x1234, 4), {0x32, 0x12, 0x34}},
        {"ext short read", 1, makeOp(2, 0x1F00, 1), {0xDF, 0x00}},
        {"ext forced read", 1, forced(makeOp(2, 0x1F00, 1), true), {0x30, 0x1F, 0x00}},
        {"ext write 2", 1, makeOp(3, 0x2000, 2, {0xAA, 0x55}), withXor({0x21, 0x20, 0x00, 0xAA, 0x55})},
        {"ext write 1", 1, makeOp(3, 0x0100, 1, {0xDD}), withXor({0x20, 0x01, 0x00, 0xDD})},
        {"ext forced short write", 1, forced(makeOp(3, 0x0123, 1, {0x12}), false), {0x81, 0x23, 0x00, 0x12}},
        {"block read blob 3", 1, blob, {0x03, 0x34, 0x00, 0x01, 0x00, 0x00}},
        {"block write end blob 3", 1, blobEnd, withXor({0x02, 0x3F, 0x00, 0x01, 0x00, 0x00})},
    };
    for (const auto& c : cases)
    {
        const auto& d = protocolDescriptor(c.kind);
        EXPECT_EQ(encode(d, c.op), c.expected) << c.name;
        // The length is worked out without encoding, so it has to be kept in step with
        // encodeCommand; each vector checks both.
        EXPECT_EQ(d.protocol->commandLength(d, c.op, std::uint32_t(c.op.data.size())), c.expected.size())
            << c.name;
    }
}

TEST(ProtocolFrames, RefusesTypesWithoutAFrame)
{
    for (int kind : {0, 1})
    {
        const auto& d = protocolDescriptor(kind);
        Frame out;
        EXPECT_THROW(d.protocol->encodeCommand(d, out, makeOp(36, 0, 1)), ulvo::Exception);
        EXPECT_THROW(d.protocol->encodeCommand(d, out, makeOp(24, 0, 1)), ulvo::Exception);
        // Type 21 does have a frame, but it needs the blob number. With extra left empty the
        // any_cast throws, which is a different failure from an unknown type.
        EXPECT_THROW(d.protocol->encodeCommand(d, out, makeOp(21, 0, 1)), std::bad_any_cast);
    }
}

TEST(ProtocolFrames, ParsesShortStatusLongAndBlockFrames)
{
    struct Case
    {
        int kind;
        Frame frame;
        // Length of the whole frame, which may exceed the bytes given: 0xC1 0x23 alone already
        // yields 4. It is 0 when no frame is recognised or, as with 9, 0, 0, when too little of a
        // long one is there.
        std::uint32_t result;
        std::uint16_t type;
        std::uint32_t address;
        std::uint32_t count;
        Frame payload;
    };
    Frame longFrame{9, 0, 0, 0, 2, 0, 0, 0x12, 0x34, 0xAB, 0xCD};
    // Four 0xFF bytes are a status frame of type 1 without payload, in both protocols. The unknown
    // byte 0x30 gives length 0 but still comes back as payload. The extended read yields 8 for 4
    // data bytes: three header bytes, the data and the XOR byte.
    const Case cases[] = {
        {0, {0xC1, 0x23}, 4, 2, 0x0123, 1, {}},
        {0, {0xE1, 0x23, 0x12, 0x34}, 4, 2, 0x0123, 2, {0x12, 0x34}},
        {0, {0xC1, 0x23, 0x00, 0x7F}, 4, 2, 0x0123, 1, {0x7F}},
        {0, {0xFF, 0xFF, 0xFF, 0xFF}, 4, 1, 0, 1, {}},
        {1, {0xFF, 0xFF, 0xFF, 0xFF}, 4, 1, 0, 1, {}},
        {0, {0x4E}, 4, 9, 0, 1, {0x4E}},
        {0, {'L'}, 4, 5, 0, 1, {'L'}},
        {0, {'\\'}, 4, 6, 0, 1, {'\\'}},
        {0, {'X'}, 4, 7, 0, 1, {'X'}},
        {0, {'H'}, 4, 8, 0, 1, {'H'}},
        {0, {'J'}, 4, 10, 0, 1, {'J'}},
        {0, {0x65, 0x01}, 2, 4, 0, 1, {0x65, 0x01}},
        {0, {0x30}, 0, 0, 0, 1, {0x30}},
        {0, longFrame, 11, 33, 0x1234, 2, {0xAB, 0xCD}},
        {0, {9, 0, 0}, 0, 0, 0, 1, {}},
        {1, withXor({0x32, 0x12, 0x34, 1, 2, 3, 4}), 8, 2, 0x1234, 4, {1, 2, 3, 4}},
        {1, {0x21, 0x20, 0x00, 0x5A}, 4, 3, 0x2000, 2, {0x5A}},
        {1, {0x02, 0x3F, 0, 0, 0, 0, 0x3D}, 21, 23, 0, 15, {0x3D}},
        {1, {0x03, 0x34, 0, 1, 0, 0}, 22, 21, 0x10000, 16, {}},
    };
    for (const auto& c : cases)
    {
        const auto& d = protocolDescriptor(c.kind);
        // Fresh for each frame, so a value left over from the case before cannot pass as a parsed
        // one.
        Operation header;
        ByteBuffer payload;
        const std::string name = ::testing::PrintToString(c.frame);
        EXPECT_EQ(d.protocol->parseFrame(d, c.frame, &header, &payload), c.result) << name;
        EXPECT_EQ(header.type, c.type) << name;
        EXPECT_EQ(header.address(), c.address) << name;
        EXPECT_EQ(header.ref.byteCount, c.count) << name;
        EXPECT_EQ(Frame(payload.begin(), payload.end()), c.payload) << name;
    }
    Operation header;
    // The payload pointer may be null when just the header is wanted. The blob number 3 comes from
    // the upper half of 0x3F.
    pExt().protocol->parseFrame(pExt(), Frame{0x02, 0x3F, 0, 0, 0, 0, 0}, &header, nullptr);
    EXPECT_EQ(std::any_cast<unsigned int>(header.extra), 3u);
    Operation untouched;
    // An empty frame returns 0 and leaves the type as it was.
    EXPECT_EQ(p13().protocol->parseFrame(p13(), Frame{}, &untouched, nullptr), 0u);
    EXPECT_EQ(untouched.type, 0);
}

TEST(ProtocolFrames, SizesAndLimits)
{
    // Takes the operation by value, so limitSize trims a copy and the caller gets the resulting
    // count.
    auto limited = [](const ProtocolDescriptor& d, Operation op)
    {
        d.protocol->limitSize(d, op);
        return op.ref.byteCount;
    };
    // Copies, because protocolDescriptor hands out one shared object per kind and a changed limit
    // would leak into other tests.
    ProtocolDescriptor d64 = pExt();
    d64.maxReadSize = 64;
    ProtocolDescriptor d100 = pExt();
    d100.maxReadSize = 100;
    EXPECT_EQ(limited(p13(), makeOp(3, 0, 4, {1, 2, 3, 4})), 1u);
    EXPECT_EQ(limited(p13(), makeOp(2, 0, 4)), 2u);
    EXPECT_EQ(limited(d64, makeOp(2, 0x2000, 100)), 64u);
    // An extended read count has to be a power of two, so a limit of 100 comes down to 64.
    EXPECT_EQ(limited(d100, makeOp(2, 0x2000, 100)), 64u);
    // A count of 0 is raised to 1, while the block read below passes through unlimited.
    EXPECT_EQ(limited(pExt(), makeOp(3, 0x2000, 0)), 1u);
    EXPECT_EQ(limited(pExt(), makeOp(21, 0x2000, 100)), 100u);

    // The last byte decides, not the first: one byte at 0x1FFF still fits 13 bits, two bytes reach
    // 0x2000 and need the extended form. A write takes the extended form even at 0x10.
    EXPECT_FALSE(pExt().protocol->usesExtendedForm(pExt(), makeOp(2, 0x1FFF, 1)));
    EXPECT_TRUE(pExt().protocol->usesExtendedForm(pExt(), makeOp(2, 0x1FFF, 2)));
    EXPECT_FALSE(pExt().protocol->usesExtendedForm(pExt(), makeOp(2, 0xFFFFFFFF, 2)));
    EXPECT_TRUE(pExt().protocol->usesExtendedForm(pExt(), makeOp(3, 0x10, 1)));
    EXPECT_FALSE(p13().protocol->usesExtendedForm(p13(), makeOp(3, 0x10, 1)));
    EXPECT_EQ(p13().protocol->maxAddress(), 0x1FFFu);
    EXPECT_EQ(pExt().protocol->maxAddress(), 0xFFFFu);

    // Three bytes of command, four of data and the XOR byte make 8. The next line adds a two-byte
    // CRC to 256 data bytes, giving 258.
    EXPECT_EQ(pExt().protocol->responseLength(pExt(), makeOp(2, 0x1234, 4)), 8u);
    EXPECT_EQ(p13().protocol->responseLength(p13(), makeOp(13, 0, 256, {}, 4)), 258u);
    EXPECT_EQ(p13().protocol->responseLength(p13(), makeOp(3, 0, 1, {1}, 255)), 0u);
    int missing = -1;
    EXPECT_TRUE(
        pExt().protocol->responseIncomplete(pExt(), makeOp(2, 0x1234, 4), Frame{0x32, 0x12}, missing));
    EXPECT_EQ(missing, 6);
    // The read would need 8 bytes, but four 0xFF are a complete status answer, so waiting for more
    // would only run into a timeout.
    EXPECT_FALSE(pExt().protocol->responseIncomplete(pExt(), makeOp(2, 0x1234, 4), Frame(4, 0xFF), missing));
    EXPECT_FALSE(
        pExt().protocol->commandIncomplete(pExt(), makeOp(17, 0, 1, {0, 0, 0, 1}), Frame(5, 0), missing));
    // A complete command also resets the count, which still could hold a number from an earlier
    // call.
    EXPECT_EQ(missing, 0);
}

// Builds one correct answer per kind of check, then flips each bit in turn and finally cuts off
// the last byte. The validator gets the command too, as echoed bytes are compared with it.
TEST(ProtocolFrames, ValidatorsAcceptTheAnswerAndRefuseEveryOneBitFlip)
{
    Operation blockRead = makeOp(21, 0x10000, 4);
    blockRead.extra = 1u;
    Frame blockCommand;
    pExt().protocol->encodeCommand(pExt(), blockCommand, blockRead);
    Frame blockAnswer = blockCommand;
    blockAnswer.insert(blockAnswer.end(), {1, 2, 3, 4, 5});
    // The six-byte command plus five bytes makes 11; cutting to 10 leaves the four data bytes
    // asked for, and the XOR byte then brings it back to 11.
    blockAnswer.resize(10);
    blockAnswer = withXor(blockAnswer);
    Frame data(16);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 37 + 1);
    const std::uint16_t crc = ulvo::crc16(data.data(), std::uint32_t(data.size()));
    Frame crcAnswer = data;
    // High byte first, the order in which the encoder writes checksum kind 4.
    crcAnswer.insert(crcAnswer.end(), {std::uint8_t(crc >> 8), std::uint8_t(crc)});
    Frame sumAnswer = data;
    sumAnswer.push_back(frames::sum8(data));
    Frame lowAnswer = data;
    lowAnswer.push_back(std::uint8_t(crc));
    struct Case
    {
        const char* name;
        int kind;
        Operation op;
        Frame answer;
    };
    const Case cases[] = {
        {"ext read", 1, makeOp(2, 0x1234, 4), withXor({0x32, 0x12, 0x34, 0xA, 0xB, 0xC, 0xD})},
        {"ext write", 1, makeOp(3, 0x2000, 2, {0xAA, 0x55}), withXor({0x21, 0x20, 0x00, 0xAA, 0x55})},
        {"block read", 1, blockRead, blockAnswer},
        {"next block sum", 0, makeOp(13, 0, 16, {}, 2), sumAnswer},
        {"next block crc low", 1, makeOp(14, 0, 16, {}, 3), lowAnswer},
        {"next block crc", 1, makeOp(18, 0, 16, {}, 4), crcAnswer},
        {"13-bit write echo", 0, makeOp(3, 0x0123, 1, {0x12}), {0x81, 0x23, 0x00, 0x12}},
        {"go echo", 0, makeOp(11, 0, 1), {'G'}},
    };
    for (const auto& c : cases)
    {
        const auto& d = protocolDescriptor(c.kind);
        Frame command;
        d.protocol->encodeCommand(d, command, c.op);
        Frame answer = c.answer;
        // An extended write is not answered with its data: the answer is the three header bytes
        // and the checksum of the full command. It replaces the one in the table, since
        // command.back() is known only after encoding.
        if (c.name == std::string("ext write"))
            answer = {command[0], command[1], command[2], command.back()};
        auto validate = d.protocol->responseValidator(d, c.op);
        // Must stop here on an empty validator, because calling one would throw.
        ASSERT_TRUE(validate) << c.name;
        EXPECT_TRUE(validate(command, answer)) << c.name;
        for (std::size_t byte = 0; byte < answer.size(); ++byte)
            for (int bit = 0; bit < 8; ++bit)
            {
                Frame flipped = answer;
                flipped[byte] ^= std::uint8_t(1 << bit);
                EXPECT_FALSE(validate(command, flipped)) << c.name << " byte " << byte << " bit " << bit;
            }
        answer.pop_back();
        EXPECT_FALSE(validate(command, answer)) << c.name << " truncated";
    }
    // A status frame of four 0xFF is no valid answer to type 8, although responseIncomplete treats
    // such a frame as complete.
    EXPECT_FALSE(p13().protocol->responseValidator(p13(), makeOp(8, 0, 1))(Frame{'H'}, Frame(4, 0xFF)));
    EXPECT_TRUE(p13().protocol->responseValidator(p13(), makeOp(8, 0, 1))(Frame{'H'}, Frame{0, 0, 0, 3}));
}

// The checksum is recomputed by an independent reference over random frames.
TEST(ProtocolFrames, ExtendedXorChecksumMatchesAPythonReference)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import sys' >/dev/null 2>&1"), 0)
        << "no python3 (scripts/install-deps.sh installs it)";
    // A fixed seed gives the same 200 frames on each run, so a mismatch can be reproduced.
    std::mt19937 random(110);
    std::string script = "import sys\nfrom functools import reduce\nfor line in sys.stdin:\n"
                         "    b = bytes.fromhex(line.strip())\n"
                         "    print('%02x' % reduce(lambda x, y: x ^ y, b, 0))\n";
    const ulvo::testing::ScratchFolder folder;
    const std::string scriptPath = folder / "xor_ref.py", inPath = folder / "xor_in.txt",
                      outPath = folder / "xor_out.txt";
    FILE* f = std::fopen(scriptPath.c_str(), "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
    std::vector<Frame> commands;
    f = std::fopen(inPath.c_str(), "w");
    for (int i = 0; i < 200; ++i)
    {
        // Powers of two from 1 to 64.
        const std::uint32_t count = 1u << (random() % 7);
        Frame data(count);
        for (auto& b : data)
            b = std::uint8_t(random());
        // The mask keeps addresses within the 0xFFFF that the extended protocol reports as its
        // maximum.
        Operation op = makeOp(3, random() & 0xFFFF, count, data);
        Frame command;
        pExt().protocol->encodeCommand(pExt(), command, op);
        commands.push_back(command);
        // Leaves out the last byte, which is the checksum under test, so Python works it out from
        // the others alone.
        for (std::size_t k = 0; k + 1 < command.size(); ++k)
            std::fprintf(f, "%02x", command[k]);
        std::fputs("\n", f);
    }
    // Must be closed before Python starts, or buffered lines could be missing from its input.
    std::fclose(f);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + scriptPath + " < " + inPath + " > " + outPath).c_str()), 0);
    f = std::fopen(outPath.c_str(), "r");
    // Python prints one number per input line, so the results pair with the commands by order.
    for (const auto& command : commands)
    {
        unsigned int expected = 0;
        ASSERT_EQ(std::fscanf(f, "%x", &expected), 1);
        EXPECT_EQ(command.back(), expected);
    }
    std::fclose(f);
}

TEST(ProtocolFrames, PlaceholdersStayInertAndKindsResolve)
{
    // These two kinds resolve to protocols that touch nothing: the output keeps its old bytes,
    // lengths are 0, the validator is empty and the count stays 4. They differ in the largest
    // address.
    for (int kind : {-1, 2})
    {
        const auto& d = protocolDescriptor(kind);
        Operation op = makeOp(2, 0x10, 4);
        Frame out{1, 2};
        d.protocol->encodeCommand(d, out, op);
        EXPECT_EQ(out, (Frame{1, 2}));
        EXPECT_EQ(d.protocol->parseFrame(d, Frame{0xC1, 0x23}, &op, nullptr), 0u);
        EXPECT_EQ(d.protocol->responseLength(d, op), 0u);
        EXPECT_EQ(d.protocol->commandLength(d, op, 4), 0u);
        EXPECT_FALSE(d.protocol->responseValidator(d, op));
        d.protocol->limitSize(d, op);
        EXPECT_EQ(op.ref.byteCount, 4u);
        EXPECT_EQ(d.protocol->maxAddress(), kind == 2 ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(protocolKind(d), kind);
    }
    EXPECT_EQ(protocolKind(pExt()), 1);
    EXPECT_EQ(pExt().maxReadSize, 2u);
    EXPECT_EQ(pExt().maxWriteSize, 1u);
    // Same object on each call, which lets protocolKind and the helpers above work with plain
    // references.
    EXPECT_EQ(&protocolDescriptor(0), &protocolDescriptor(0));
    // Kinds run from -1 to 2; the first number past either end throws.
    EXPECT_THROW(protocolDescriptor(3), InvalidProtocolException);
    EXPECT_THROW(protocolDescriptor(-2), InvalidProtocolException);
}

TEST(ProtocolFrames, DecodeResponseReplacesTheAnswerData)
{
    Operation op = makeOp(2, 0x0123, 2);
    // Stale bytes that the decoded answer has to replace, not extend. The status frame further
    // down must leave the data empty, so that the bytes of the earlier answer are not taken for
    // new ones.
    op.answerData = {9, 9, 9};
    EXPECT_EQ(p13().protocol->decodeResponse(p13(), op, Frame{0xE1, 0x23, 0x12, 0x34}), 4u);
    EXPECT_EQ(Frame(op.answerData.begin(), op.answerData.end()), (Frame{0x12, 0x34}));
    EXPECT_EQ(p13().protocol->decodeResponse(p13(), op, Frame(4, 0xFF)), 4u);
    EXPECT_TRUE(op.answerData.empty());
}

TEST(ErrorText, JoinsMarkersPortErrorsAndTheNumber)
{
    // Up to three parts are joined by a colon: markers with spaces between them, port errors with
    // commas, and the text of the number in the low byte. So 0x2000000 | 0x2000 | 21 becomes "TX",
    // "Timeout" and "Disconnected". A part without text takes its colon with it: in the last case
    // 0x3B is 59, past the table, and the text ends after "Timeout".
    const std::pair<EcuError, const char*> cases[] = {
        {0, "Successful"},
        {25, "Invalid response from ECU"},
        {0x4000000 | 0x2000 | 0x4000, "RX: Timeout, Partial read"},
        {0x1000000 | 0x8000000 | 18, "Aborted Verify: Write failed"},
        {0x1000008, "Aborted: Aborted by user"},
        {0x2000000 | 0x2000 | 21, "TX: Timeout: Disconnected"},
        {0x100 | 0x200, "Parity, Framing"},
        {0x4000000 | 0x8000000, "RX Verify"},
        {36, "Command syntax valid but command parameter(s) out of range"},
        {53, "Unit Not Commissioned"},
        {58, "File access"},
        // No text for numbers past the table, nor for the engine's no-reply flag.
        {59, ""},
        {0xFF, ""},
        {0x10000, ""},
        // "Unspecified" only without another marker.
        {0x10000000, "Unspecified"},
        {0x11000000, "Aborted"},
        {0x10000000 | 0x2000 | 0x3B, "Unspecified: Timeout"},
    };
    for (const auto& [error, text] : cases)
    {
        // Both functions have to give the same text for the same error.
        EXPECT_EQ(errorText(error), text) << std::hex << error;
        EXPECT_EQ(ecuErrorText(error), text) << std::hex << error;
    }
}
