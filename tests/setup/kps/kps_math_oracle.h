#pragma once
// Random maths texts over logged channels of a small setup, each with its numpy form, compiled
// for the logger and written out for tests/fixtures/kpd_vm.py, which runs the programs with an
// interpreter of its own and compares them with numpy.
#include "kps_test_tree.h"

#include "setup_issuelist.h"
#include "setup_mathcompiler.h"
#include "setup_setupfile.h"

#include "ulvocom_functiontable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

namespace ryn::testing
{
namespace mathoracle
{

using kps::Item;

struct OracleExpr
{
    std::string text;
    std::string numpy;
    bool real = false;
};

struct OracleChannel
{
    const char* name;
    std::uint16_t start;
    std::uint8_t bits;
    bool isSigned;
    double gain;
    double offset;
    bool real;
};

inline const OracleChannel kOracleChannels[] = {
    {"A", 0, 16, true, 1, 0, false}, {"B", 16, 8, true, 1, 0, false}, {"R", 24, 8, false, 0.25, -3, true},
    {"T", 32, 4, false, 1, 0, true}, {"N", 36, 4, false, 1, 0, true},
};

class OracleTexts
{
public:
    explicit OracleTexts(std::uint32_t seed) : m_random(seed) {}

    OracleExpr generate(int depth)
    {
        if (depth == 0 || pick(5) == 0)
            return leaf();
        switch (pick(10))
        {
        case 0:
            return binary("+", "add", depth);
        case 1:
            return binary("-", "sub", depth);
        case 2:
            return binary("*", "mul", depth);
        case 3:
        {
            const OracleExpr left = generate(depth - 1);
            const OracleExpr right = pick(2) ? intLiteral(1 + pick(9)) : realLiteral();
            return {"(" + left.text + " / " + right.text + ")",
                    "div(" + left.numpy + ", " + right.numpy + ")", left.real || right.real};
        }
        case 4:
        {
            const OracleExpr left = generate(depth - 1);
            const OracleExpr right = intLiteral(1 + pick(9));
            return {"(" + left.text + " % " + right.text + ")",
                    "mod(" + left.numpy + ", " + right.numpy + ")", left.real};
        }
        case 5:
        {
            const OracleExpr left = intOperand(depth - 1);
            const std::string count = std::to_string(pick(9));
            const bool leftShift = pick(2) != 0;
            return {"(" + left.text + (leftShift ? " << " : " >> ") + count + ")",
                    std::string(leftShift ? "shl(" : "sar(") + left.numpy + ", " + count + ")", false};
        }
        case 6:
        {
            const OracleExpr a = generate(depth - 1);
            const OracleExpr b = generate(depth - 1);
            const OracleExpr t = generate(depth - 1);
            const OracleExpr e = generate(depth - 1);
            const bool less = pick(2) != 0;
            return {"if((" + a.text + (less ? " < " : " >= ") + b.text + "), " + t.text + ", " + e.text + ")",
                    "iff(" + std::string(less ? "lt(" : "ge(") + a.numpy + ", " + b.numpy + "), " + t.numpy +
                        ", " + e.numpy + ")",
                    t.real || e.real};
        }
        case 7:
        {
            const OracleExpr operand = generate(depth - 1);
            return {"abs(" + operand.text + ")", "absv(" + operand.numpy + ")", operand.real};
        }
        case 8:
        {
            OracleExpr operand = generate(depth - 1);
            if (!operand.real)
                return {"-(" + operand.text + ")", "neg(" + operand.numpy + ")", false};
            return {"floor(" + operand.text + ")", "floorv(" + operand.numpy + ")", true};
        }
        default:
        {
            const OracleChannel& table = kOracleChannels[3 + pick(2)];
            return {std::string("'") + table.name + "'", table.name, true};
        }
        }
    }

private:
    std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(m_random() % n); }

    OracleExpr binary(const char* op, const char* function, int depth)
    {
        const OracleExpr left = generate(depth - 1);
        const OracleExpr right = generate(depth - 1);
        return {"(" + left.text + " " + op + " " + right.text + ")",
                std::string(function) + "(" + left.numpy + ", " + right.numpy + ")", left.real || right.real};
    }
    OracleExpr intOperand(int depth)
    {
        for (;;)
            if (OracleExpr e = generate(depth); !e.real)
                return e;
    }
    static OracleExpr intLiteral(std::uint32_t value)
    {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%X", value);
        return {hex, "np.int64(" + std::to_string(value) + ")", false};
    }
    OracleExpr realLiteral()
    {
        static const char* const values[] = {"0.5", "2.5", "0.1", "3.0", "1.75"};
        const char* value = values[pick(5)];
        return {value, std::string("np.float64(") + value + ")", true};
    }
    OracleExpr leaf()
    {
        switch (pick(4))
        {
        case 0:
            return intLiteral(pick(300));
        case 1:
            return realLiteral();
        default:
        {
            const OracleChannel& channel = kOracleChannels[pick(3)];
            return {std::string("'") + channel.name + "'", channel.name, channel.real};
        }
        }
    }

    std::mt19937 m_random;
};

inline std::string hexOf(const kps::CodeBytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += {digits[byte >> 4], digits[byte & 15]};
    return text;
}

inline std::string jsonText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

// A message of eight bytes with the oracle's channels, two of them scaled by function tables,
// and one maths channel per generated text, compiled for the logger.
class OracleSetup
{
public:
    explicit OracleSetup(int count) : m_logger(m_setup.createLoggerItem())
    {
        const Node message =
            m_logger.add(kps::TID_SOURCE).add(245, "S").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 8);
        struct Table
        {
            std::vector<double> keys, values;
            bool interpolate;
        };
        const Table tables[] = {{{0, 5, 10, 15}, {0, 2.5, 0.1, 7}, true},
                                {{0, 4, 8, 12}, {1, 2, 3, 4}, false}};
        m_channels.precision(17);
        for (const OracleChannel& c : kOracleChannels)
        {
            const Node field =
                message.add(246, c.name).u16(8054, c.start).u8(6074, c.bits).u8(6075, c.isSigned ? 0 : 1);
            field.real(1011, c.gain).real(1012, c.offset);
            m_channels << (&c == kOracleChannels ? "" : ", ") << jsonText(c.name)
                       << ": {\"store\": 0, \"start\": " << c.start << ", \"bits\": " << int(c.bits)
                       << ", \"signed\": " << (c.isSigned ? "true" : "false") << ", \"scaling\": [" << c.gain
                       << ", " << c.offset << ", 0, 1]";
            if (const std::ptrdiff_t t = &c - kOracleChannels - 3; t >= 0)
                addTable(field, c.name, tables[t].keys, tables[t].values, tables[t].interpolate);
            m_channels << "}";
        }
        OracleTexts texts(20261229);
        for (int i = 0; i < count; ++i)
        {
            m_cases.push_back(texts.generate(1 + i % 5));
            m_logger.add(269, "M" + std::to_string(i))
                .u8(kps::VID_PRESENT, 1)
                .wide(4007, std::u16string(m_cases.back().text.begin(), m_cases.back().text.end()));
        }
        m_compiler = std::make_unique<kps::MathCompiler>(Item(m_logger.item()), m_issues);
        m_compiled = m_compiler->compileAll();
    }

    bool compiled() const { return m_compiled && m_issues.errorCount() == 0; }
    std::string firstIssue() const
    {
        return m_issues.issues().empty() ? std::string() : ulvo::toUtf8(m_issues.issues().front().text);
    }
    const kps::MathCompiler& compiler() const { return *m_compiler; }
    std::size_t caseCount() const { return m_cases.size(); }
    std::uint16_t programOf(std::size_t i) const
    {
        const kps::CompileUnit* unit = m_compiler->findUnitByName("M" + std::to_string(i));
        return unit ? unit->programIndex.value_or(0) : 0;
    }

    // `extra` is inserted as further members of the top object.
    std::string json(const std::string& extra) const
    {
        std::ostringstream json;
        json << "{\"seed\": 7, \"rounds\": 40, \"blob\": \"" << hexOf(m_compiler->code())
             << "\", \"offsets\": [";
        for (const auto& unit : m_compiler->units())
            json << (unit == m_compiler->units().front() ? "" : ", ") << unit->programStart.value_or(0);
        json << "], \"datastores\": [{\"index\": 0, \"size\": 8}], \"channels\": {" << m_channels.str()
             << "}, \"cases\": [";
        for (std::size_t i = 0; i < m_cases.size(); ++i)
            json << (i ? ", " : "") << "{\"program\": " << programOf(i)
                 << ", \"text\": " << jsonText(m_cases[i].text)
                 << ", \"numpy\": " << jsonText(m_cases[i].numpy) << "}";
        json << "]" << extra << "}";
        return json.str();
    }

private:
    void addTable(const Node& field, const char* name, const std::vector<double>& keys,
                  const std::vector<double>& values, bool interpolate)
    {
        std::vector<ulvocom::FunctionTable::Entry> entries;
        for (std::size_t i = 0; i < keys.size(); ++i)
            entries.push_back(
                {ulvocom::Var::fromSigned(static_cast<std::int64_t>(keys[i]), ulvocom::Var::kI32),
                 ulvocom::Var::fromDouble(values[i])});
        ulvocom::FunctionTable content;
        content.setEntries(entries);
        content.setInterpolate(interpolate);
        const Node scaling = m_logger.add(102, std::string(name) + "Table");
        content.writeBrindle(Brindle5::Item(scaling.item()));
        Item(field.item()).setReference(65, Item(scaling.item()));
        m_channels << ", \"table\": {\"keys\": [";
        for (std::size_t i = 0; i < keys.size(); ++i)
            m_channels << (i ? ", " : "") << keys[i];
        m_channels << "], \"values\": [";
        for (std::size_t i = 0; i < values.size(); ++i)
            m_channels << (i ? ", " : "") << values[i];
        m_channels << "], \"interpolate\": " << (interpolate ? "true" : "false") << "}";
    }

    kps::SetupFile m_setup;
    Node m_logger;
    kps::IssueList m_issues;
    std::ostringstream m_channels;
    std::vector<OracleExpr> m_cases;
    std::unique_ptr<kps::MathCompiler> m_compiler;
    bool m_compiled = false;
};

// Runs the interpreter and numpy over the cases; the exit status and what the script printed.
inline std::pair<int, std::string> runMathOracle(const std::string& json)
{
    const char* fixtures = std::getenv("RYN_TEST_FIXTURES");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ryn_mathoracle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path input = folder / "cases.json";
    const std::filesystem::path output = folder / "out.txt";
    std::ofstream(input) << json;
    const std::string command = "/usr/bin/python3 " + std::string(fixtures ? fixtures : "tests/fixtures") +
                                "/kpd_vm.py " + input.string() + " > " + output.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream read(output);
    const std::string report((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return {status, report};
}

} // namespace mathoracle
} // namespace ryn::testing
