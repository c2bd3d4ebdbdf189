#pragma once
// A compact text of an A2L object for tests: its parameters' values, then every filled member
// holder's keyword with its own parameters, in member order. Lists of values read as blank-
// separated runs; list holders of keyword objects give one entry per element.
#include "a2l_enum.h"
#include "a2l_keyword.h"
#include "a2l_object.h"
#include "a2l_terminal.h"

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>

namespace ulvo::testing
{

inline std::string a2lTerminalText(A2L::Object* value)
{
    std::ostringstream out;
    if (auto* e = dynamic_cast<A2L::EnumBase*>(value))
        out << e->text();
    else if (auto* s = dynamic_cast<A2L::String*>(value))
        out << s->text();
    else if (auto* i = dynamic_cast<A2L::Identifier*>(value))
        out << i->text();
    else if (auto* u16 = dynamic_cast<A2L::Integer<unsigned short>*>(value))
        out << u16->value;
    else if (auto* u32 = dynamic_cast<A2L::Integer<unsigned int>*>(value))
        out << u32->value;
    else if (auto* s16 = dynamic_cast<A2L::Integer<short>*>(value))
        out << s16->value;
    else if (auto* s32 = dynamic_cast<A2L::Integer<int>*>(value))
        out << s32->value;
    else if (auto* u64 = dynamic_cast<A2L::Integer<std::uint64_t>*>(value))
        out << u64->value;
    else if (auto* real = dynamic_cast<A2L::Float<double>*>(value))
        out << real->value;
    else
        for (std::uint32_t k = 0; A2L::Object* item = value->member(k); ++k)
            out << (k ? " " : "") << a2lTerminalText(item);
    return out.str();
}

inline std::string a2lParameterText(A2L::Object& object)
{
    std::string text;
    for (std::uint32_t p = 0; A2L::Object* value = object.member(p); ++p)
        text += (p ? "," : "") + a2lTerminalText(value);
    return text;
}

// `lists` names the member places whose holders are lists.
inline std::string a2lObjectSummary(const A2L::Object& constObject,
                                    std::initializer_list<std::uint32_t> lists)
{
    auto& object = const_cast<A2L::Object&>(constObject);
    std::string text = a2lParameterText(object);
    for (std::uint32_t k = 0;; ++k)
    {
        A2L::Object* holder = object.member(A2L::kOptionalMember + k);
        if (!holder)
            break;
        const bool list = std::find(lists.begin(), lists.end(), k) != lists.end();
        for (std::uint32_t entry = 0;; ++entry)
        {
            A2L::Object* member = list ? holder->member(entry) : (entry == 0 ? holder->member(0) : nullptr);
            if (!member)
                break;
            text += " " + std::string(A2L::keywordText(member->type & 0xFFFF)) + "(" +
                    a2lParameterText(*member) + ")";
        }
    }
    return text;
}

} // namespace ulvo::testing
