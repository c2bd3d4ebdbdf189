#pragma once
// A compact text of an A2L object for tests: its parameters' values, then every filled member
// holder's keyword with its own parameters, in member order. Lists of values read as blank-
// separated runs; list holders of keyword objects give one entry per element.
#include "a2l_enum.h"
#include "a2l_keyword.h"
#include "a2l_object.h"
#include "a2l_terminal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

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

// The shortest text that reads back as the value, the same for a model's reals and a record's.
inline std::string a2lShortestNumber(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A keyword object's keyword; any other node's own type code as "0x" and four hex digits.
inline std::string a2lNodeLabel(const A2L::Object& object)
{
    const std::string_view keyword = A2L::keywordText(object.type & 0xFFFF);
    if (!keyword.empty())
        return std::string(keyword);
    char code[8];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(object.type & 0xFFFF));
    return code;
}

template<class T>
bool a2lIntegerText(A2L::Object& value, std::string& text)
{
    auto* number = dynamic_cast<A2L::Integer<T>*>(&value);
    if (number)
        text = std::to_string(number->value + 0);
    return number;
}

// The value of any terminal: its text, its integer or its real; "?" for an A2ML enumerator
// that matched no entry.
inline std::string a2lValueText(A2L::Object& value)
{
    std::string text;
    if (auto* e = dynamic_cast<A2L::EnumBase*>(&value))
    {
        try
        {
            return std::string(e->text());
        }
        catch (const A2L::Error&)
        {
            return "?";
        }
    }
    if (auto* s = dynamic_cast<A2L::String*>(&value))
        return std::string(s->text());
    if (auto* i = dynamic_cast<A2L::Identifier*>(&value))
        return std::string(i->text());
    if (auto* real = dynamic_cast<A2L::Float<double>*>(&value))
        return a2lShortestNumber(real->value);
    if (auto* single = dynamic_cast<A2L::Float<float>*>(&value))
        return a2lShortestNumber(single->value);
    if (a2lIntegerText<signed char>(value, text) || a2lIntegerText<unsigned char>(value, text) ||
        a2lIntegerText<short>(value, text) || a2lIntegerText<unsigned short>(value, text) ||
        a2lIntegerText<int>(value, text) || a2lIntegerText<unsigned int>(value, text) ||
        a2lIntegerText<std::int64_t>(value, text) || a2lIntegerText<std::uint64_t>(value, text))
        return text;
    return "<unknown terminal>";
}

inline bool a2lIsHolder(const A2L::Object& object)
{
    const auto own = object.type & 0xFFFF;
    return own == A2L::Code::ArrayHolder || own == A2L::Code::ListHolder || own == A2L::Code::PtrHolder;
}

inline void a2lWalk(A2L::Object& object, const std::string& path, std::vector<std::string>& lines);

// A value at a parameter place: a terminal, a holder of values or records, or a nested object.
inline void a2lWalkValue(A2L::Object& value, const std::string& path, std::vector<std::string>& lines)
{
    if (dynamic_cast<A2L::Terminal*>(&value))
        lines.push_back(path + " = " + a2lValueText(value));
    else if (a2lIsHolder(value))
        for (std::uint32_t e = 0; A2L::Object* element = value.member(e); ++e)
            a2lWalkValue(*element, path + "[" + std::to_string(e) + "]", lines);
    else
        a2lWalk(value, path, lines);
}

// One line per node and per value, reached only through member(index): the node's label, what
// it answers at 0, 1 ..., then what its holders at kOptionalMember + k hold.
inline void a2lWalk(A2L::Object& object, const std::string& path, std::vector<std::string>& lines)
{
    lines.push_back(path + " : " + a2lNodeLabel(object));
    for (std::uint32_t i = 0; A2L::Object* value = object.member(i); ++i)
        a2lWalkValue(*value, path + "/" + std::to_string(i), lines);
    for (std::uint32_t k = 0; A2L::Object* holder = object.member(A2L::kOptionalMember + k); ++k)
        for (std::uint32_t e = 0; A2L::Object* held = holder->member(e); ++e)
            a2lWalk(*held, path + "/m" + std::to_string(k) + "[" + std::to_string(e) + "]", lines);
}

inline std::vector<std::string> a2lWalkLines(A2L::Object& object)
{
    std::vector<std::string> lines;
    a2lWalk(object, "", lines);
    return lines;
}

} // namespace ulvo::testing
