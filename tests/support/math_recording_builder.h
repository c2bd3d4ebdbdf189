/*
 * Each callback turns its arguments into one tagged item, and the private add appends it to the
 * trace in call order, so two parses match when their strings match. A begin starts the trace
 * afresh, while the source text and the begin count outlive it. The MathInfo pointers are ignored
 * and leave no mark in the trace.
 */
#pragma once
// A maths builder that writes every report into one line of text, for comparing parses.
#include "maths_mathbuilder.h"
#include "ulvo_string.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace ryn::test
{

class MathRecordingBuilder final : public IMathProgramBuilder
{
public:
    std::string trace;
    ulvo::String source;
    int beginCount = 0;

    void setSource(const ulvo::String& text) override { source = text; }
    // Counts up without ever resetting, so a second begin shows in the count though the first
    // run's items are gone.
    void begin(const wchar_t*, std::size_t) override
    {
        ++beginCount;
        trace.clear();
    }
    // Written as the enumerator's number, so reordering MathOp changes the expected traces.
    void addOperation(MathOp op) override { add("op" + std::to_string(static_cast<int>(op))); }
    void addInt(std::int64_t value) override { add("int" + std::to_string(value)); }
    void addUInt(std::uint64_t value) override { add("uint" + std::to_string(value)); }
    void addReal(double value) override { add("real" + realText(value)); }
    void addChannel(const ulvo::String& name, int position, const MathInfo*) override
    {
        add("chan'" + ulvo::toUtf8(name) + "'@" + std::to_string(position));
    }
    void addUnits(const ulvo::String& text, int position, const MathInfo*) override
    {
        add("units[" + ulvo::toUtf8(text) + "]@" + std::to_string(position));
    }
    void addVariable(const ulvo::String& text, int position, const MathInfo*) override
    {
        add("var" + ulvo::toUtf8(text) + "@" + std::to_string(position));
    }
    void addArgument(const ulvo::String& text, int index, int position, const MathInfo*) override
    {
        // Index before position: argument text x, index 0, position 3 gives "argx:0@3".
        add("arg" + ulvo::toUtf8(text) + ":" + std::to_string(index) + "@" + std::to_string(position));
    }
    void addFunction(const ulvo::String& name, int count, int position, const MathInfo*) override
    {
        add("call" + ulvo::toUtf8(name) + "/" + std::to_string(count) + "@" + std::to_string(position));
    }
    void addConstant(const ulvo::String& name, int position, const MathInfo*) override
    {
        add("const" + ulvo::toUtf8(name) + "@" + std::to_string(position));
    }

    // NaN without its sign: the sign of a NaN literal is not part of the language.
    static std::string realText(double value)
    {
        if (std::isnan(value))
            return "nan";
        // The longest %.17g result, such as "-1.7976931348623157e+308", takes 24 characters plus
        // the terminator.
        char text[32];
        // Seventeen significant digits keep different doubles apart: 0.1 becomes
        // "0.10000000000000001", while 1.0 is just "1".
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }

private:
    void add(const std::string& item)
    {
        // Separates items without a leading space: "int2", then "int2 real0.5".
        if (!trace.empty())
            trace += ' ';
        trace += item;
    }
};

} // namespace ryn::test
