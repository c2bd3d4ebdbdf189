// Whole files from tests/fixtures/make_a2l.py: every keyword in random member order, comments,
// hex numbers, repeated single members, an include and IF_DATA read both ways. The model, walked
// only through member(index), must hold what the writer recorded; unchanged it writes back byte
// for byte, and changed values survive a write and a second load.
#include "a2l_file.h"
#include "a2l_object_summary.h"

#include "../../fixtures/fixture_folder.h"
#include "ulvo_parser_diagnostic.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace
{

// Needed ahead of walkGeneratedValue because the two functions call each other: a record walks its
// parameters, and a parameter may itself be a record.
void walkGeneratedRecord(const rapidjson::Value& node, const std::string& path,
                         std::vector<std::string>& lines);

// Adds one "path = text" line for a scalar and recurses for an array, so [5, "x"] at path "/2"
// gives "/2[0] = 5" and "/2[1] = x". An empty array adds no line. What is neither string, number
// nor array is taken as a nested record and must have the "kw" and "params" that
// walkGeneratedRecord reads.
void walkGeneratedValue(const rapidjson::Value& value, const std::string& path,
                        std::vector<std::string>& lines)
{
    // The order of the number checks matters: a non-negative integer satisfies both IsUint64 and
    // IsInt64, so the unsigned test comes first and covers values up to 18446744073709551615,
    // leaving the negative ones to IsInt64. IsDouble holds only for numbers stored as real, so 5
    // prints as an integer.
    if (value.IsString())
        lines.push_back(path + " = " + value.GetString());
    else if (value.IsUint64())
        lines.push_back(path + " = " + std::to_string(value.GetUint64()));
    else if (value.IsInt64())
        lines.push_back(path + " = " + std::to_string(value.GetInt64()));
    else if (value.IsDouble())
        lines.push_back(path + " = " + ulvo::testing::a2lShortestNumber(value.GetDouble()));
    else if (value.IsArray())
        for (rapidjson::SizeType e = 0; e < value.Size(); ++e)
            walkGeneratedValue(value[e], path + "[" + std::to_string(e) + "]", lines);
    else
        walkGeneratedRecord(value, path, lines);
}

// The record's node in the lines of ulvo::testing::a2lWalk.
void walkGeneratedRecord(const rapidjson::Value& node, const std::string& path,
                         std::vector<std::string>& lines)
{
    // The " : " separator marks a keyword line; keywordsNotWalked cuts the keyword out behind it.
    lines.push_back(path + " : " + node["kw"].GetString());
    const rapidjson::Value& params = node["params"];
    for (rapidjson::SizeType i = 0; i < params.Size(); ++i)
        walkGeneratedValue(params[i], path + "/" + std::to_string(i), lines);
    // "members" may be absent, while "kw" and "params" are read without a check and have to be in
    // every record.
    if (!node.HasMember("members"))
        return;
    std::vector<std::pair<int, const rapidjson::Value*>> members;
    // The keys are member indexes in decimal text. They are turned into numbers so that the sort
    // puts 10 after 2; sorted as text, "10" would come before "2" and the lines would no longer
    // follow the index order of the model's walk.
    for (const auto& member : node["members"].GetObject())
        members.emplace_back(std::stoi(member.name.GetString()), &member.value);
    std::sort(members.begin(), members.end());
    // Each index leads to an array of records, also where a single one is held, so the path always
    // carries an element number, such as "/m3[0]".
    for (const auto& [k, held] : members)
        for (rapidjson::SizeType e = 0; e < held->Size(); ++e)
            walkGeneratedRecord((*held)[e], path + "/m" + std::to_string(k) + "[" + std::to_string(e) + "]",
                                lines);
}

// The first line where the two walks part, with the lines around it.
void expectSameWalk(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    // The form with four iterators stops at the end of the shorter walk, so a walk that merely
    // lacks its last lines also counts as different. The walks are equal only if both ends are
    // reached together.
    const auto parting = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (parting.first == actual.end() && parting.second == expected.end())
        return;
    const std::size_t at = static_cast<std::size_t>(parting.first - actual.begin());
    std::ostringstream context;
    // Prints up to three lines before the parting and two after it. The test for at < 3 keeps the
    // unsigned subtraction from wrapping, and a walk that has run out shows "(end)".
    for (std::size_t i = at < 3 ? 0 : at - 3; i < at + 3; ++i)
        context << (i == at ? "> " : "  ") << (i < actual.size() ? actual[i] : "(end)") << "   |   "
                << (i < expected.size() ? expected[i] : "(end)") << "\n";
    ADD_FAILURE() << "walks part at line " << at << " of " << actual.size() << " / " << expected.size()
                  << " (model | record):\n"
                  << context.str();
}

// Reads in binary mode so that line ends arrive unconverted, which the byte for byte comparison
// needs. A file that can't be opened gives an empty string.
std::string readGeneratedText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Result of one load: the code that load itself returned and the codes of the diagnostics, in the
// order the reporter lists them.
struct GeneratedLoad
{
    std::int32_t code = 0;
    std::vector<std::int32_t> reports;
};

// Reporter and IF_DATA mode are set before the load they have to affect. All diagnostics in the
// reporter are copied, so each load needs a new reporter or it would repeat the codes of an
// earlier one.
GeneratedLoad loadGenerated(A2L::File& file, ulvo::parsers::ListReporter& reporter, const std::string& path,
                            bool interpret)
{
    file.setReporter(&reporter);
    file.document.setInterpretAml(interpret);
    GeneratedLoad load;
    load.code = file.load(path);
    for (const auto& diagnostic : reporter.diagnostics())
        load.reports.push_back(diagnostic.code);
    return load;
}

// The text comes from the document, not from write itself, so the model must be written through
// the context before render is called.
std::string writeGenerated(A2L::File& file)
{
    A2L::Context context = A2L::Context::forWriting(file.document);
    file.write(context);
    return file.document.render();
}

// Changes about one in four numbers, strings and identifiers read from the root file (an included
// file is not written back). Enumerators keep their tokens by design, nested generic block names
// stand at both ends of their block and A2ML declarations give the IF_DATA its meaning, so none
// of them is changed.
class GeneratedChanger
{
public:
    // Keeps a reference to the root source, which must outlive the changer. The seed makes the
    // choice of values repeatable.
    GeneratedChanger(const A2L::Source& root, unsigned seed) : m_root(root), m_random(seed) {}

    // Visits the mandatory members from index 0 and then the optional ones from kOptionalMember,
    // each run ending at the first null. The low 16 bits of type hold the keyword code, hence the
    // mask.
    void change(A2L::Object& object)
    {
        if ((object.type & 0xFFFF) == A2L::Code::A2ML)
            return;
        for (std::uint32_t i = 0; A2L::Object* value = object.member(i); ++i)
            if (i > 0 || (object.type & 0xFFFF) != A2L::Code::DynamicBlock)
                changeValue(*value);
        // An optional member is a holder whose own members are the objects present, so an absent
        // one just gives an empty inner loop.
        for (std::uint32_t k = 0; A2L::Object* holder = object.member(A2L::kOptionalMember + k); ++k)
            for (std::uint32_t e = 0; A2L::Object* held = holder->member(e); ++e)
                change(*held);
    }

    int changed() const { return m_changed; }

private:
    // Sorts a value into one of three cases: a holder passes on each element, a structure goes
    // back to change for its members, and a terminal may be altered.
    void changeValue(A2L::Object& value)
    {
        if (ulvo::testing::a2lIsHolder(value))
        {
            for (std::uint32_t e = 0; A2L::Object* element = value.member(e); ++e)
                changeValue(*element);
            return;
        }
        if (!dynamic_cast<A2L::Terminal*>(&value))
        {
            change(value);
            return;
        }
        // The random draw stands last, so values without a token or from an included file use up
        // no number of the sequence.
        if (!value.firstToken || !inRoot(*value.firstToken) || m_random() % 4 != 0)
            return;
        // Adds 1 if a cast in changeTerminal matched and 0 otherwise, so values left alone are not
        // counted.
        m_changed += changeTerminal(value);
    }

    // Compares the address of the token's raw text with the half-open range of the root's buffer.
    bool inRoot(const A2L::Token& token) const
    {
        return token.rawFirst() >= m_root.begin() && token.rawFirst() < m_root.end();
    }

    // Flipping the lowest bit always changes the value and can't leave the range of the type: 255
    // becomes 254, 0 becomes 1 and -128 becomes -127. The returned pointer converts to true if the
    // type matched.
    template<class T>
    static bool flipInteger(A2L::Object& value)
    {
        auto* number = dynamic_cast<A2L::Integer<T>*>(&value);
        if (number)
            number->value ^= 1;
        return number;
    }

    bool changeTerminal(A2L::Object& value)
    {
        // Two digits at most: after 123 changes the next string is "chg23" and the next identifier
        // "chg_23".
        const std::string mark = std::to_string(m_changed % 100);
        // A decimal real 2 becomes 6.25, while one read in hex goes up by 1 and so keeps a whole
        // value whole.
        if (auto* real = dynamic_cast<A2L::Float<double>*>(&value))
            // A real read in hex is written as an integer.
            real->value = real->format == static_cast<std::int32_t>(A2L::Symbol::hex)
                              ? real->value + 1
                              : real->value * 3 + 0.25;
        else if (auto* single = dynamic_cast<A2L::Float<float>*>(&value))
            single->value = single->value * 3 + 0.25f;
        else if (auto* text = dynamic_cast<A2L::String*>(&value))
            text->setText("chg" + mark);
        else if (auto* name = dynamic_cast<A2L::Identifier*>(&value))
            name->setText("chg_" + mark);
        else
            return flipInteger<signed char>(value) || flipInteger<unsigned char>(value) ||
                   flipInteger<short>(value) || flipInteger<unsigned short>(value) ||
                   flipInteger<int>(value) || flipInteger<unsigned int>(value) ||
                   flipInteger<std::int64_t>(value) || flipInteger<std::uint64_t>(value);
        return true;
    }

    const A2L::Source& m_root;
    std::mt19937 m_random;
    int m_changed = 0;
};

// The keywords of the table that label no line of the walk.
std::vector<std::string> keywordsNotWalked(const std::vector<std::string>& lines)
{
    std::set<std::string> labels;
    for (const std::string& line : lines)
        if (const auto at = line.find(" : "); at != std::string::npos)
            labels.insert(line.substr(at + 3));
    std::vector<std::string> missing;
    // Both ranges are half-open and start one past their marker, so the marker codes themselves,
    // DynamicBlock among them, are not demanded.
    for (const auto& [first, end] : {std::pair<std::uint32_t, std::uint32_t>{
                                         A2L::Code::SimpleKeywordsBefore + 1, A2L::Code::SimpleKeywordsEnd},
                                     {A2L::Code::DynamicBlock + 1, A2L::Code::BlockKeywordsEnd}})
        for (std::uint32_t code = first; code < end; ++code)
            if (!labels.count(std::string(A2L::keywordText(code))))
                missing.emplace_back(A2L::keywordText(code));
    return missing;
}

std::vector<std::int32_t> recordedCodes(const rapidjson::Value& codes)
{
    std::vector<std::int32_t> result;
    for (const auto& code : codes.GetArray())
        result.push_back(code.GetInt());
    return result;
}

} // namespace

TEST(A2lGeneratedFile, LoadsWritesBackAndRereadsWhatTheWriterRecorded)
{
    for (const unsigned seed : {1u, 2u, 17u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ulvo::testing::FixtureFolder folder;
        ASSERT_TRUE(folder.generate("walk", {std::to_string(seed)}, "make_a2l.py"));
        rapidjson::Document record;
        // Full precision is needed because reals are compared as shortest text; the default
        // parsing of rapidjson may be off in the last digits.
        record.Parse<rapidjson::kParseFullPrecisionFlag>(readGeneratedText(folder.path("ecu.json")).c_str());
        ASSERT_FALSE(record.HasParseError());
        const std::string original = readGeneratedText(folder.path("ecu.a2l"));
        for (const bool interpret : {false, true})
        {
            SCOPED_TRACE(interpret ? "interpreted" : "generic");
            const rapidjson::Value& view = record[interpret ? "interpreted" : "generic"];
            const std::vector<std::int32_t> codes = recordedCodes(view["codes"]);

            // Declared before the file that is given its address, so it is destroyed after it.
            ulvo::parsers::ListReporter reporter;
            A2L::File file;
            const GeneratedLoad load = loadGenerated(file, reporter, folder.path("ecu.a2l"), interpret);
            EXPECT_EQ(load.reports, codes);
            // Of the recorded codes only 3009, the repeated single member, is expected to show in
            // the return value; the others are reported while load returns 0.
            EXPECT_EQ(load.code, std::count(codes.begin(), codes.end(), 3009) ? 3009 : 0);
            std::vector<std::string> expected;
            walkGeneratedRecord(view["tree"], "", expected);
            const std::vector<std::string> walked = ulvo::testing::a2lWalkLines(file);
            expectSameWalk(walked, expected);
            EXPECT_EQ(keywordsNotWalked(walked), std::vector<std::string>{});
            // Must run before the changer touches the model, since it proves that an unchanged
            // file keeps its bytes.
            EXPECT_EQ(writeGenerated(file), original);

            GeneratedChanger changer(file.document.sources()[0], seed);
            changer.change(file);
            EXPECT_GT(changer.changed(), 100);
            const std::string changedPath = folder.path("changed.a2l");
            // The temporary stream closes at the end of this statement, so the text is complete on
            // disk before the second load.
            std::ofstream(changedPath, std::ios::binary) << writeGenerated(file);
            ulvo::parsers::ListReporter rereading;
            A2L::File reread;
            EXPECT_EQ(loadGenerated(reread, rereading, changedPath, interpret).reports, codes);
            // Compares with the changed model in memory, as the record only knows the values from
            // before the change.
            expectSameWalk(ulvo::testing::a2lWalkLines(reread), ulvo::testing::a2lWalkLines(file));
        }
    }
}
