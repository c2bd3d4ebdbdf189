#pragma once
// The one description of a keyword class from which its member access, its parse and its
// write follow: the keyword (from the class's type code), the fixed parameters in order and the
// optional members with their holders. Member keywords come from the keyword table through the
// holders' element codes, and the member table is sorted from them.
//
//     class BIT_OPERATION : public LaidOut<BIT_OPERATION, Block> { ... };
//     const Layout& BIT_OPERATION::layout()
//     {
//         static const Layout layout = Layout::block(kTypeCode, {},
//             {member<&BIT_OPERATION::leftShift>(), member<&BIT_OPERATION::rightShift>()});
//         return layout;
//     }
#include "a2l_context.h"
#include "a2l_object.h"
#include "a2l_terminal.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace A2L
{

class EnumBase;

struct LayoutField
{
    Object& (*get)(Object& owner);
    // A parameter reads its value (a repeated one while the next token fits). A member reads one
    // occurrence and answers false when it read no token, leaving its holder as it was.
    bool (*parse)(Object& owner, Context& context);
    // The member's keyword code; 0 for parameters.
    std::uint16_t keyword = 0;
};

namespace layout_detail
{

template<class>
struct A2lFieldOf;

template<class C, class M>
struct A2lFieldOf<M C::*>
{
    using Owner = C;
    using Type = M;
};

template<class>
struct A2lHolderOf;

template<class T>
struct A2lHolderOf<Ptr<T>>
{
    using Element = T;
    static void undo(Ptr<T>& holder) { holder.dropIfUnread(); }
};

template<class T>
struct A2lHolderOf<List<T>>
{
    using Element = T;
    static void undo(List<T>& holder) { holder.dropLastIfUnread(); }
};

template<auto F>
auto& a2lField(Object& owner)
{
    using Field = A2lFieldOf<decltype(F)>;
    return static_cast<typename Field::Owner&>(owner).*F;
}

template<auto F>
Object& a2lFieldObject(Object& owner)
{
    return a2lField<F>(owner);
}

// Whether the token at the cursor can start a value of T.
template<class T>
bool a2lTokenFits(Context& context)
{
    if constexpr (std::is_base_of_v<NumberBase, T>)
        return context.atNumber();
    else if constexpr (std::is_same_v<T, String>)
    {
        context.skipTrivia();
        return context.cursorKind() == Symbol::string;
    }
    else
        return context.atIdent();
}

} // namespace layout_detail

// A fixed parameter read and written by its own type.
template<auto F>
LayoutField param()
{
    return {&layout_detail::a2lFieldObject<F>, [](Object& owner, Context& context)
            {
                layout_detail::a2lField<F>(owner).parse(context);
                return true;
            }};
}

// A list parameter of terminals: values are read while the next token fits their type.
template<auto F>
LayoutField repeated()
{
    return {&layout_detail::a2lFieldObject<F>, [](Object& owner, Context& context)
            {
                auto& list = layout_detail::a2lField<F>(owner);
                using Element =
                    typename layout_detail::A2lHolderOf<std::remove_cvref_t<decltype(list)>>::Element;
                while (layout_detail::a2lTokenFits<Element>(context))
                {
                    const Token* before = context.cursor;
                    list.append().parse(context);
                    if (context.cursor == before)
                    {
                        list.dropLastIfUnread();
                        break;
                    }
                }
                return true;
            }};
}

// An optional member in a Ptr or a List.
template<auto F>
LayoutField member()
{
    using Holder = typename layout_detail::A2lFieldOf<decltype(F)>::Type;
    using Traits = layout_detail::A2lHolderOf<Holder>;
    return {&layout_detail::a2lFieldObject<F>,
            [](Object& owner, Context& context)
            {
                auto& holder = layout_detail::a2lField<F>(owner);
                context.skipTrivia();
                const Token* before = context.cursor;
                holder.parse(context);
                if (context.cursor != before)
                    return true;
                Traits::undo(holder);
                return false;
            },
            Traits::Element::kTypeCode};
}

struct LayoutOptions
{
    // A blank between the keyword and the first new parameter.
    bool blankAfterKeyword = true;
    // "/end" is expected also when the tokens ran out inside the block.
    bool alwaysExpectEnd = false;
    // Member places in write order; empty for the order of the members.
    std::vector<std::size_t> writeOrder;

    LayoutOptions& noBlankAfterKeyword()
    {
        blankAfterKeyword = false;
        return *this;
    }
    LayoutOptions& expectEndAlways()
    {
        alwaysExpectEnd = true;
        return *this;
    }
    LayoutOptions& writeInOrder(std::vector<std::size_t> order)
    {
        writeOrder = std::move(order);
        return *this;
    }
};

class Layout
{
public:
    enum class Kind
    {
        Block,
        Simple,
        Record,
    };

    enum class LoopEnd
    {
        EndOfTokens,
        // A token that is no member keyword, or a member that read nothing.
        OtherToken,
    };

    static Layout block(std::uint16_t code, std::vector<LayoutField> params, std::vector<LayoutField> members,
                        LayoutOptions options = {});
    static Layout simple(std::uint16_t code, std::vector<LayoutField> params, LayoutOptions options = {});
    static Layout record(std::vector<LayoutField> params);

    std::string_view keyword() const { return m_keyword; }

    Object* member(Object& owner, std::uint32_t index) const;
    void parse(Object& owner, Context& context) const;
    void write(Object& owner, Context& context) const;

    // The member loop and the member writes alone, for owners framed otherwise (the file).
    LoopEnd parseMembers(Object& owner, Context& context) const;
    void writeMembers(Object& owner, Context& context) const;

private:
    Layout(Kind kind, std::uint16_t code, std::vector<LayoutField> params, std::vector<LayoutField> members,
           LayoutOptions options);

    void parseParams(Object& owner, Context& context) const;
    void writeParams(Object& owner, Context& context) const;

    Kind m_kind;
    std::string_view m_keyword;
    std::vector<LayoutField> m_params;
    std::vector<LayoutField> m_members;
    LayoutOptions m_options;
    // Member keywords sorted byte-wise, with the member each one reads.
    std::vector<std::string_view> m_lookup;
    std::vector<std::size_t> m_lookupMember;
};

// The virtual operations of a keyword class, taken from its static layout().
template<class Derived, class Base>
class LaidOut : public Base
{
public:
    Object* member(std::uint32_t index) override { return Derived::layout().member(*this, index); }
    void parse(Context& context) override { Derived::layout().parse(*this, context); }
    void write(Context& context) override
    {
        // Writing reads the holders all over the object: their lines are fetched at once rather
        // than one miss after another.
        for (std::size_t line = 64; line < sizeof(Derived); line += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(static_cast<Derived*>(this)) + line);
        Derived::layout().write(*this, context);
    }

protected:
    explicit LaidOut(Object* parent) : Base(parent, typeField(Derived::kTypeCode)) {}
};

} // namespace A2L
