/*
 * Builds small logger setups in memory and compares the flowchart text that LoggerSetupAudit
 * renders for them with exact strings. The fixture prepares a schema, a logger and its source
 * item; helpers hang inputs, channels and log groups below them, and graph() renders the page and
 * cuts the chart out. Node ids are part of the expected text, so adding items in another order can
 * change it. The last test looks at the page around the chart and at the file written from it.
 */
#include "kps_test_tree.h"

#include "setup_audit.h"
#include "setup_item.h"
#include "setup_schemacache.h"
#include "setup_setupfile.h"

#include "test_sandbox.h"
#include "ulvo_commandhistory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace ryn::testing
{
namespace
{

constexpr std::uint16_t kTidInput = 161;

// A logger whose sources are inputs of one class; channels and log groups are plain items.
class SetupAudit : public ::testing::Test
{
protected:
    // The cache's callback always returns false; the classes the tests use are added by hand to
    // the setup's own schema item instead.
    SetupAudit()
        : m_cache(ulvo::fromUtf8((m_sandbox / "cache").c_str()), "",
                  [](const std::string&, int, std::uint64_t) { return false; })
    {
        m_setup.attachSchemaCache(m_cache);
        const Node schema = rootOf(m_setup.handle()).add(kps::TID_SCHEMA);
        schema.addClass("kps.in", kTidInput);
        // Shares its item type with kps.in and differs by this flag, so a test picks the behaviour
        // through the class name alone.
        schema.addClass("kps.seen", kTidInput).u8(kps::VID_AUDIT_VISIBLE, 1);
        schema.addClass("kps.sources", kps::TID_SOURCE).addCollection("kps.in");
        m_logger = Node(m_setup.createLoggerItem());
        m_sources = m_logger.add(kps::TID_SOURCE).text(kps::VID_CLASS_NAME, "kps.sources");
    }

    Node input(const std::string& name, const char* className = "kps.in") const
    {
        return m_sources.add(kTidInput, name).text(kps::VID_CLASS_NAME, className);
    }
    Node channel(const std::string& name) const { return m_logger.add(kps::TID_CHANNEL, name); }
    // The reference is stored on the channel and points at the input, while the arrow in the chart
    // runs the other way, from input to channel.
    static void feed(const Node& channel, std::uint16_t slot, const Node& input)
    {
        kps::Item(channel).setReference(slot, kps::Item(input));
    }
    Node group(const std::string& name) const { return m_logger.add(kps::TID_LOG_GROUP, name); }
    // A group does not refer to the logged item itself: it gets a child entry whose slot 1 holds
    // the reference.
    static void log(const Node& group, const Node& item)
    {
        kps::Item(group.add(100)).setReference(1, kps::Item(item));
    }

    // The flowchart's lines between "graph LR;" and "</pre>".
    std::string graph(bool dark = false)
    {
        LoggerSetupAudit audit;
        audit.addLogger(kps::Logger(m_logger));
        AuditPageOptions options;
        options.dark = dark;
        const std::string page = audit.html(options);
        // The marker is 10 characters long with its newline, so begin lands on the tab of the
        // first chart line. The end is the first closing pre tag after that; a name that got
        // through unescaped would cut the result short.
        const std::size_t begin = page.find("graph LR;\n") + 10;
        return page.substr(begin, page.find("</pre>") - begin);
    }

    // Declaration order matters: m_cache is built from a path inside m_sandbox, and m_setup, which
    // is given the cache, is destroyed before it.
    testsupport::Sandbox m_sandbox;
    ulvo::CommandHistory m_history;
    kps::SchemaCache m_cache;
    kps::SetupFile m_setup;
    Node m_logger;
    Node m_sources;
};

// The input feeds no channel and its class lacks the visible flag, so it gets no node and uses up
// no id.
TEST_F(SetupAudit, ALoneChannelIsOneStadium)
{
    input("Hidden");
    channel("Speed");
    EXPECT_EQ(graph(), "\tN0([\"Speed\"])\n");
}

// The channel takes N0 although its input was created first; the input follows as N1 and the group
// as N2. A node's line carries its outgoing edge, so the link to the group stands on the channel's
// line.
TEST_F(SetupAudit, ChannelsInputsAndGroupsInCreationOrder)
{
    const Node a = input("A");
    const Node speed = channel("Speed");
    feed(speed, 1, a);
    log(group("Fast"), speed);
    EXPECT_EQ(graph(), "\tN0([\"Speed\"]) --> N2\n\tN1(\"A\") --> N0\n\tN2{{\"Fast\"}}\n");
}

// A feeds One through two slots but yields one edge. Its second edge, to Two, repeats the bare id
// N1 without the label.
TEST_F(SetupAudit, EdgesRepeatTheIdAndAreNeverDoubled)
{
    const Node a = input("A");
    const Node one = channel("One");
    const Node two = channel("Two");
    feed(one, 1, a);
    feed(one, 2, a);
    feed(two, kps::REF_SLOT_LAST_INPUT, a);
    EXPECT_EQ(graph(), "\tN0([\"One\"])\n\tN1(\"A\") --> N0\n\tN1 --> N2\n\tN2([\"Two\"])\n");
}

// The flag gives Seen its id before the channel it feeds, where a plain input comes after it. The
// sources item gets no node, so no edge leads into Seen.
TEST_F(SetupAudit, VisibleSourcesHangUnderTheirNearestShownAncestor)
{
    const Node seen = input("Seen", "kps.seen");
    input("Hidden");
    feed(channel("Ch"), 1, seen);
    EXPECT_EQ(graph(), "\tN0(\"Seen\") --> N1\n\tN1([\"Ch\"])\n");
}

// An entry is enough for a group to be drawn, even if the logged item has no node to draw an edge
// from.
TEST_F(SetupAudit, LogGroupsWithoutNodesOrEntries)
{
    const Node plain = m_logger.add(269, "Cond");
    log(group("Orphan"), plain);
    group("Empty");
    EXPECT_EQ(graph(), "\tN0{{\"Orphan\"}}\n");
}

// Labels stand in double quotes inside the chart, so a quote in a name needs the chart's own
// #quot; form, while angle brackets and ampersands become HTML entities.
TEST_F(SetupAudit, NamesCannotLeaveTheGraphOrThePage)
{
    channel("</pre><script>alert(1)</script>");
    channel("Say \"hi\" & go");
    EXPECT_EQ(graph(), "\tN0([\"&lt;/pre&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"])\n"
                       "\tN1([\"Say #quot;hi#quot; &amp; go\"])\n");
}

TEST_F(SetupAudit, ThePageLoadsThePinnedScriptCheckedAndFollowsTheTheme)
{
    channel("Speed");
    LoggerSetupAudit audit;
    audit.addLogger(kps::Logger(m_logger));
    AuditPageOptions options;
    const std::string light = audit.html(options);
    // The integrity hash makes a browser refuse a script with other content; for a script from
    // another host that check also needs the crossorigin attribute.
    const std::string script = std::string("<script src=\"https://cdn.jsdelivr.net/npm/mermaid@") +
                               AuditPageOptions::kDefaultVersion + "/dist/mermaid.min.js\" integrity=\"" +
                               AuditPageOptions::kDefaultIntegrity +
                               "\" crossorigin=\"anonymous\"></script>\n";
    EXPECT_NE(light.find(script), std::string::npos) << light;
    EXPECT_EQ(light.find("theme:"), std::string::npos);
    EXPECT_NE(light.find("\n<body>\n"), std::string::npos);
    options.dark = true;
    std::string dark = audit.html(options);
    EXPECT_NE(dark.find("    logLevel: 1,\n    theme:\"dark\",\n});</script>\n"), std::string::npos) << dark;
    EXPECT_NE(dark.find("\n<body bgcolor=\"333\">\n"), std::string::npos);
    // Taking out the theme line, 18 characters with its newline, and swapping the 20-character
    // body tag must give back the light page, which proves that nothing else depends on the theme.
    dark.replace(dark.find("    theme:\"dark\",\n"), 18, "");
    dark.replace(dark.find("<body bgcolor=\"333\">"), 20, "<body>");
    EXPECT_EQ(dark, light);

    const std::string path = m_sandbox / "audit.html";
    // Fresh options give the light page again, so the file can be compared with the string already
    // examined.
    ASSERT_TRUE(audit.writeHtmlFile(ulvo::fromUtf8(path.c_str()), AuditPageOptions()));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), light);
}

} // namespace
} // namespace ryn::testing
