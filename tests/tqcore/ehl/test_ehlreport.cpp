#include "tqcore_ehlreport.h"
#include "tqcore_enginehistorylog.h"

#include "python_oracle.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

using tqcore::EngineHistoryLog;

class FixedColours : public tqcore::IEhlColours
{
public:
    ulvo::gui::wx::Colour systemColour(int number) const override
    {
        switch (number)
        {
        case kWindow:
            return {255, 255, 255};
        case kWindowText:
            return {0, 0, 0};
        case kHighlight:
            return {0, 120, 215};
        default:
            return {240, 240, 240, 128};
        }
    }
};

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class EhlReport : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new ulvo::testing::ScratchFolder;
        const std::string command = "/usr/bin/python3 " + ryn::testing::pythonFixturePath("make_ehl.py") +
                                    " " + folder->path().string();
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { delete folder; }
    static std::string path(const std::string& name) { return *folder / name; }

    static std::string report(const std::string& file)
    {
        EngineHistoryLog log;
        log.loadFile(path(file));
        return log.htmlReport(FixedColours()).ToStdString();
    }

    static ulvo::testing::ScratchFolder* folder;
};

ulvo::testing::ScratchFolder* EhlReport::folder = nullptr;

TEST_F(EhlReport, PagesMatchTheirGoldenTextsAndAreValidHtml)
{
    for (const char* name : {"v1", "v2"})
    {
        SCOPED_TRACE(name);
        const std::string page = report(std::string(name) + ".uehl");
        EXPECT_EQ(page,
                  readText(ryn::testing::pythonFixturePath(std::string("ehl_report_") + name + ".html")));
        std::ofstream(path("page.html")) << page;
        EXPECT_EQ(std::system(("xmllint --html --noout " + path("page.html") + " 2>/dev/null").c_str()), 0);
    }
}

TEST_F(EhlReport, EmptyAndBlankLogs)
{
    EngineHistoryLog log;
    EXPECT_EQ(
        log.htmlReport(FixedColours()),
        "<html><body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#0078D7\"><center><font color=\"#777777\">"
        "<b>No data loaded.</b></font></center></body></html>");
    log.newLog(2, {});
    const std::string blank = log.htmlReport(FixedColours()).ToStdString();
    EXPECT_NE(blank.find("Log Start</td><td bgcolor=\"#80F0F0F0\">Invalid</td>"), std::string::npos);
    EXPECT_NE(blank.find("Run Distance</td><td bgcolor=\"#80F0F0F0\">0 [m]</td>"), std::string::npos);
    EXPECT_EQ(blank.find("Histogram"), std::string::npos);
    EXPECT_EQ(blank.find("filter"), std::string::npos);
    log.clearValues();
    EXPECT_NE(log.htmlReport(FixedColours()).find("~ [m]"), std::string::npos);
}

TEST(EhlReportBins, Labels)
{
    const struct
    {
        std::size_t index, count;
        double start, width;
        const char* label;
    } cases[] = {
        {0, 3, 1000, 500, "&lt; 1000"}, {1, 3, 1000, 500, "1000...1500"},   {2, 3, 1000, 500, "&gt; 1500"},
        {0, 1, 60, 5, "&lt; 60"},       {1, 4, 0.125, 0.25, "0.13...0.38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tqcore::ehlReportBinLabel(c.index, c.count, c.start, c.width), c.label);
}

} // namespace
