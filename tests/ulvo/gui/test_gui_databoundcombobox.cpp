#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_stringarg.h"

#include "shown_frame_fixture.h"

#include <cstdint>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

enum class YesNoDefault : int
{
    No = 0,
    Yes = 1,
    Default = 2,
};

const std::vector<uw::EnumLabel<YesNoDefault>> yesNoDefaultLabels{
    {"Default", YesNoDefault::Default}, {"Yes", YesNoDefault::Yes}, {"No", YesNoDefault::No}};

// Translations that would sort the other way round.
void reversingTranslation(void*, const String& text, String& translated)
{
    if (text == "Default")
        translated = "Zuvor";
    else if (text == "Yes")
        translated = "Ja";
    else if (text == "No")
        translated = "Aus";
    else
        translated = text;
}

class DataBoundComboBoxTest : public ShownFrameFixture
{
protected:
    void TearDown() override
    {
        ulvo::setTranslationCallback(nullptr, nullptr);
        ShownFrameFixture::TearDown();
    }
    template<class Box>
    void record(Box* box)
    {
        box->indexChanged.connect([this](int i) { log.push_back("index " + String::number(i)); });
        box->valueChanged.connect([this](const String& t) { log.push_back("value " + t); });
        box->itemChanged.connect([this](const String& t, void*) { log.push_back("item " + t); });
        box->dataChanged.connect([this](auto v)
                                 { log.push_back("data " + String::number(static_cast<int>(v))); });
    }
    std::vector<String> log;
};

TEST_F(DataBoundComboBoxTest, AnEnumerationListsItsUntranslatedLabelsIgnoringCaseAndStartsOnTheDefault)
{
    ulvo::setTranslationCallback(nullptr, reversingTranslation);
    auto* box = new uw::EnumComboBox<YesNoDefault>(frame, yesNoDefaultLabels, YesNoDefault::Default);
    EXPECT_EQ(box->itemText(0), String("Zuvor"));
    EXPECT_EQ(box->itemText(1), String("Aus"));
    EXPECT_EQ(box->itemText(2), String("Ja"));
    EXPECT_EQ(box->value(), YesNoDefault::Default);
    EXPECT_TRUE(box->isReadOnly());

    const std::vector<uw::EnumLabel<int>> mixedCase{{"beta", 1}, {"Alpha", 2}, {"GAMMA", 3}, {"alpha", 4}};
    const auto ordered = uw::labelsInListOrder(mixedCase);
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].value, 2);
    EXPECT_EQ(ordered[1].value, 1);
    EXPECT_EQ(ordered[2].value, 3);
}

TEST_F(DataBoundComboBoxTest, TheProgramsEnumerationsListInLabelOrder)
{
    auto* yesNo = new uw::EnumComboBox<ulvo::YesNoDefault>(frame);
    ASSERT_EQ(yesNo->GetCount(), 3u);
    EXPECT_EQ(yesNo->itemText(0), String("Default"));
    EXPECT_EQ(yesNo->itemData(1), ulvo::YesNoDefault(0));
    EXPECT_EQ(yesNo->itemText(2), String("Yes"));
    EXPECT_EQ(yesNo->value(), ulvo::YesNoDefault(2));

    auto* colours = new uw::EnumComboBox<ColourMode>(frame);
    EXPECT_EQ(colours->itemData(0), ColourMode(0));
    EXPECT_EQ(colours->itemData(1), ColourMode(2));
    EXPECT_EQ(colours->itemData(2), ColourMode(1));
    auto* toaster = new uw::EnumComboBox<EthernetToasterMode>(frame);
    EXPECT_EQ(toaster->itemText(0), String("All IP Addresses"));
}

TEST_F(DataBoundComboBoxTest, WithoutTheDefaultAmongTheEntriesTheFirstItemIsSelected)
{
    auto* box = new uw::EnumComboBox<int>(frame, {{"b", 1}, {"a", 2}}, 7);
    EXPECT_EQ(box->value(), 2);
}

TEST_F(DataBoundComboBoxTest, TheFirstItemWinsForARepeatedValue)
{
    auto* box = new uw::DataBoundComboBox<int>(frame);
    box->Append("first", 5);
    box->Append("other", 6);
    box->Append("second", 5);
    record(box);
    EXPECT_TRUE(box->selectValue(5));
    EXPECT_EQ(box->GetSelection(), 0);
    EXPECT_EQ(log, (std::vector<String>{"index 0", "value first", "item first", "data 5"}));
    log.clear();
    EXPECT_TRUE(box->selectValue(5));
    EXPECT_FALSE(box->selectValue(9));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(String(box->GetValue()), String("first"));
}

TEST_F(DataBoundComboBoxTest, ClearingTheSelectionSkipsTheDataSignalAndASlotMayDestroyTheBox)
{
    auto* box = new uw::DataBoundComboBox<int>(frame);
    box->Append("one", 1);
    record(box);
    box->SetSelection(0);
    log.clear();
    box->SetSelection(-1);
    EXPECT_EQ(log, (std::vector<String>{"index -1", "value ", "item "}));

    log.clear();
    box->itemChanged.connect([box](const String&, void*) { delete box; });
    box->SetSelection(0);
    EXPECT_EQ(log, (std::vector<String>{"index 0", "value one", "item one"}));
}

TEST_F(DataBoundComboBoxTest, NarrowValuesAreComparedAtTheirOwnWidth)
{
    auto* bytes = new uw::DataBoundComboBox<std::uint8_t>(frame);
    bytes->ComboBox::Append("wide", reinterpret_cast<void*>(std::uintptr_t{0x1FF}));
    EXPECT_TRUE(bytes->selectValue(0xFF));
    auto* words = new uw::DataBoundComboBox<std::uint16_t>(frame);
    words->ComboBox::Append("wide", reinterpret_cast<void*>(std::uintptr_t{0x1ABCD}));
    EXPECT_TRUE(words->selectValue(0xABCD));
    EXPECT_EQ(words->value(), 0xABCD);
}

TEST_F(DataBoundComboBoxTest, TheNativeBoxCarriesValuesToo)
{
    auto* box = new uw::DataBoundComboBoxNative<unsigned>(frame);
    box->Append("ten", 10u);
    box->Append("twenty", 20u);
    record(box);
    EXPECT_TRUE(box->selectValue(20u));
    EXPECT_EQ(box->value(), 20u);
    EXPECT_EQ(log.back(), String("data 20"));
}

TEST_F(DataBoundComboBoxTest, AnEditorIsFilledInListOrderAndShowsTheCurrentValue)
{
    auto* box = new uw::DataBoundComboBox<YesNoDefault>(frame, 0);
    box->fillFromLabels(yesNoDefaultLabels, YesNoDefault::Yes);
    EXPECT_EQ(box->itemText(0), String("Default"));
    EXPECT_EQ(box->itemText(2), String("Yes"));
    EXPECT_EQ(box->value(), YesNoDefault::Yes);
}

} // namespace
