#include "ulvo_gui_wx_taggedcolumnwidths.h"

#include "ulvo_gridaxis.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_variant.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

using ulvo::ModelIndex;
using ulvo::String;
using ulvo::TaggedGridColumnWidths;

// One row; each column answers its tag for role 12 of the header.
class TaggedColumnsModel : public ulvo::Model
{
public:
    explicit TaggedColumnsModel(std::vector<ulvo::Variant> tags) : m_tags(std::move(tags)) {}
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : 1;
    }
    int columnCount(const ModelIndex& = ModelIndex::invalid) const override
    {
        return static_cast<int>(m_tags.size());
    }
    ulvo::Variant data(const ModelIndex& index, int role) const override
    {
        if (role == ulvo::RoleColumnTag && index.row() == -1 && index.column() >= 0 &&
            index.column() < columnCount())
            return m_tags[static_cast<std::size_t>(index.column())];
        return ulvo::Variant();
    }
    void setTags(std::vector<ulvo::Variant> tags)
    {
        m_tags = std::move(tags);
        reset();
    }

private:
    std::vector<ulvo::Variant> m_tags;
};

class TaggedWidthsTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        grid = new ulvo::gui::wx::ModelGrid(frame);
        grid->SetSize(0, 0, 390, 200);
        grid->setModel(&model);
    }
    float width(int column) const { return grid->columnAxis()->itemSize(column); }

    TaggedColumnsModel model{{ulvo::Variant(3), ulvo::Variant(-1), ulvo::Variant(10), ulvo::Variant("x")}};
    ulvo::gui::wx::ModelGrid* grid = nullptr;
};

TEST_F(TaggedWidthsTest, SavesOnlyTaggedColumnsInTagOrder)
{
    EXPECT_EQ(3, TaggedGridColumnWidths::tagOf(*grid, 0));
    EXPECT_EQ(-1, TaggedGridColumnWidths::tagOf(*grid, 1));
    EXPECT_EQ(-1, TaggedGridColumnWidths::tagOf(*grid, 3)) << "a tag that is no number";
    grid->setColWidth(0, 120);
    grid->setColWidth(2, 64);
    TaggedGridColumnWidths widths;
    widths.capture(*grid);
    EXPECT_EQ((std::map<int, float>{{3, 120.0f}, {10, 64.0f}}), widths.widths());
    const String text = widths.saveToText(*grid);
    EXPECT_NE(String::npos, text.find("w=\"3:120,10:64\"")) << text;
}

TEST_F(TaggedWidthsTest, UntaggedGridsSaveNothing)
{
    model.setTags({ulvo::Variant(-1), ulvo::Variant()});
    TaggedGridColumnWidths widths;
    widths.capture(*grid);
    EXPECT_TRUE(widths.widths().empty());
    EXPECT_EQ(String::npos, widths.saveToText(*grid).find("tagged_cols"));
}

TEST_F(TaggedWidthsTest, WidthsFollowTheirTagsToNewPositions)
{
    grid->setColWidth(0, 90);
    grid->setColWidth(2, 140);
    const String saved = [&]
    {
        TaggedGridColumnWidths widths;
        widths.capture(*grid);
        return widths.saveToText(*grid);
    }();
    // The column tagged 3 went; the one tagged 10 is first now.
    model.setTags({ulvo::Variant(10), ulvo::Variant(7)});
    grid->setColWidth(0, 50);
    grid->setColWidth(1, 60);
    TaggedGridColumnWidths().loadFromText(*grid, saved);
    EXPECT_EQ(140.0f, width(0));
    EXPECT_EQ(60.0f, width(1));
}

TEST_F(TaggedWidthsTest, PiecesThatDoNotParseOrWidthsBelowOneAreSkipped)
{
    struct Case
    {
        const char* w;
        std::map<int, float> expected;
    };
    const std::vector<Case> cases{
        {"5:80,bad,7", {{5, 80.0f}}},
        {"x:y,3:40", {{3, 40.0f}}},
        {"3:x,x:40", {}},
        {"3:0,4:-12,-2:50", {}},
        {"", {}},
        {",,3:55.25,", {{3, 55.25f}}},
        {"3:1e2", {{3, 100.0f}}},
    };
    for (const Case& test : cases)
    {
        TaggedGridColumnWidths widths;
        widths.loadFromText(*grid, String::Format("<tagged_cols total=\"390\" w=\"%s\"/>", test.w));
        EXPECT_EQ(test.expected, widths.widths()) << test.w;
    }
    grid->setColWidth(0, 77);
    TaggedGridColumnWidths().loadFromText(*grid, "<tagged_cols total=\"390\" w=\"x:y\"/>");
    EXPECT_EQ(77.0f, width(0)) << "nothing hides the column";
    TaggedGridColumnWidths().loadFromText(*grid, "not a document");
    EXPECT_EQ(77.0f, width(0));
}

} // namespace
