#pragma once
// The keywords that locate, size and qualify a measurement. Most of them also stand in
// characteristics, axes, blobs, instances, typedefs and groups, as the same classes.
#include "a2l_enum.h"
#include "a2l_layout.h"
#include "a2l_mod_common.h"
#include "a2l_name_lists.h"

namespace A2L
{

// The conversion method a block names: written, and from then on held, as "NO_COMPU_METHOD" when
// none was read or set.
class ConversionName : public Identifier
{
public:
    using Identifier::Identifier;

    void write(Context& context) override
    {
        if (text().empty())
            setText("NO_COMPU_METHOD");
        Identifier::write(context);
    }
};

A2L_SINGLE_VALUE_KEYWORD(ADDRESS_TYPE, AddrType)
A2L_SINGLE_VALUE_KEYWORD(ARRAY_SIZE, Integer<unsigned short>)
A2L_SINGLE_VALUE_KEYWORD(BIT_MASK, Integer<std::uint64_t>)
A2L_SINGLE_VALUE_KEYWORD(DISPLAY_IDENTIFIER, Identifier)
A2L_SINGLE_VALUE_KEYWORD(ECU_ADDRESS, Integer<unsigned int>)
A2L_SINGLE_VALUE_KEYWORD(ECU_ADDRESS_EXTENSION, Integer<short>)
A2L_SINGLE_VALUE_KEYWORD(ERROR_MASK, Integer<std::uint64_t>)
A2L_SINGLE_VALUE_KEYWORD(FORMAT, String)
A2L_SINGLE_VALUE_KEYWORD(LAYOUT, LAYOUT_IndexMode)
A2L_SINGLE_VALUE_KEYWORD(LEFT_SHIFT, Integer<unsigned int>)
A2L_SINGLE_VALUE_KEYWORD(MODEL_LINK, String)
A2L_SINGLE_VALUE_KEYWORD(PHYS_UNIT, String)
A2L_SINGLE_VALUE_KEYWORD(REF_MEMORY_SEGMENT, Identifier)
A2L_SINGLE_VALUE_KEYWORD(RIGHT_SHIFT, Integer<unsigned int>)

#define A2L_FLAG_KEYWORD(KEYWORD)                                                                            \
    class KEYWORD : public Flag                                                                              \
    {                                                                                                        \
    public:                                                                                                  \
        static constexpr std::uint16_t kTypeCode = Code::KEYWORD;                                            \
        explicit KEYWORD(Object* parent) : Flag(parent, typeField(kTypeCode)) {}                             \
    };

A2L_FLAG_KEYWORD(DISCRETE)
A2L_FLAG_KEYWORD(READ_WRITE)
A2L_FLAG_KEYWORD(SIGN_EXTEND)

#undef A2L_FLAG_KEYWORD

// Any number of dimensions, none included; each new one on a line of its own.
class MATRIX_DIM : public LaidOut<MATRIX_DIM, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::MATRIX_DIM;

    explicit MATRIX_DIM(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    List<Integer<unsigned short>> dimensions{this};
};

class MAX_REFRESH : public LaidOut<MAX_REFRESH, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::MAX_REFRESH;

    explicit MAX_REFRESH(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Integer<unsigned short> scalingUnit{this};
    Integer<unsigned int> rate{this};
};

class SYMBOL_LINK : public LaidOut<SYMBOL_LINK, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::SYMBOL_LINK;

    explicit SYMBOL_LINK(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String symbolName{this};
    Integer<int> offset{this};
};

class BIT_OPERATION : public LaidOut<BIT_OPERATION, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::BIT_OPERATION;

    explicit BIT_OPERATION(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Ptr<LEFT_SHIFT> leftShift{this};
    Ptr<RIGHT_SHIFT> rightShift{this};
    Ptr<SIGN_EXTEND> signExtend{this};
};

// The measurements a virtual measurement is computed from, kept as names.
class VIRTUAL : public NameListBlock<VIRTUAL>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VIRTUAL;
    explicit VIRTUAL(Object* parent) : NameListBlock(parent) {}
};

} // namespace A2L
