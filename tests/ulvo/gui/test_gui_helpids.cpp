/*
 * Checks how help items are read from XML into a HelpMap, how a later file is merged over earlier
 * items, and how the texts reach windows and actions. Loading tests use a map of their own, so
 * they do not affect each other. Lookup by id alone works on a store shared by the whole program,
 * and so does the translation callback, which the test has to put back. Parse errors leave
 * loadHelpXml as exceptions, while loadProgramHelp logs a broken installed file and carries on.
 */
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_stringarg.h"

#include "memory_log.h"
#include "scratch_folder.h"
#include "shown_frame_fixture.h"

#include <wx/button.h>

namespace
{

// The first item sets every field the tests read, with markup in its help. The second leaves out
// status, help and context, which shows the defaults, and has markup in title and tip.
const std::string builtInHelp = R"(<?xml version="1.0" encoding="UTF-8"?>
<resources>
  <item id="logview/toolbar/zoom">
    <title>Zoom</title><tip>Zoom in</tip><status>Zooms the view in</status>
    <help><p>Use the <b>wheel</b>.</p></help><context>42</context>
  </item>
  <item id="logview/toolbar/pan"><title>Pan<br/>mode</title><tip>Pan <i>the</i> view</tip></item>
</resources>)";

void loadBuiltIn(ulvo::HelpMap& map)
{
    ulvo::loadHelpXml(map, builtInHelp);
}

TEST(HelpIds, BuiltInItemsAreRead)
{
    ulvo::HelpMap map;
    loadBuiltIn(map);
    const ulvo::HelpIdData& zoom = map.at("logview/toolbar/zoom");
    EXPECT_EQ(zoom.title, "Zoom");
    EXPECT_EQ(zoom.status, "Zooms the view in");
    // Start and end are compared separately, so the white space between "the" and the bold tag is
    // not pinned down.
    EXPECT_TRUE(zoom.help.StartsWith("<p>Use the")) << zoom.help;
    EXPECT_TRUE(zoom.help.EndsWith("<b>wheel</b>.</p>")) << zoom.help;
    EXPECT_EQ(zoom.context, 42);
    const ulvo::HelpIdData& pan = map.at("logview/toolbar/pan");
    // Title and tip become plain text: the br element turns into a line break, and the i element
    // goes while its text stays. Only the help field keeps its tags.
    EXPECT_EQ(pan.title, "Pan\nmode");
    EXPECT_EQ(pan.tip, "Pan the view");
    // An item without a context element has -1.
    EXPECT_EQ(pan.context, -1);
}

// Items are merged by id: an element in the later file replaces that field, and a field it does
// not mention keeps its earlier value.
TEST(HelpIds, LaterFileOverridesOnlyWhatItSets)
{
    ulvo::HelpMap map;
    loadBuiltIn(map);
    ulvo::loadHelpXml(map, R"(<resources><item id="logview/toolbar/zoom"><tip>Closer</tip>
        <context>-5</context></item><item id="new/one"><context>0</context></item></resources>)");
    const ulvo::HelpIdData& zoom = map.at("logview/toolbar/zoom");
    EXPECT_EQ(zoom.tip, "Closer");
    EXPECT_EQ(zoom.title, "Zoom");
    EXPECT_EQ(zoom.status, "Zooms the view in");
    EXPECT_FALSE(zoom.help.empty());
    // The -5 in the later file is not taken over, so 42 stays. Zero is accepted, as the new item
    // shows.
    EXPECT_EQ(zoom.context, 42);
    EXPECT_EQ(map.at("new/one").context, 0);
}

// Gives its result through the last parameter. Upper case makes it visible whether a text went
// through translation.
void upperCaseTranslation(void*, const ulvo::String& text, ulvo::String& translated)
{
    translated = text.Upper();
}

TEST(HelpIds, TextsAreTranslatedUnlessTheFileSaysNo)
{
    ulvo::setTranslationCallback(nullptr, upperCaseTranslation);
    ulvo::HelpMap map;
    ulvo::loadHelpXml(map, R"(<resources><item id="a"><title>Open</title></item></resources>)");
    ulvo::loadHelpXml(map,
                      R"(<resources translate="false"><item id="b"><title>Open</title></item></resources>)");
    // The callback is global, so it is removed before the checks and cannot leak into other tests.
    // The texts were translated during loading, so the map still holds "OPEN".
    ulvo::setTranslationCallback(nullptr, nullptr);
    EXPECT_EQ(map.at("a").title, "OPEN");
    EXPECT_EQ(map.at("b").title, "Open");
}

// Loading is all or nothing. In the first case a valid item "x" comes before the faulty one, and
// still "x" must not reach the map, nor may the two built-in items be lost.
TEST(HelpIds, BrokenFilesThrowAndChangeNothing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<resources><item id=\"x\"><title>T</title></item><item><tip>no id</tip></item></resources>",
         "Help system parse error: <item> is missing id attibute"},
        {"<other><item id=\"x\"/></other>", "Failed to parse help xml: resources section not found"},
        {"<resources><item id=\"x\"></resources>", "Failed to parse help xml line"},
    };
    for (const auto& [text, message] : cases)
    {
        ulvo::HelpMap map;
        loadBuiltIn(map);
        try
        {
            ulvo::loadHelpXml(map, text);
            ADD_FAILURE() << text;
        }
        catch (const ulvo::Exception& error)
        {
            // Only the start is compared, because the parser's message for malformed XML continues
            // after the word "line".
            EXPECT_TRUE(error.message().StartsWith(message)) << error.message();
        }
        EXPECT_EQ(map.size(), 2u);
        EXPECT_FALSE(map.contains("x"));
    }
}

// The installed file is looked for in the folder of the program's path: for a program in bin that
// is bin/help.xml. The blocks share one scratch folder, so each write replaces the file of the
// block before.
TEST(HelpIds, InstalledFileBesideTheProgramOnly)
{
    const ulvo::testing::ScratchFolder folder;
    const ulvo::String program = folder.write("bin/ryndesk");
    const ulvo::String builtIn = builtInHelp;
    {
        ulvo::HelpMap map;
        folder.write("bin/help.xml", "<resources><item id=\"extra\"><tip>Extra</tip></item></resources>");
        ulvo::loadProgramHelp(map, builtInHelp, program);
        EXPECT_EQ(map.at("extra").tip, "Extra");
        EXPECT_EQ(map.at("logview/toolbar/zoom").tip, "Zoom in");
    }
    {
        ulvo::testing::InstalledMemoryLog log;
        ulvo::HelpMap map;
        // The tip element is not closed. The file must be dropped as a whole with a log entry,
        // leaving just the two built-in items.
        folder.write("bin/help.xml", "<resources><item id=\"extra\"><tip>Extra</item></resources>");
        ulvo::loadProgramHelp(map, builtInHelp, program);
        EXPECT_EQ(map.size(), 2u);
        EXPECT_EQ(map.at("logview/toolbar/zoom").tip, "Zoom in");
        bool logged = false;
        for (const std::string& text : log.captured().texts())
            logged = logged || text.find("Ignoring help file") != std::string::npos;
        EXPECT_TRUE(logged);
    }
    {
        ulvo::HelpMap map;
        // Without a program path there is no folder to search, so just the built-in items are
        // loaded.
        ulvo::loadProgramHelp(map, builtInHelp, ulvo::String());
        EXPECT_EQ(map.size(), 2u);
    }
}

TEST(HelpIds, LookupAndDeclaration)
{
    try
    {
        ulvo::findHelpId("help/test/missing");
        ADD_FAILURE();
    }
    catch (const ulvo::HelpIdNotFoundException& error)
    {
        EXPECT_EQ(error.message(), "Help ID not found: help/test/missing");
    }
    // Unlike findHelpId, which throws for an unknown id, this creates the entry and fills in its
    // id. The address check shows that a later lookup returns the same object and not a copy.
    ulvo::HelpIdData& declared = ulvo::helpIdData("help/test/declared");
    EXPECT_EQ(declared.id, "help/test/declared");
    EXPECT_EQ(&ulvo::findHelpId("help/test/declared"), &declared);
}

class HelpIdWindowTest : public ShownFrameFixture
{
};

// The label is replaced only when the help data has a title, so the first assignment leaves
// "Original" alone and the second changes it.
TEST_F(HelpIdWindowTest, AssignSetsTipLabelAndAnswersTheQuery)
{
    auto* button = new wxButton(frame, wxID_ANY, "Original");
    ulvo::HelpIdData data;
    data.id = "dialog/form/ok";
    data.tip = "Accepts";
    ulvo::AssignHelpId(data, button);
    EXPECT_EQ(button->GetLabel(), "Original");
    EXPECT_EQ(button->GetToolTipText(), "Accepts");
    data.title = "&Apply";
    ulvo::AssignHelpId(data, button);
    EXPECT_EQ(button->GetLabel(), "&Apply");

    // The window answers this event with the id it was given last, so code that holds only the
    // window can find its help.
    ulvo::GetHelpIdEvent query;
    button->ProcessWindowEvent(query);
    EXPECT_EQ(query.helpId, "dialog/form/ok");
    // A null window is accepted and does nothing visible, while an id that was never declared
    // throws.
    ulvo::AssignHelpId(data, nullptr);
    EXPECT_THROW(ulvo::AssignHelpId("dialog/form/none", button), ulvo::HelpIdNotFoundException);
}

// The tip becomes the menu help, the status text becomes the description, and the id serves as
// both name and help id.
TEST_F(HelpIdWindowTest, ActionsTakeTheirHelpTexts)
{
    ulvo::HelpIdData data;
    data.id = "main/file/open";
    data.tip = "Open a log";
    data.status = "Opens a log file";
    ulvo::gui::wx::Action action;
    ulvo::applyHelpToAction(data, action);
    EXPECT_EQ(action.menuHelp(), "Open a log");
    EXPECT_EQ(action.description(), "Opens a log file");
    EXPECT_EQ(action.name(), "main/file/open");
    EXPECT_EQ(action.helpId(), "main/file/open");
}

} // namespace
