#include "log_channelenums.h"

#include "shown_frame_fixture.h"
#include "ulvo_gui_wx_databoundcombobox.h"

namespace
{

namespace uw = ulvo::gui::wx;

using ChannelEnumBoxTest = ShownFrameFixture;

TEST_F(ChannelEnumBoxTest, FilterAndDeclickBoxesOpenOnNoneListedLast)
{
    auto* filters = new uw::EnumComboBox<ryn::LogChannelFilterType>(frame);
    ASSERT_EQ(filters->GetCount(), 7u);
    EXPECT_EQ(filters->itemText(0), ulvo::String("Average"));
    EXPECT_EQ(filters->itemData(3), ryn::LogChannelFilterType::Guassian);
    EXPECT_EQ(filters->GetSelection(), 6);
    EXPECT_EQ(filters->value(), ryn::LogChannelFilterType::None);
    EXPECT_TRUE(filters->HasFlag(wxCB_READONLY));

    auto* declicks = new uw::EnumComboBox<ryn::LogChannelDeclickType>(frame);
    ASSERT_EQ(declicks->GetCount(), 2u);
    EXPECT_EQ(declicks->itemText(0), ulvo::String("Declick"));
    EXPECT_EQ(declicks->GetSelection(), 1);
}

} // namespace
