/*
 * Checks the registered help-text ids against a fixture list of 312 names: each must have an entry
 * in the global help map, and the nested tables must point at those same entries. Registration
 * changes state shared by the whole process, so the check for a null pointer has to come before
 * the first call.
 */
#include "shell_textids.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{

// The program's ids, one a line, as the help texts name them.
std::vector<std::string> listedTextIds()
{
    const char* fixtures = std::getenv("RYN_TEST_FIXTURES");
    // Without the environment variable the path is relative to the working directory. A file that
    // cannot be opened gives an empty list, which the test's size check turns into a failure.
    std::ifstream in(std::string(fixtures ? fixtures : "tests/fixtures") + "/app/shell/help_text_ids.txt");
    std::vector<std::string> ids;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            ids.push_back(line);
    return ids;
}

TEST(TextIds, EveryListedIdIsInternedOnceAndReachedThroughItsTable)
{
    const std::vector<std::string> ids = listedTextIds();
    ASSERT_EQ(ids.size(), 312u);
    EXPECT_EQ(ryn::textIds().PaletteDialog.load, nullptr) << "nothing before the registration";
    ryn::registerTextIds();
    // Collects addresses, not names: 312 different pointers prove that no two ids share an entry.
    std::set<const ulvo::HelpIdData*> entries;
    for (const std::string& id : ids)
    {
        ASSERT_TRUE(ulvo::helpMap().count(id)) << id;
        EXPECT_EQ(ulvo::helpMap().at(id).id, id);
        entries.insert(&ulvo::helpMap().at(id));
    }
    EXPECT_EQ(entries.size(), 312u);

    const ryn::TextIds& tables = ryn::textIds();
    ulvo::HelpIdData* const load = tables.PaletteDialog.load;
    EXPECT_EQ(&ulvo::helpIdData("PaletteDialog/load"), load);
    ryn::registerTextIds();
    EXPECT_EQ(ryn::textIds().PaletteDialog.load, load) << "a second registration finds the same entries";
    // Without help data the texts stay empty.
    EXPECT_TRUE(load->title.empty() && load->tip.empty() && load->status.empty() && load->help.empty());
    // Ids keep their case: two scopes.
    EXPECT_EQ(tables.KPS.CanFrameModel.Name->id, "KPS/CanFrameModel/Name");
    EXPECT_EQ(tables.kps.PropertyForm.noPropertiesLabel->id, "kps/PropertyForm/noPropertiesLabel");
    // The same path exists at the root and under kps; the two must not be merged.
    EXPECT_NE(tables.PropertyForm.noPropertiesLabel, tables.kps.PropertyForm.noPropertiesLabel);
    EXPECT_EQ(tables.ryn.kps.ScalingEditorPageLinear.inputRangeMaximum->id,
              "ryn/kps/ScalingEditorPageLinear/inputRangeMaximum");
    EXPECT_EQ(tables.ulvo.gui.wx.BalloonTip->id, "ulvo/gui/wx/BalloonTip");
}

} // namespace
