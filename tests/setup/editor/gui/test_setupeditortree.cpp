/*
 * Checks which nodes the editor's tree has for each logger type, and how the pages behind those
 * nodes are made, shown and destroyed. Attaching a setup builds the tree and its pages and selects
 * a first page. The tests read the tree as lines of text through treeLines(), and use FakePage
 * objects that log their creation and end in pageEvents(). Because pages are made during
 * attachment, anything that changes which pages exist has to happen before shown().
 */
#include "setup_editor_fixture.h"

#include "vmf_ids.h"

#include "log_storagesave.h"

#include "ulvo_gui_wx_action.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ryn::testing
{
namespace
{

using Lines = std::vector<std::string>;

// A KVT setup read back from a file whose logger item says it holds imported data.
std::unique_ptr<LoggerSetupKvt> restrictedSetup(std::uint16_t type, const std::string& path)
{
    // The file is written normally first, then reopened with the storage library to set the
    // imported flag, and at last loaded as the editor's setup. The flag is therefore read from
    // disk like any other value.
    EXPECT_TRUE(kvtSetup(type)->save(ulvo::testing::pathText(path)));
    {
        // The location only points at the options and at the UTF-16 path, so both must live until
        // the save below. The inner block ends the session before the file is loaded again.
        const BL5_Options options = storageOptions(false);
        const std::u16string wide = Brindle5::toUtf16(ulvo::testing::pathText(path));
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(wide.c_str());
        location.options = &options;
        Brindle5::LegacySession document;
        EXPECT_EQ(document.open(location), BL5_OK);
        const std::uint8_t imported = 1;
        // The logger's item is found under its type number, so the type passed in must be the one
        // the file was saved with.
        EXPECT_EQ(BL5_setValue(BL5_getItem(document.root(), type, 0), vmf::kVidImported, &imported, 1),
                  BL5_OK);
        EXPECT_EQ(BL5_save(document.handle(), &location), BL5_OK);
    }
    auto read = std::make_unique<LoggerSetupKvt>();
    EXPECT_TRUE(read->load(ulvo::testing::pathText(path)));
    return read;
}

// Child nodes are indented by two spaces in the lines that treeLines() gives. These seven lines
// are the same for each logger type in the table below.
const Lines kSensors = {"Scaling (Sensors)", "  Linear Scalars", "  Bitmasks",     "  Function Tables",
                        "  Function Text",   "  Bit Strings",    "  Maths Sensors"};

Lines joined(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(SetupEditorTest, TheBinaryTreeFollowsTheLoggerType)
{
    const Lines channels = {"Channels", "  Outputs", "  Maths"};
    const Lines rk3Inputs = {"Inputs",
                             "  Serial",
                             "  CAN1",
                             "  CAN1 CCP",
                             "  CAN1 XCP",
                             "  CAN1 XCP/CCP Bridge",
                             "  CAN2",
                             "  CAN2 CCP",
                             "  CAN2 XCP",
                             "  CAN2 XCP/CCP Bridge",
                             "  Internal/Analogue"};
    // Each case holds a function, so its setup is made just before it is shown. Types 30 and 31
    // share one tree. The restricted setup keeps a bare Inputs node without children and has
    // neither Comms nor Logging Conditions.
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<LoggerSetupKvt>()> setup;
        Lines tree;
    } cases[] = {
        {"type 29", [] { return kvtSetup(29); },
         joined({{"Inputs", "  Internal"}, channels, kSensors, {"Notes"}})},
        {"type 28", [] { return kvtSetup(28); },
         joined({{"Comms", "Logging Conditions", "Inputs", "  Serial", "  CAN1", "  CAN2", "  Internal"},
                 channels,
                 kSensors,
                 {"Notes"}})},
        {"type 30", [] { return kvtSetup(30); },
         joined({{"Comms", "Logging Conditions", "RK3 Options", "CAN1 TX", "CAN2 TX"},
                 rk3Inputs,
                 channels,
                 kSensors,
                 {"Notes"}})},
        {"type 31", [] { return kvtSetup(31); },
         joined({{"Comms", "Logging Conditions", "RK3 Options", "CAN1 TX", "CAN2 TX"},
                 rk3Inputs,
                 channels,
                 kSensors,
                 {"Notes"}})},
        {"restricted type 2", [this] { return restrictedSetup(2, sandbox / "restricted.rk2"); },
         joined({{"Inputs"}, channels, kSensors, {"Notes"}})},
    };
    for (const auto& c : cases)
    {
        SetupEditor& editor = shown(c.setup());
        EXPECT_EQ(treeLines(editor), c.tree) << c.name;
        ASSERT_NE(editor.currentPage(), nullptr) << c.name;
        // The page opened first is Outputs, although other nodes stand above it. The cast relies
        // on the fixture having registered FakePage for the pages.
        EXPECT_EQ(static_cast<FakePage*>(editor.currentPage())->name, "Outputs") << c.name;
        EXPECT_EQ(editor.visiblePage(), editor.currentPage()) << c.name;
    }
}

TEST_F(SetupEditorTest, ADisplayLoggerShowsItsTenPagesWithoutTheTest)
{
    SetupEditor& editor = shown(kvtSetup(23));
    EXPECT_EQ(treeLines(editor),
              (Lines{"PX10/Comms", "Screens", "Logging Conditions", "Alarms", "Limits", "Sensor Calibration",
                     "Gear Position", "Logged Channels", "Gauge Channels", "Notes"}));
    // Here the first node is also the first page. Its label in the tree and the name of its page
    // differ.
    EXPECT_EQ(static_cast<FakePage*>(editor.currentPage())->name, "PX10Comms");
    EXPECT_FALSE(editor.action("testSetup")->isEnabled());
}

TEST_F(SetupEditorTest, TheSchemaBasedTreeShowsItsSources)
{
    SetupEditor& bare = shown(kpsSetup());
    EXPECT_EQ(treeLines(bare), (Lines{"Logger", "Channels", "Notes"}));
    EXPECT_EQ(static_cast<FakePage*>(bare.currentPage())->name, "KpsLogger");
    EXPECT_EQ(bare.loggerType(), 33);
    // Sources without a schema that describes them show only the CAN node.
    SetupEditor& withCan = shown(kpsSetup({224, 161}));
    EXPECT_EQ(treeLines(withCan), (Lines{"Logger", "Channels", "CAN", "Notes"}));
}

TEST_F(SetupEditorTest, NodesShowTheirPagesCountAndKeepTheirPageWhenSelectedAgain)
{
    SetupEditor& editor = shown(kvtSetup(29));
    auto* outputs = static_cast<FakePage*>(editor.currentPage());
    // The count is read afresh each time the lines are made: 3 adds " : 3" to the label, and 0
    // leaves the label bare rather than showing a zero.
    outputs->count = 3;
    const Lines tree = treeLines(editor);
    EXPECT_NE(std::find(tree.begin(), tree.end(), "  Outputs : 3"), tree.end());
    outputs->count = 0;
    const Lines plain = treeLines(editor);
    EXPECT_NE(std::find(plain.begin(), plain.end(), "  Outputs"), plain.end());
    const int updates = outputs->updates;
    // The grid's selection is turned into an index of the tree model before the node is looked up.
    // Showing the node of the page already open must return that page without updating it again,
    // so the update counter stays still.
    SetupTreeNode* node =
        editor.treeModel().nodeOf(editor.treeGrid()->selectionForModel(&editor.treeModel()).first());
    EXPECT_EQ(editor.showNodePage(node), outputs);
    EXPECT_EQ(outputs->updates, updates);
    EXPECT_TRUE(outputs->IsShown());
}

TEST_F(SetupEditorTest, PagesAreMadeInTreeOrderAndGoWithTheirSetup)
{
    SetupEditor& editor = shown(kvtSetup(29));
    // A copy, because the event list is cleared before the second setup comes in.
    const Lines made = pageEvents();
    EXPECT_EQ(made.front(), "made Inputs");
    EXPECT_EQ(made[1], "made Channels");
    EXPECT_EQ(made.back(), "made Notes");
    pageEvents().clear();
    editor.setSetup(kvtSetup(23));
    ASSERT_GE(pageEvents().size(), made.size());
    // The old pages must go in the order they were made, and before the first new page is made.
    // Dropping the five characters of "made " turns "made Inputs" into "gone Inputs".
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(pageEvents()[i], "gone " + made[i].substr(5));
    EXPECT_EQ(pageEvents()[made.size()], "made PX10Comms");
}

TEST_F(SetupEditorTest, UnregisteredKindsGiveNodesWithoutPages)
{
    clearSetupPages();
    SetupEditor& editor = shown(kvtSetup(29));
    // The tree is complete without pages: 2 lines for inputs, 3 for channels, 7 for sensors and 1
    // for notes make 13. With no page to copy from, the copy action is disabled.
    EXPECT_EQ(treeLines(editor).size(), 13u);
    EXPECT_TRUE(editor.pages().empty());
    EXPECT_EQ(editor.currentPage(), nullptr);
    EXPECT_FALSE(editor.action("copy")->isEnabled());
}

} // namespace
} // namespace ryn::testing
