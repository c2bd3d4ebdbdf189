#pragma once
// The module-wide defaults for how data lies in memory, and the simple keywords that give them.
// The same keyword classes stand in measurements, characteristics, axes, typedefs and record
// layouts.
#include "a2l_enum.h"
#include "a2l_layout.h"

namespace A2L
{

// A simple keyword holding one value.
template<class Derived, class Value>
class SingleValueKeyword : public LaidOut<Derived, Tagged>
{
public:
    static const Layout& layout()
    {
        static const Layout layout =
            Layout::simple(Derived::kTypeCode, {param<&SingleValueKeyword::value>()});
        return layout;
    }

    Value value{this};

protected:
    explicit SingleValueKeyword(Object* parent) : LaidOut<Derived, Tagged>(parent) {}
};

// Declares a single-value keyword class named as its keyword.
#define A2L_SINGLE_VALUE_KEYWORD(KEYWORD, VALUE)                                                             \
    class KEYWORD : public SingleValueKeyword<KEYWORD, VALUE>                                                \
    {                                                                                                        \
    public:                                                                                                  \
        static constexpr std::uint16_t kTypeCode = Code::KEYWORD;                                            \
        explicit KEYWORD(Object* parent) : SingleValueKeyword(parent) {}                                     \
    };

A2L_SINGLE_VALUE_KEYWORD(ALIGNMENT_BYTE, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(ALIGNMENT_FLOAT16_IEEE, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(ALIGNMENT_FLOAT32_IEEE, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(ALIGNMENT_FLOAT64_IEEE, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(ALIGNMENT_INT64, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(ALIGNMENT_LONG, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(ALIGNMENT_WORD, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(BYTE_ORDER, ByteOrder)
A2L_SINGLE_VALUE_KEYWORD(DATA_SIZE, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(DEPOSIT, DEPOSIT_Mode)

class MOD_COMMON : public LaidOut<MOD_COMMON, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::MOD_COMMON;

    explicit MOD_COMMON(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String comment{this};
    Ptr<ALIGNMENT_BYTE> alignmentByte{this};
    Ptr<ALIGNMENT_FLOAT16_IEEE> alignmentFloat16{this};
    Ptr<ALIGNMENT_FLOAT32_IEEE> alignmentFloat32{this};
    Ptr<ALIGNMENT_FLOAT64_IEEE> alignmentFloat64{this};
    Ptr<ALIGNMENT_INT64> alignmentInt64{this};
    Ptr<ALIGNMENT_LONG> alignmentLong{this};
    Ptr<ALIGNMENT_WORD> alignmentWord{this};
    Ptr<BYTE_ORDER> byteOrder{this};
    Ptr<DATA_SIZE> dataSize{this};
    Ptr<DEPOSIT> deposit{this};
};

} // namespace A2L
