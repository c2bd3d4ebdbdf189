/*
 * Feeds extension sources, as text or from disk, to the reader and checks the records, diagnostics
 * and include handling that result. Successive loads into one object add to the same records,
 * which is how merging is tested, and most other cases start from a fresh object. Failures are
 * mainly judged by the return value and the text of the collected diagnostics. Hostile input such
 * as self-including files, pipes and endless devices must end with an error and not hang.
 */
#include "ulvocom_zorazaextension.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{

using Ext = ulvocom::ZorAzaExtension;

// Gives one line per diagnostic, its code before its text, so "1 Expected object" in an
// expectation means code 1.
std::string messages(const Ext& extension)
{
    std::string all;
    for (const auto& diagnostic : extension.reporter().diagnostics())
        all += std::to_string(diagnostic.code) + " " + diagnostic.message + "\n";
    return all;
}

struct Folder
{
    Folder()
    {
        // mkdtemp() replaces the X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "ryn-edx-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned.
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
    std::filesystem::path path;
};

TEST(ExtensionReader, LaterSourcesMergeIntoRecordsWithTheSameId)
{
    Ext e;
    EXPECT_TRUE(e.loadSource(R"({"connectors": [{"part": "A", "id": "J1", "sections": {"id": "S1", "pins": [
        {"id": "1", "a2d": 0}, {"id": "2", "pwm": 0}, {"id": "3", "pwm": 1, "a2d": 2}, {"id": "4", "out_pin": 4}]}}],
        "functions": [{"id": "f", "name": "one", "options": "a"}], "timers": {"id": "7", "valid": "true"}})",
                             "first.edx"));
    // This source uses unquoted keys and gives single objects where lists are possible, and both
    // must be read like the strict form.
    EXPECT_TRUE(
        e.loadSource(R"({connectors: {id: "J1", part: "B", sections: [{id: "S2"}, {id: "S1", pins: {id: "4",
        out_pin: null}}]}, functions: {id: "f", comment: "two", options: ["b"]}, timers: {id: 7.9, name: "t"}})",
                     "second.edx"));
    ASSERT_EQ(e.connectors().size(), 1u);
    const Ext::Connector& j1 = *e.connectors()[0];
    EXPECT_EQ(j1.part, "B");
    ASSERT_EQ(j1.sections.size(), 2u);
    // S1 keeps index 0 although the second source names S2 first: known records stay in place and
    // new ones are appended.
    const auto& pins = j1.sections[0]->pins;
    ASSERT_EQ(pins.size(), 4u);
    EXPECT_EQ(pins[0]->dir, Ext::PinDirection::In);
    // A pwm of 0 alone gives no direction, while pin 3 with pwm 1 is an output even though it has
    // an a2d as well.
    EXPECT_EQ(pins[1]->dir, Ext::PinDirection::Unknown);
    EXPECT_EQ(pins[2]->dir, Ext::PinDirection::Out);
    // An explicit null clears the value 4 from the first source, unlike a key left out, which
    // changes nothing.
    EXPECT_FALSE(pins[3]->outPin.has_value());
    EXPECT_EQ(pins[0]->section.lock(), j1.sections[0]);
    ASSERT_EQ(e.functions().size(), 1u);
    EXPECT_EQ(e.functions()[0]->name, "one");
    EXPECT_EQ(e.functions()[0]->comment, "two");
    // Lists grow on a merge, while a single value such as part is replaced.
    EXPECT_EQ(e.functions()[0]->options, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(e.timers().size(), 1u);
    // The text "7" and the number 7.9 both become id 7, so the two timers are one record.
    EXPECT_EQ(e.timers()[0]->id, 7);
    // The value was the text "true" and not a JSON boolean, and it does not count as true.
    EXPECT_FALSE(e.timers()[0]->valid);
    EXPECT_EQ(e.timers()[0]->name, "t");
}

TEST(ExtensionReader, ValuesAndPullupsFollowTheFormat)
{
    Ext e;
    EXPECT_TRUE(e.loadSource(
        R"({"connectors": {"id": "J", "size": [2, 3], "pos": {"x": 1, "y": 2}, "sections": {"id": "S",
        "size": {"w": 2, "h": 3}, "pins": [{"id": "1", "a2d": 1, "pullup": 4700}, {"id": "2", "a2d": 2},
        {"id": "3", "a2d": 3, "pullup": "option('x') * 10", "wire": {"colour": ["#102030", "#80102030", "red"]}}]}},
        "a2ds": [{"id": 1, "pullup": 0}, {"id": 2, "pullup": 1000}, {"id": 3}], "includes": []})",
        "values.edx"))
        << messages(e);
    const Ext::Connector& j = *e.connectors()[0];
    EXPECT_EQ(j.size, (Ext::Size{2, 3}));
    EXPECT_EQ(j.sections[0]->size, (Ext::Size{2, 3}));
    EXPECT_EQ(j.pos, (Ext::Point{1, 2}));
    // Pullups pass both ways between a pin and its a2d record. The pin's 4700 replaces the 0 of
    // record 1, and record 2 hands its 1000 to the pin, which has none.
    EXPECT_EQ(e.findA2d(1)->pullup, 4700);
    EXPECT_EQ(e.findPinByA2d(2)->pullup, 1000);
    EXPECT_EQ(e.findA2d(3)->pullupScript, "option('x') * 10");
    // Red and blue change places, so #102030 becomes 0xFF302010 with full alpha, and eight digits
    // keep their own alpha of 0x80. A colour name ends up as opaque black.
    EXPECT_EQ(e.findPinByA2d(3)->wire.colours,
              (std::vector<Ext::Colour>{0xFF302010u, 0x80302010u, 0xFF000000u}));
    EXPECT_EQ(e.findPinByA2d(3)->resourceText(), L"A2D A03");
    EXPECT_EQ(e.findPinByA2d(9), nullptr);
}

TEST(ExtensionReader, ErrorsStopTheSource)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"timers": [{"name": "x"}, {"id": 2}]})", "3005 \"id\" key not found in object"},
        {R"({"connectors": {"id": "J", "size": 5}, "timers": {"id": 1}})", "Expected ObjectOrArray"},
        {R"([1, 2])", "1 Expected object at root of file"},
        {R"({"includes": "other.edx"})", "1 EDX include: parent file is not on disk"},
        {R"({"includes": "/etc/hostname"})", "1 EDX include: parent file is not on disk"},
    };
    for (const auto& [text, message] : cases)
    {
        Ext e;
        EXPECT_FALSE(e.loadSource(text, "bare.edx")) << text;
        EXPECT_NE(messages(e).find(message), std::string::npos) << text << "\n" << messages(e);
        // Reading stops at the error, so the valid timers after the bad entry in the first two
        // cases must not appear.
        EXPECT_TRUE(e.timers().empty()) << text;
    }
    Ext e;
    // An unknown pin direction leaves loadSource() as an exception instead of a false result with
    // a diagnostic.
    EXPECT_THROW(
        e.loadSource(
            R"({"connectors": {"id": "J", "sections": {"id": "S", "pins": {"id": "1", "dir": "X"}}}})",
            "dir.edx"),
        ulvo::Exception);
}

TEST(ExtensionReader, IncludesReadFromDiskAndEnd)
{
    Folder folder;
    folder.write("part.edx", R"({"timers": {"id": 1, "name": "from part"}})");
    const std::string main = folder.write("main.edx", R"({"includes": ["part.edx", "missing.edx", "part.edx"],
        "timers": {"id": 2}})");
    Ext e;
    // The missing file makes the result false, yet the other includes and the main file's own
    // timers are still read. part.edx is listed twice, but its timer merges by id.
    EXPECT_FALSE(e.loadFile(main));
    EXPECT_EQ(e.timers().size(), 2u);
    EXPECT_EQ(e.includedPaths().size(), 3u);
    EXPECT_NE(messages(e).find("Failed to open file " + (folder.path / "missing.edx").string()),
              std::string::npos);

    // Two self-includes would double the work at each level, so a depth limit alone could not end
    // this in useful time. A limit on includes has to stop it.
    const std::string self =
        folder.write("self.edx", R"({"includes": ["self.edx", "self.edx"], "timers": {"id": 3}})");
    Ext looping;
    EXPECT_FALSE(looping.loadFile(self));
    EXPECT_NE(messages(looping).find("EDX include limit reached"), std::string::npos);
    EXPECT_EQ(looping.timers().size(), 1u);

    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
    // reader must refuse it.
    const std::string fifo = (folder.path / "fifo.edx").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Ext blocked;
    EXPECT_FALSE(blocked.loadFile(folder.write("fifo_parent.edx", R"({"includes": "fifo.edx"})")));
    EXPECT_NE(messages(blocked).find("Failed to open file " + fifo), std::string::npos);
    EXPECT_FALSE(Ext().loadFile("/dev/zero"));
}

TEST(ExtensionReader, DeepSelfIncludeStopsAtTheRecursionLimit)
{
    Folder folder;
    const std::string self = folder.write("self.edx", R"({"includes": "self.edx"})");
    Ext e;
    EXPECT_FALSE(e.loadFile(self));
    // One diagnostic is expected for the whole chain, not one for each level on the way back.
    EXPECT_EQ(e.reporter().diagnostics().size(), 1u);
    EXPECT_EQ(messages(e), "1 EDX include recursion limit reached (255)\n");
    // The same path is recorded again for repeated includes, as these 256 entries all come from
    // one file.
    EXPECT_EQ(e.includedPaths().size(), 256u);
}

TEST(ExtensionReader, LongListsReadInLinearTime)
{
    std::string text = "{\"connectors\": {\"id\": \"J\", \"sections\": {\"id\": \"S\", \"pins\": [";
    // Ids repeat after 30000, so the last 10000 entries merge into the pins with ids 0 to 9999.
    for (int i = 0; i < 40000; ++i)
        text += (i ? ",\n" : "") + std::string("{\"a2d\": ") + std::to_string(i) + ", \"id\": \"" +
                std::to_string(i % 30000) + "\"}";
    text += "]}}}";
    Ext e;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(e.loadSource(text, "long.edx"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(e.connectors()[0]->sections[0]->pins.size(), 30000u);
    // This entry has id 39999 % 30000 = 9999. That pin first had a2d 9999, so the lookup must
    // follow the merged value.
    EXPECT_EQ(*e.findPinByA2d(39999)->a2d, 39999);
}

TEST(ExtensionReader, TemplatesGenerateListedFunctions)
{
    Ext e;
    EXPECT_TRUE(e.loadSource(R"({"functions": {"id": "root", "functions": ["inj3_trim", "inj_trim"]},
        "function_templates": {"id": "inj$N_trim", "name": "Injector $1", "maps": "Inj $1 Trim", "inputs": "x",
        "enable_if": {"option": "Inj $1 On", "exclude": {"maps": "Base"}}}})",
                             "templates.edx"))
        << messages(e);
    // The digits in inj3_trim match $N and become $1. inj_trim has no digits, so no function is
    // made for it, and only root and one made function remain.
    ASSERT_EQ(e.allFunctions().size(), 2u);
    const Ext::Function& made = *e.allFunctions()[1];
    EXPECT_EQ(made.id, "inj3_trim");
    EXPECT_EQ(made.name, "Injector 3");
    EXPECT_EQ(made.maps, std::vector<std::string>{"Inj 3 Trim"});
    EXPECT_EQ(made.enableIf.option, "Inj 3 On");
    // Exclusions are kept in lists by kind, and the one for maps is at index 2.
    EXPECT_EQ(made.enableIf.exclude[2], std::vector<std::string>{"Base"});
    // The template's inputs are not carried over to the function it makes.
    EXPECT_TRUE(made.inputs.empty());
}

} // namespace
