/*
 * Checks the settings property that saves a grid's column widths and puts them back. One grid
 * yields a value at one resolution and a second grid takes it at another. Unusable or extreme
 * texts then go straight to setValue() to show what the columns end up with.
 */
#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridcolumnssetting.h"
#include "ulvo_settingsproperty.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

#include <vector>

namespace
{

using ulvo::gui::wx::AbstractGrid;
using ulvo::gui::wx::FixedDpiSource;
using ulvo::gui::wx::ScopedDpiSource;

class ColumnsSettingTest : public ShownFrameFixture
{
protected:
    AbstractGrid* makeGrid(const std::vector<float>& widths)
    {
        auto* grid =
            new AbstractGrid(new wxPanel(frame), new ulvo::gui::GridAxisVariable, nullptr, wxBORDER_NONE);
        // The count comes first, so that every index passed to setItemSize() names an existing
        // column.
        grid->setColumnCount(static_cast<int>(widths.size()));
        for (std::size_t k = 0; k < widths.size(); ++k)
            grid->columnAxis()->setItemSize(static_cast<int>(k), widths[k]);
        return grid;
    }
    static std::vector<float> widthsOf(AbstractGrid& grid)
    {
        std::vector<float> widths;
        for (int k = 0; k < grid.columnCount(); ++k)
            widths.push_back(grid.columnAxis()->itemSize(k));
        return widths;
    }
};

TEST_F(ColumnsSettingTest, SavedWidthsComeBackScaledForTheNewResolution)
{
    // Declared before the scope that refers to it, so it is destroyed after it. Later setDpi()
    // calls change the resolution the grids see.
    FixedDpiSource dpi(96);
    const ScopedDpiSource scope(dpi);
    AbstractGrid* saved = makeGrid({120, 80});
    const auto property = ulvo::gui::wx::GridColumnsSetting(*saved, "Dialog/cols");
    EXPECT_EQ(property->key(), "Dialog/cols");
    const ulvo::Variant value = property->getValue();

    dpi.setDpi(144);
    AbstractGrid* restored = makeGrid({50, 50});
    ulvo::gui::wx::GridColumnsSetting(*restored, "Dialog/cols")->setValue(value);
    // Widths grow by 144 / 96 = 1.5, so 120 becomes 180 and 80 becomes 120. The starting widths of
    // 50 prove that both were replaced.
    EXPECT_EQ(widthsOf(*restored), (std::vector<float>{180, 120}));
}

TEST_F(ColumnsSettingTest, TextsWithoutTheElementOrWithHostileWidthsAreHarmless)
{
    AbstractGrid* grid = makeGrid({50, 50});
    const auto property = ulvo::gui::wx::GridColumnsSetting(*grid, "cols");
    for (const char* text : {"", "<?xml version=\"1.0\"?><rows widths=\"9;9\"/>", "<cols widths=\"x\"/>"})
    {
        property->setValue(ulvo::Variant(ulvo::String(text)));
        EXPECT_EQ(widthsOf(*grid), (std::vector<float>{50, 50})) << text;
    }
    property->setValue(ulvo::Variant(ulvo::String("<?xml version=\"1.0\"?><cols widths=\"-3;1e30\"/>")));
    const float minimum = grid->columnAxis()->minimumSize();
    // Numbers out of range are clamped, not rejected: -3 rises to the axis minimum and 1e30 drops
    // to the maximum column width.
    EXPECT_EQ(widthsOf(*grid), (std::vector<float>{minimum, ulvo::gui::wx::kMaximumColumnWidth}));
}

} // namespace
