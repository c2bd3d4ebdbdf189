/*
 * Turns blocks of stored channel values into doubles, a column at a time. A plan is made first
 * from the value type, the record layout and the sensor: it either settles on a direct loop for
 * small integers or 4-byte floats under a linear scaling, or leaves the values to the sensor's own
 * block conversion. Decoding then follows that plan, so it needs a plan that returned true and a
 * sensor that is still alive. The direct loops run widest first and hand one running index down to
 * the narrower ones, which finish the tail.
 */
#include "log_kpocolumns.h"

#include "log_sensorinfo.h"

#include "ulvo_arithmetic.h"
#include "ulvo_vectorwidth.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ryn
{

namespace
{

// Builds the word byte by byte, lowest byte first, so the pointer needs no alignment and the
// host's byte order does not matter.
template<unsigned W, bool Signed>
double kpoColumnValue(const std::uint8_t* bytes)
{
    std::uint64_t word = 0;
    for (unsigned b = 0; b < W; ++b)
        word |= std::uint64_t(bytes[b]) << (8 * b);
    if constexpr (Signed)
    {
        // Moves the value's top bit up to bit 63, and the shift back then copies it down. For W =
        // 2 the bytes FE FF give 0xFFFE, and shifting by 48 both ways gives -2.
        constexpr unsigned kUnused = 64 - 8 * W;
        return static_cast<double>(static_cast<std::int64_t>(word << kUnused) >> kUnused);
    }
    return static_cast<double>(word);
}

#if defined(__x86_64__)
// Twice as many values a step where the processor has AVX2, by the same conversions, products and
// sums (no fused ones: the target leaves FMA out), so the doubles are the same. Answers how many
// values were done.
template<bool Signed, bool Scaled>
__attribute__((target("avx2"))) std::uint64_t kpoColumnWordsAvx2(const std::uint8_t* values, std::uint64_t n,
                                                                 double gain, double offset, double* out)
{
    const __m256d g = _mm256_set1_pd(gain);
    const __m256d o = _mm256_set1_pd(offset);
    std::uint64_t i = 0;
    // Only full groups of eight are taken, so no load passes the end of the input. With n = 21
    // this does 16 values and returns 16, and the caller's later loops do the other 5.
    for (; i + 8 <= n; i += 8)
    {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 2 * i));
        // After widening, even an unsigned 65535 fits a signed 32-bit lane, so the signed
        // conversion to double below is right for both kinds.
        const __m256i words = Signed ? _mm256_cvtepi16_epi32(w) : _mm256_cvtepu16_epi32(w);
        __m256d low = _mm256_cvtepi32_pd(_mm256_castsi256_si128(words));
        __m256d high = _mm256_cvtepi32_pd(_mm256_extracti128_si256(words, 1));
        if constexpr (Scaled)
        {
            low = _mm256_add_pd(_mm256_mul_pd(low, g), o);
            high = _mm256_add_pd(_mm256_mul_pd(high, g), o);
        }
        _mm256_storeu_pd(out + i, low);
        _mm256_storeu_pd(out + i + 4, high);
    }
    return i;
}

// The floats of records of a 4-byte offset and a 4-byte float, as kpoColumnFloats takes them;
// `unfit` set where a float is no finite number. Answers how many values were done.
template<bool Scaled>
__attribute__((target("avx2"))) std::uint64_t
kpoColumnRecordFloatsAvx2(const std::uint8_t* records, std::uint64_t n, double gain, double offset,
                          double* out, bool& unfit)
{
    constexpr int kExponent = 0x7F800000;
    const __m256d g = _mm256_set1_pd(gain);
    const __m256d o = _mm256_set1_pd(offset);
    const __m256i exponent = _mm256_set1_epi32(kExponent);
    __m256i misfit = _mm256_setzero_si256();
    std::uint64_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 a = _mm256_loadu_ps(reinterpret_cast<const float*>(records + 8 * i));
        const __m256 b = _mm256_loadu_ps(reinterpret_cast<const float*>(records + 8 * i + 32));
        // Each half holds floats 0 1 4 5 and 2 3 6 7: pairs put back in order.
        const __m256 mixed = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256i w = _mm256_permute4x64_epi64(_mm256_castps_si256(mixed), _MM_SHUFFLE(3, 1, 2, 0));
        // Collects over the whole run instead of branching in each step. Values already written to
        // the output stay there when one is unfit, so the caller has to convert the block again.
        misfit = _mm256_or_si256(misfit, _mm256_cmpeq_epi32(_mm256_and_si256(w, exponent), exponent));
        const __m256 f = _mm256_castsi256_ps(w);
        __m256d low = _mm256_cvtps_pd(_mm256_castps256_ps128(f));
        __m256d high = _mm256_cvtps_pd(_mm256_extractf128_ps(f, 1));
        if constexpr (Scaled)
        {
            low = _mm256_mul_pd(low, g);
            high = _mm256_mul_pd(high, g);
        }
        // Unlike in the integer loops, Scaled covers only the product here: a gain of 1 with an
        // offset of 5 comes through the unscaled variant and still needs this sum.
        _mm256_storeu_pd(out + i, _mm256_add_pd(low, o));
        _mm256_storeu_pd(out + i + 4, _mm256_add_pd(high, o));
    }
    unfit = _mm256_movemask_epi8(misfit) != 0;
    return i;
}

#endif

// Words scaled as the sensor scales them: the product, then the sum, each rounded. Unscaled, an
// integer's double is the same without them (x * 1 + 0 is x, and no integer is -0).
template<unsigned W, bool Signed, bool Scaled>
void kpoColumnIntegers(const std::uint8_t* values, std::uint64_t n, double gain, double offset, double* out)
{
    std::uint64_t i = 0;
#if defined(__x86_64__)
    // Only 2-byte values have vector loops. Widths 1 and 4 go through the scalar loop at the end
    // from the first value on.
    if constexpr (W == 2)
        if (ulvo::wideVectorsAllowed())
            i = kpoColumnWordsAvx2<Signed, Scaled>(values, n, gain, offset, out);
#endif
#if defined(__SSE2__)
    if constexpr (W == 2)
    {
        const __m128d g = _mm_set1_pd(gain);
        const __m128d o = _mm_set1_pd(offset);
        const __m128i zero = _mm_setzero_si128();
        const auto scaled = [&](__m128d x)
        {
            if constexpr (Scaled)
                return _mm_add_pd(_mm_mul_pd(x, g), o);
            return x;
        };
        const auto put = [&](__m128i words, double* to)
        {
            _mm_storeu_pd(to, scaled(_mm_cvtepi32_pd(words)));
            // The conversion reads only the two low lanes, so 0x4E swaps the halves to bring lanes
            // 2 and 3 down.
            _mm_storeu_pd(to + 2, scaled(_mm_cvtepi32_pd(_mm_shuffle_epi32(words, 0x4E))));
        };
        for (; i + 8 <= n; i += 8)
        {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 2 * i));
            if constexpr (Signed)
            {
                // Interleaving with zero below puts each word in the upper half of its lane, and
                // the arithmetic shift brings it down with its sign: 0xFFFE becomes 0xFFFE0000,
                // then -2.
                put(_mm_srai_epi32(_mm_unpacklo_epi16(zero, w), 16), out + i);
                put(_mm_srai_epi32(_mm_unpackhi_epi16(zero, w), 16), out + i + 4);
            }
            else
            {
                // Here the zeros go above the word instead, so 0xFFFE stays 65534.
                put(_mm_unpacklo_epi16(w, zero), out + i);
                put(_mm_unpackhi_epi16(w, zero), out + i + 4);
            }
        }
    }
#endif
    for (; i < n; ++i)
    {
        if constexpr (Scaled)
            out[i] = gain * kpoColumnValue<W, Signed>(values + W * i) + offset;
        else
            out[i] = kpoColumnValue<W, Signed>(values + W * i);
    }
}

// The default case stands for width 4: the plan lets only integers of 1, 2 or 4 bytes reach these
// loops.
template<bool Signed, bool Scaled>
void kpoColumnIntegersOfWidth(std::uint64_t width, const std::uint8_t* values, std::uint64_t n, double gain,
                              double offset, double* out)
{
    switch (width)
    {
    case 1:
        return kpoColumnIntegers<1, Signed, Scaled>(values, n, gain, offset, out);
    case 2:
        return kpoColumnIntegers<2, Signed, Scaled>(values, n, gain, offset, out);
    default:
        return kpoColumnIntegers<4, Signed, Scaled>(values, n, gain, offset, out);
    }
}

// Both numbers must be neutral to drop the arithmetic. A gain of 1 with an offset of 5 still takes
// the scaled loop.
template<bool Signed>
void kpoColumnIntegersScaledOrNot(std::uint64_t width, const std::uint8_t* values, std::uint64_t n,
                                  double gain, double offset, double* out)
{
    if (gain == 1.0 && offset == 0.0)
        return kpoColumnIntegersOfWidth<Signed, false>(width, values, n, gain, offset, out);
    kpoColumnIntegersOfWidth<Signed, true>(width, values, n, gain, offset, out);
}

// The low four bits are the size in bytes, so these are the 1, 2 and 4 byte types; others stay
// with the sensor's conversion. The sign is not settled here but in the plan, from the sensor and
// the layout.
bool kpoColumnFastInteger(std::uint32_t valueType)
{
    switch (valueType)
    {
    case 0x01:
    case 0x02:
    case 0x04:
    case 0x81:
    case 0x82:
    case 0x84:
        return true;
    default:
        return false;
    }
}

// As the sensor converts a block of reals; false when a float is no finite number. The floats
// lie side by side (stride 4), or each after a 4-byte offset (stride 8).
template<bool Scaled, unsigned Stride>
bool kpoColumnFloats(const std::uint8_t* records, std::uint64_t n, double gain, double offset, double* out)
{
    constexpr std::uint32_t kExponent = 0x7F800000;
    std::uint64_t i = 0;
    bool finite = true;
#if defined(__x86_64__)
    if constexpr (Stride == 8)
    {
        // Starts false because the wide loop may not run at all, and then nothing has been found
        // unfit.
        bool unfit = false;
        if (ulvo::wideVectorsAllowed())
            i = kpoColumnRecordFloatsAvx2<Scaled>(records, n, gain, offset, out, unfit);
        finite = !unfit;
    }
#endif
#if defined(__SSE2__)
    const __m128d g = _mm_set1_pd(gain);
    const __m128d o = _mm_set1_pd(offset);
    const __m128i exponent = _mm_set1_epi32(static_cast<int>(kExponent));
    __m128i unfit = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4)
    {
        __m128i w;
        if constexpr (Stride == 8)
        {
            const __m128 a =
                _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(records + 8 * i)));
            const __m128 b =
                _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(records + 8 * i + 16)));
            // The loads hold offset, float, offset, float. Taking lanes 1 and 3 of each leaves
            // floats 0 to 3 in order.
            w = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
        }
        else
        {
            w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + 4 * i));
        }
        unfit = _mm_or_si128(unfit, _mm_cmpeq_epi32(_mm_and_si128(w, exponent), exponent));
        const __m128 f = _mm_castsi128_ps(w);
        const __m128d low = _mm_cvtps_pd(f);
        // Only the two low floats are converted at a time, so the upper pair is moved down first.
        const __m128d high = _mm_cvtps_pd(_mm_movehl_ps(f, f));
        if constexpr (Scaled)
        {
            _mm_storeu_pd(out + i, _mm_add_pd(_mm_mul_pd(low, g), o));
            _mm_storeu_pd(out + i + 2, _mm_add_pd(_mm_mul_pd(high, g), o));
        }
        else
        {
            _mm_storeu_pd(out + i, _mm_add_pd(low, o));
            _mm_storeu_pd(out + i + 2, _mm_add_pd(high, o));
        }
    }
    // Combined with the earlier result rather than assigned, so that an unfit float met by the
    // wide loop is not forgotten.
    finite &= _mm_movemask_epi8(unfit) == 0;
#endif
    for (; i < n; ++i)
    {
        std::uint32_t word = 0;
        // The float is the last four bytes of its record: with stride 8, record 3 has it at byte 8
        // * 3 + 4 = 28.
        std::memcpy(&word, records + Stride * i + (Stride - 4), 4);
        // An exponent of all ones marks infinity or NaN: 0x7F800000 fails, while 1.0, stored as
        // 0x3F800000, passes.
        finite &= (word & kExponent) != kExponent;
        const double x = static_cast<double>(std::bit_cast<float>(word));
        if constexpr (Scaled)
            out[i] = gain * x + offset;
        else
            out[i] = x + offset;
    }
    return finite;
}

} // namespace

// False means the type and the layout do not agree, and the previous plan is left as it was. True
// covers every sensor, since the sensor's own conversion is the starting choice and a direct loop
// replaces it only when it is known to fit.
bool KpoColumnDecoder::plan(std::uint32_t valueType, const RawSampleLayout& layout,
                            const LogSensorInfo& sensor)
{
    const std::uint32_t size = valueType & 0xF;
    if (size == 0 || layout.decodeRawType != static_cast<std::int32_t>(valueType) ||
        layout.recordSize != size || !selectRawAccessor(layout.decodeRawType))
        return false;
    // Only the address is kept, so the sensor must outlive every decode made under this plan.
    m_sensor = &sensor;
    m_layout = layout;
    m_block.setLayout(layout);
    m_block.setForm(SampleForm::Reals);
    m_form = Form::Sensor;
    // What the sensor's block conversion takes as a whole stored word, scaled in doubles.
    const std::uint64_t low = size >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * size)) - 1;
    // A mask that keeps all stored bits changes nothing. For 2-byte values the low bits are
    // 0xFFFF: a mask of 0xFFFFFFFF counts as whole, while 0x0FFF sends the values through the
    // sensor.
    const bool wholeWord = sensor.bitmask == 0 || (sensor.bitmask & low) == low;
    m_gain = 1.0;
    m_offset = 0.0;
    // Each of these would alter the word or the arithmetic in a way the direct loops do not
    // reproduce. Byte selection counts only for 2-byte values.
    const bool plain = layout.steps.empty() && wholeWord && !sensor.swapsBytes() &&
                       !(size == 2 && sensor.hasByteSelect()) && !sensor.hasTable() &&
                       sensor.scaling.linearInDoubles(m_gain, m_offset);
    if (!plain)
        return true;
    // A type that fits neither branch keeps the sensor form chosen above, as does an integer whose
    // layout asks for float arithmetic. Either the sensor or the layout is enough to make an
    // integer signed, which decides whether the bytes FE FF read as -2 or 65534.
    if (valueType == static_cast<std::uint32_t>(LogSensorInfo::kRawFloat))
        m_form = Form::Float;
    else if (kpoColumnFastInteger(valueType) &&
             layout.arithmetic != static_cast<std::int32_t>(ulvo::Arithmetic::Float))
        m_form = sensor.isSigned() || layout.arithmetic == static_cast<std::int32_t>(ulvo::Arithmetic::Signed)
                     ? Form::Signed
                     : Form::Unsigned;
    return true;
}

void KpoColumnDecoder::decode(const std::uint8_t* values, std::uint64_t n, double* out)
{
    switch (m_form)
    {
    case Form::Unsigned:
        return kpoColumnIntegersScaledOrNot<false>(width(), values, n, m_gain, m_offset, out);
    case Form::Signed:
        return kpoColumnIntegersScaledOrNot<true>(width(), values, n, m_gain, m_offset, out);
    case Form::Float:
        // One float that is not finite sends the whole block through the sensor, starting again at
        // the first value.
        if (decodeFloats(values, n, out))
            return;
        break;
    case Form::Sensor:
        break;
    }
    decodeThroughSensor(values, n, out);
}

bool KpoColumnDecoder::decodeFloats(const std::uint8_t* values, std::uint64_t n, double* out) const
{
    // A finite value times 1 is itself; the sum stays, since -0 + 0 is +0.
    return m_gain == 1.0 ? kpoColumnFloats<false, 4>(values, n, m_gain, m_offset, out)
                         : kpoColumnFloats<true, 4>(values, n, m_gain, m_offset, out);
}

void KpoColumnDecoder::decodeRecords(const std::uint8_t* records, std::uint64_t n, std::uint64_t recordSize,
                                     double* out)
{
    // The value is taken from the end of its record, so a record must be at least as long as the
    // value. With nothing in front, the values already lie side by side and need no gathering.
    const std::uint64_t at = recordSize - width();
    if (at == 0)
        return decode(records, n, out);
    // Floats behind four other bytes are converted in place. If one is not finite, control falls
    // through to the gathering below, and decode then ends at the sensor.
    if (m_form == Form::Float && recordSize == 8 &&
        (m_gain == 1.0 ? kpoColumnFloats<false, 8>(records, n, m_gain, m_offset, out)
                       : kpoColumnFloats<true, 8>(records, n, m_gain, m_offset, out)))
        return;
    // Packs the values side by side, as decode expects them. With 6-byte records and 2-byte
    // values, record 3 is copied from byte 3 * 6 + 4 = 22 to byte 6.
    m_values.resize(n * width());
    for (std::uint64_t i = 0; i < n; ++i)
        std::memcpy(m_values.data() + i * width(), records + i * recordSize + at, width());
    decode(m_values.data(), n, out);
}

void KpoColumnDecoder::decodeThroughSensor(const std::uint8_t* values, std::uint64_t n, double* out)
{
    m_block.resize(n, false);
    std::memcpy(m_block.rawBytes.data(), values, n * width());
    m_sensor->convertRawSamples(m_block);
    // The sensor's conversion may have filled the reals itself; otherwise they are made here from
    // the block's values before the copy.
    if (!m_block.realsFilled)
        m_block.valuesToReals();
    // Bounded by what the block holds, so a block with fewer than n reals is not read past its
    // end.
    std::copy_n(m_block.reals.begin(), std::min<std::uint64_t>(n, m_block.reals.size()), out);
}

} // namespace ryn
