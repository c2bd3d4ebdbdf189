/*
 * Describes how stored bytes become a channel's value and runs that conversion over sample blocks.
 * buildDecodeAt recurses to the base before adding its own step, so the steps run from the root of
 * the chain to this channel; buildDecode blanks the result when it is refused, and getSampleLayout
 * hands it on. convertBlockAt walks down the bases in a similar way and applies sensors on the way
 * back. Both recursions count their depth against kMaxChainDepth, which ends a cyclic chain.
 */
#include "log_channelinfo.h"

#include "log_sampleblock.h"

#include "ulvo_logging.h"

#include <algorithm>

namespace ryn
{

namespace
{

void decodeWarnRefused(const ulvo::String& name, const char* reason)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Warning,
                      "Channel " + ulvo::toUtf8(name) + " has no data: ", reason);
}

// Fields that would read past a record or a word leave the channel without data.
const char* decodeRefusal(const RawDecode& description)
{
    if (description.byteCount > 8)
        return "field wider than 8 bytes";
    // The 64-bit sum keeps offset and count from wrapping. A field may end exactly at the record's
    // end: offset 6 with 2 bytes fits a record of 8, with 4 bytes it is refused.
    if (description.decodeRawType == RawSampleLayout::kRecordField &&
        std::uint64_t(description.byteOffset) + description.byteCount > description.recordSize)
        return "field outside its record";
    return nullptr;
}

} // namespace

void LogChannelInfo::buildDecode(RawDecode& description) const
{
    const char* reason = buildDecodeAt(description, 0);
    if (!reason)
        reason = decodeRefusal(description);
    if (reason)
    {
        decodeWarnRefused(name, reason);
        description = RawDecode();
    }
}

const char* LogChannelInfo::buildDecodeAt(RawDecode& description, int depth) const
{
    if (depth > kMaxChainDepth)
        return "cyclic channel source graph";
    if (sampleFormat.bitLength > 64)
        return "bit length above 64";
    std::uint32_t inputWidth = 0;
    if (const Ptr base = getBase())
    {
        if (const char* reason = base->buildDecodeAt(description, depth + 1))
            return reason;
        inputWidth = base->sampleFormat.byteMask != 0 ? 8 : base->m_rawSize;
    }
    else
    {
        // Only the root falls back to its full word, 16 bits for a raw size of 2; a derived
        // channel without a bit length keeps what its base set.
        description.bitSize = sampleFormat.bitLength != 0 ? sampleFormat.bitLength : m_rawSize * 8;
    }
    if (sampleFormat.bitLength != 0)
        description.bitSize = sampleFormat.bitLength;
    if (sampleFormat.arithmetic != ulvo::Arithmetic::NotSet)
        description.arithmetic = static_cast<std::int32_t>(sampleFormat.arithmetic);
    if (flags.decodeRaw)
    {
        description.decodeRawType = m_rawType;
        description.recordSize = m_rawSize;
        description.byteOffset = sampleFormat.byteOffset;
        // Bits are rounded up to whole bytes: 12 bits need (12 + 7) / 8 = 2.
        description.byteCount = sampleFormat.byteCount != 0
                                    ? sampleFormat.byteCount
                                    : static_cast<std::uint8_t>((sampleFormat.bitLength + 7) / 8);
        description.outputType = ulvocom::Var::kDouble;
    }
    else
    {
        description.decodeRawType = 0;
        description.outputType = m_rawType;
    }
    const DecodeStep step = sampleFormat.buildStep(m_rawSize, inputWidth);
    // Once set by some channel of the chain, the mark stays, as no later channel clears it here.
    if (step.emptyField)
        description.emptyField = 1;
    if (!step.isIdentity())
        description.steps.push_back(step);
    return nullptr;
}

// Applies the same refusals as buildDecode but logs nothing, so it serves as a quiet test.
bool LogChannelInfo::buildBitOperations() const
{
    RawDecode description;
    const char* reason = buildDecodeAt(description, 0);
    return !reason && !decodeRefusal(description);
}

RawSampleLayout LogChannelInfo::getSampleLayout() const
{
    RawSampleLayout layout;
    buildDecode(layout);
    return layout;
}

bool LogChannelInfo::decodesByLayoutAlone() const
{
    if (m_sensor)
        return false;
    const Ptr base = getBase();
    return flags.maths || !base || base->flags.raw;
}

void LogChannelInfo::convertBlock(SampleBlock& block) const
{
    convertBlockAt(block, 0);
}

ulvocom::Var LogChannelInfo::sampleValue(const ulvocom::Var& word) const
{
    SampleBlock block;
    block.setLayout(getSampleLayout());
    if (!block.hasAccessor())
        return convertValue(word);
    block.resize(1, false);
    // The stored word's bytes, least significant first, as a record holds them.
    const std::uint64_t payload = word.payload();
    // A word of 0x1234 fills the bytes 34 12 and then zeros. Bytes past the eighth are set to 0
    // because a shift by 64 or more is undefined.
    for (std::size_t i = 0; i < block.rawBytes.size(); ++i)
        block.rawBytes[i] = i < 8 ? static_cast<std::uint8_t>(payload >> (8 * i)) : 0;
    convertBlock(block);
    return block.values[0].toVar();
}

void LogChannelInfo::convertBlockAt(SampleBlock& block, int depth) const
{
    if (depth > kMaxChainDepth)
    {
        // A cyclic chain delivers nothing readable.
        std::fill(block.values.begin(), block.values.end(), PackedVar());
        return;
    }
    const Ptr base = getBase();
    // A maths channel, a root or an output directly on a raw base ends the walk: the block is
    // converted here, by the sensor if there is one.
    if (flags.maths || !base || base->flags.raw)
    {
        if (m_sensor)
            m_sensor->convertRawSamples(block);
        else if (block.layout().decodeRawType != 0)
            block.decodeRaw();
        return;
    }
    // The base's values pass through this sensor after it, so they must arrive packed.
    const SampleForm form = block.form();
    block.setForm(SampleForm::Packed);
    base->convertBlockAt(block, depth + 1);
    block.setForm(form);
    if (m_sensor)
    {
        const std::size_t n = std::min<std::size_t>(block.count, block.values.size());
        m_sensor->applyInPlace(std::span<PackedVar>(block.values.data(), n),
                               static_cast<int>(block.bitsPerSample()));
    }
}

} // namespace ryn
