#pragma once
// Blocks and keywords that hold nothing but a list of names. The names stay as written: nothing
// resolves them or checks them for duplicates.
#include "a2l_layout.h"

namespace A2L
{

// The shape every name-list block shares; the end is expected also when the tokens ran out.
template<class Derived>
class NameListBlock : public LaidOut<Derived, Block>
{
public:
    static const Layout& layout()
    {
        static const Layout layout =
            Layout::block(Derived::kTypeCode, {repeated<&NameListBlock::names>()}, {},
                          LayoutOptions().noBlankAfterKeyword().expectEndAlways());
        return layout;
    }

    List<Identifier> names{this};

protected:
    explicit NameListBlock(Object* parent) : LaidOut<Derived, Block>(parent) {}
};

#define A2L_NAME_LIST_BLOCK(KEYWORD)                                                                         \
    class KEYWORD : public NameListBlock<KEYWORD>                                                            \
    {                                                                                                        \
    public:                                                                                                  \
        static constexpr std::uint16_t kTypeCode = Code::KEYWORD;                                            \
        explicit KEYWORD(Object* parent) : NameListBlock(parent) {}                                          \
    };

A2L_NAME_LIST_BLOCK(DEF_CHARACTERISTIC)
A2L_NAME_LIST_BLOCK(FUNCTION_LIST)
A2L_NAME_LIST_BLOCK(IN_MEASUREMENT)
A2L_NAME_LIST_BLOCK(LOC_MEASUREMENT)
A2L_NAME_LIST_BLOCK(OUT_MEASUREMENT)
A2L_NAME_LIST_BLOCK(REF_CHARACTERISTIC)
A2L_NAME_LIST_BLOCK(REF_MEASUREMENT)
A2L_NAME_LIST_BLOCK(SUB_FUNCTION)
A2L_NAME_LIST_BLOCK(SUB_GROUP)

#undef A2L_NAME_LIST_BLOCK

// A simple keyword: the list ends at the first token that is no identifier, without a report.
class FRAME_MEASUREMENT : public LaidOut<FRAME_MEASUREMENT, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FRAME_MEASUREMENT;

    explicit FRAME_MEASUREMENT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    List<Identifier> names{this};
};

} // namespace A2L
