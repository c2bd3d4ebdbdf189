#include "shell_actions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(AddViewKinds, EveryGaugeCommandNamesItsViewKind)
{
    using A = FrameAction;
    const struct
    {
        FrameAction action;
        const wchar_t* kind;
    } rows[] = {
        {A::AddTacho, L"TachoView"},       {A::AddStatusLight, L"StatusLightView"},
        {A::AddNumberView, L"NumberView"}, {A::AddRadarView, L"RadarView"},
        {A::AddBarView, L"BarView"},       {A::AddBitView, L"BitView"},
        {A::AddBitmapView, L"BitmapView"}, {A::AddLabelView, L"LabelView"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(std::wstring(addViewKindOf(row.action)), row.kind) << static_cast<int>(row.action);
}

} // namespace
