#pragma once
// One buffer of consecutive samples of a channel: what a channel's read fills and a sample reader
// walks. Raw bytes are kept only when the layout names a raw type; decoding turns them into the
// packed values. In the real form the samples also arrive as one array of doubles, which readers
// that can fill it do directly, so callers that want numbers skip the packed values.
#include "log_packedvar.h"
#include "log_rawsamplelayout.h"

#include "ulvocom_var.h"

#include <cstdint>
#include <vector>

namespace ryn
{

enum class SampleForm : std::uint8_t
{
    Packed,
    Reals,
};

class SampleBlock
{
public:
    static constexpr std::uint64_t kNoIndex = ~std::uint64_t(0);

    // Reads raw sample i of the block, passed through the layout's steps.
    using RawAccessor = ulvocom::Var (*)(const SampleBlock& block, std::uint64_t index);

    // Copies the layout and chooses the accessor, stride and bits per sample from it.
    void setLayout(const RawSampleLayout& layout);
    const RawSampleLayout& layout() const { return m_layout; }
    RawAccessor accessor() const { return m_accessor; }
    bool hasAccessor() const { return m_accessor != nullptr; }
    std::uint64_t stride() const { return m_stride; }
    std::uint64_t bitsPerSample() const { return m_bitsPerSample; }

    // Raw sample i as the accessor reads it; the empty value without an accessor.
    ulvocom::Var rawValueAt(std::uint64_t index) const;
    // The payloads of raw samples first to first + n - 1 as rawValueAt reads them, one loop per
    // call for the plain word types.
    void rawWords(std::uint64_t first, std::uint64_t n, std::uint64_t* out) const;
    ulvocom::Var readRaw(std::uint64_t index) const { return rawValueAt(index); }

    // Decodes the raw bytes of the `count` samples into `values` by the layout's raw type.
    // Samples that cannot be decoded (a record too short for its field, an unknown raw type, a
    // program the layout refused) become invalid values rather than keep stale ones.
    void decodeRaw();

    // In the real form `resize` also sizes `reals`, and a channel's read may fill it instead of
    // the packed values, saying so through `realsFilled`; a read that delivers raw bytes may
    // leave the values to their decoding.
    void setForm(SampleForm form) { m_form = form; }
    SampleForm form() const { return m_form; }
    bool wantsReals() const { return m_form == SampleForm::Reals; }
    // Fills `reals` from the first `count` packed values: NaN for a value without a type, else the
    // value as a double.
    void valuesToReals();

    // Sizes `values`, the raw bytes (when the layout keeps them) and, when `withTimes`, `times`
    // for n samples; `count` becomes n.
    void resize(std::uint64_t n, bool withTimes);
    // Cuts the arrays down to the first n samples.
    void shrink(std::uint64_t n);
    // Empty, holding nothing: first index -1, count 0.
    void empty();
    // As `empty`, also giving back the buffers' memory.
    void release();
    bool isValid() const { return firstIndex != kNoIndex; }

    void swap(SampleBlock& other) noexcept;

    std::uint64_t firstIndex = kNoIndex;
    std::uint64_t count = 0;
    // Nanoseconds of each sample; empty when the channel's times are computed from the index.
    std::vector<std::int64_t> times;
    std::vector<PackedVar> values;
    std::vector<std::uint8_t> rawBytes;
    // The samples as doubles. `realsFilled` says a channel's read filled them in place of the
    // packed values, which it does only for samples it would pack as doubles.
    std::vector<double> reals;
    bool realsFilled = false;

private:
    RawSampleLayout m_layout;
    RawAccessor m_accessor = nullptr;
    std::uint64_t m_stride = 0;
    std::uint64_t m_bitsPerSample = 0;
    SampleForm m_form = SampleForm::Packed;
};

// Whether decodeRaw leaves the 4-byte words of the layout as they are: unsigned integers stored
// one a sample, with no step or cast that changes them.
bool decodesToPlainWords32(const RawSampleLayout& layout);

// The raw accessor of a raw type code, or none for codes without one (0x48 among them).
SampleBlock::RawAccessor selectRawAccessor(std::int32_t rawType);

} // namespace ryn
