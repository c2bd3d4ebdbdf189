// Our reader against python3-canmatrix over generated files. Where the two read the same text
// differently by design, both sides are brought to one form (the deviation list):
// - canmatrix drops the placeholder node Vector__XXX as transmitter and receiver; we keep it.
// - canmatrix keeps only the 29 identifier bits and an extended flag; we keep bit 31 in the id.
// - value types 1 and 2 are both "float" to canmatrix.
// - canmatrix adds the nodes of BO_TX_BU_ lists to a frame's transmitters; we read only BO_.
#include "dbc_reader.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace
{

// Without the environment variable the path is relative, so the test then has to run from the
// folder that holds tests/fixtures.
std::string dbcFixturePath(const std::string& name)
{
    const char* folder = std::getenv("RYN_TEST_FIXTURES");
    return std::string(folder ? folder : "tests/fixtures") + "/" + name;
}

// The comma depends on what is already joined, not on the position: {"Vector__XXX", "Gateway",
// "Dash"} gives "Gateway,Dash" without a leading comma, and the placeholder alone gives an empty
// text.
std::string withoutPlaceholderNodes(const std::vector<std::string>& names)
{
    std::string joined;
    for (const auto& name : names)
        if (name != "Vector__XXX")
            joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

// Ten significant digits bring both sides to one spelling, 8031.875 as "8031.875". The longest
// result, such as "-1.234567891e-308", has 17 characters and fits the buffer.
std::string canmatrixReal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Keeps a comment of several lines on one line of the dump, since the dumps are compared line by
// line. Backslashes are doubled so that a real line break and a typed "\n" stay different.
std::string escapedDbcComment(const std::string& text)
{
    std::string result;
    for (const char c : text)
        result += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
    return result;
}

void dumpDbcSignal(const sdb::Signal& signal, std::uint32_t id, std::vector<std::string>& lines)
{
    const sdb::SignalSpec& spec = signal.spec();
    const std::string mux = spec.multiplexor()   ? "M"
                            : spec.multiplexed() ? "m" + std::to_string(spec.multiplexerValue)
                                                 : "-";
    std::ostringstream line;
    // The flags print as 0 or 1, and the byte order is negated: a little-endian signal shows 1.
    line << "S " << id << ' ' << spec.name << ' ' << spec.startBit << ' ' << spec.bitLength << ' '
         << !spec.bigEndian() << ' ' << spec.isSigned() << ' ' << canmatrixReal(spec.factor) << ' '
         << canmatrixReal(spec.offset) << ' ' << canmatrixReal(spec.minimum) << ' '
         << canmatrixReal(spec.maximum) << ' ' << spec.unit << ' ' << withoutPlaceholderNodes(spec.receivers)
         << ' ' << mux;
    lines.push_back(line.str());
    if (!spec.comment.empty())
        lines.push_back("C " + std::to_string(id) + ' ' + spec.name + ' ' + escapedDbcComment(spec.comment));
    if (!spec.valueDescriptions.empty())
    {
        // The map orders the pairs by value, so the order in the file does not matter: 1 "On" 0
        // "Off" gives "0=Off;1=On". Of a value given twice the first text stays, as emplace() does
        // not overwrite.
        std::map<std::int32_t, std::string> sorted;
        for (const auto& description : spec.valueDescriptions)
            sorted.emplace(description.value, description.text);
        std::string pairs;
        for (const auto& [value, text] : sorted)
            pairs += (pairs.empty() ? "" : ";") + std::to_string(value) + "=" + text;
        lines.push_back("V " + std::to_string(id) + ' ' + spec.name + ' ' + pairs);
    }
    // The line carries no number, so that types 1 and 2 come out the same.
    if (spec.valueType != 0)
        lines.push_back("T " + std::to_string(id) + ' ' + spec.name);
}

std::vector<std::string> dumpDbcNetwork(const sdb::Network& network)
{
    std::vector<std::string> lines;
    for (std::size_t f = 0; f < network.frameCount(); ++f)
    {
        const sdb::Frame& frame = *network.frame(f);
        // The identifier and bit 31 go into separate fields: 2147483940 is written as 292 and 1.
        const std::uint32_t id = frame.id() & 0x1FFFFFFFu;
        const std::string transmitter = frame.transmitter() == "Vector__XXX" ? "" : frame.transmitter();
        lines.push_back("F " + std::to_string(id) + ' ' + std::to_string(frame.id() >> 31) + ' ' +
                        frame.name() + ' ' + std::to_string(frame.dlc()) + ' ' + transmitter);
        if (!frame.comment().empty())
            lines.push_back("C " + std::to_string(id) + " - " + escapedDbcComment(frame.comment()));
        for (std::size_t s = 0; s < frame.signalCount(); ++s)
            dumpDbcSignal(*frame.signal(s), id, lines);
    }
    return lines;
}

// A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream stream(path);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A generated file of the seed, and what canmatrix reads from it.
struct GeneratedDbc
{
    // The path of the file, not its text.
    std::string dbc;
    std::vector<std::string> theirs;
};

// Runs the dump script and reads its output from a file beside the DBC file. Error output is
// discarded, so a failure shows the whole command for running it by hand. The failure is not
// fatal: whatever lines were written are still returned.
std::vector<std::string> canmatrixReading(const std::string& dbc)
{
    const std::string theirs = dbc + ".txt";
    const std::string dump = "/usr/bin/python3 " + dbcFixturePath("dbc_canmatrix_dump.py") + " " + dbc +
                             " >" + theirs + " 2>/dev/null";
    EXPECT_EQ(std::system(dump.c_str()), 0) << dump;
    return readLines(theirs);
}

// The seed also sets the size: seed 3 asks for 30 frames and 180 signals. Callers rely on the 10
// frames per seed when they count the lines they changed.
GeneratedDbc generatedDbc(const ulvo::testing::ScratchFolder& scratch, int seed)
{
    GeneratedDbc made;
    made.dbc = scratch / ("g" + std::to_string(seed) + ".dbc");
    const std::string make = "python3 " + dbcFixturePath("make_dbc.py") + " " + made.dbc + " --seed " +
                             std::to_string(seed) + " --frames " + std::to_string(10 * seed) + " --signals " +
                             std::to_string(60 * seed);
    EXPECT_EQ(std::system(make.c_str()), 0) << make;
    made.theirs = canmatrixReading(made.dbc);
    return made;
}

// Compares both readings as sorted lists of lines, so the order of frames and signals is not
// checked, but the number of equal lines is. The expected lines come by value because they are
// sorted here.
void expectCanmatrixReading(const std::string& dbc, std::vector<std::string> expected, int seed)
{
    const auto database = sdb::dbc::load(dbc);
    ASSERT_NE(database, nullptr);
    ASSERT_EQ(database->networkCount(), 1u);
    auto ours = dumpDbcNetwork(*database->network(0));
    std::sort(ours.begin(), ours.end());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> onlyOurs, onlyTheirs;
    // set_difference() needs both ranges sorted alike. A line we have twice and canmatrix once is
    // left over once.
    std::set_difference(ours.begin(), ours.end(), expected.begin(), expected.end(),
                        std::back_inserter(onlyOurs));
    std::set_difference(expected.begin(), expected.end(), ours.begin(), ours.end(),
                        std::back_inserter(onlyTheirs));
    // Two empty dumps would agree as well. Seed 1 asks for 10 frames and 60 signals, about 70
    // lines, so comments, value descriptions or value types must have been read too to pass 100.
    EXPECT_GT(ours.size(), 100u);
    // Ten lines a side are enough to see a pattern; one misread field could otherwise report every
    // signal.
    for (std::size_t i = 0; i < std::min<std::size_t>(onlyOurs.size(), 10); ++i)
        ADD_FAILURE() << "seed " << seed << " ours only: " << onlyOurs[i];
    for (std::size_t i = 0; i < std::min<std::size_t>(onlyTheirs.size(), 10); ++i)
        ADD_FAILURE() << "seed " << seed << " canmatrix only: " << onlyTheirs[i];
}

// A fatal assertion leaves only the function it stands in, so callers wrap this in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void requireCanmatrix()
{
    // Asks the same interpreter that canmatrixReading() runs, as another python3 on the path may
    // have other modules.
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import canmatrix' >/dev/null 2>&1"), 0)
        << "python3-canmatrix is not installed (scripts/install-deps.sh installs it)";
}

} // namespace

TEST(DbcDifferential, AgreesWithCanmatrixOnGeneratedFiles)
{
    ASSERT_NO_FATAL_FAILURE(requireCanmatrix());
    const ulvo::testing::ScratchFolder scratch;
    for (int seed = 1; seed <= 4; ++seed)
    {
        const GeneratedDbc made = generatedDbc(scratch, seed);
        expectCanmatrixReading(made.dbc, made.theirs, seed);
    }
}

// canmatrix refuses a frame line without the colon after its name; we read it as the same line
// with its colon.
TEST(DbcDifferential, FrameLinesWithoutTheirColonReadAsCanmatrixReadsThemWithIt)
{
    ASSERT_NO_FATAL_FAILURE(requireCanmatrix());
    const ulvo::testing::ScratchFolder scratch;
    for (int seed = 1; seed <= 2; ++seed)
    {
        const GeneratedDbc made = generatedDbc(scratch, seed);
        const std::string bare = scratch / ("bare" + std::to_string(seed) + ".dbc");
        std::ofstream out(bare);
        std::size_t frames = 0;
        for (std::string line : readLines(made.dbc))
        {
            // In a frame line the first ": " is the one after the name: "BO_ 1 F: 8 N" becomes
            // "BO_ 1 F 8 N".
            const std::size_t colon = line.find(": ");
            if (line.rfind("BO_ ", 0) == 0 && colon != std::string::npos)
            {
                line.replace(colon, 2, " ");
                ++frames;
            }
            out << line << '\n';
        }
        // Closed before it is read, or the last buffered lines could still be missing from the
        // file.
        out.close();
        // Shows that every frame line lost its colon; without this the test could pass on an
        // unchanged file.
        EXPECT_EQ(frames, static_cast<std::size_t>(10 * seed));
        expectCanmatrixReading(bare, made.theirs, seed);
    }
}

// Blanks and tabs before every keyword, and after each keyword of the "NS_" list: canmatrix reads
// the file as it reads it without them, and so do we.
TEST(DbcDifferential, KeywordsAfterBlanksReadAsCanmatrixReadsThem)
{
    ASSERT_NO_FATAL_FAILURE(requireCanmatrix());
    const ulvo::testing::ScratchFolder scratch;
    const char* const indents[] = {" ", "\t", "  ", " \t ", "\t\t"};
    for (int seed = 1; seed <= 3; ++seed)
    {
        const GeneratedDbc made = generatedDbc(scratch, seed);
        const std::string indented = scratch / ("indented" + std::to_string(seed) + ".dbc");
        std::ofstream out(indented);
        std::size_t count = 0, frames = 0;
        for (const std::string& line : readLines(made.dbc))
        {
            // Keywords are upper case; the further lines of a comment are its lower-case text.
            if (line.empty() || !(std::isupper(static_cast<unsigned char>(line[0])) || line[0] == ' '))
            {
                // Copied unchanged, since a blank put before such a line would become part of the
                // comment.
                out << line << '\n';
                continue;
            }
            // Four leading blanks mark an entry of the "NS_" list; a signal line has one.
            const bool listed = line.rfind("    ", 0) == 0;
            frames += line.rfind("BO_ ", 0) == 0 ? 1 : 0;
            // The counter runs through the five indents in turn, so neighbouring lines differ in
            // theirs.
            out << indents[count++ % std::size(indents)] << line << (listed ? " \t" : "") << '\n';
        }
        out.close();
        EXPECT_EQ(frames, static_cast<std::size_t>(10 * seed));
        const std::vector<std::string> theirs = canmatrixReading(indented);
        // Compared unsorted, so here the order of the lines has to agree too.
        EXPECT_EQ(theirs, made.theirs) << "canmatrix reads the blanks as nothing";
        expectCanmatrixReading(indented, theirs, seed);
    }
}
