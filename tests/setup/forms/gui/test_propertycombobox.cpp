#include "setup_propertycombobox.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "shown_frame_fixture.h"
#include "ulvo_commandhistory.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdlib>

namespace ryn::testing
{
namespace
{

constexpr std::uint16_t kVidSourceKind = 8064;

kps::PropertyPtr optionsProperty(std::uint16_t vid, const ulvo::String& name,
                                 std::vector<std::pair<ulvo::String, ulvo::Variant>> options,
                                 bool ranges = false)
{
    auto property = std::make_shared<kps::Property>(vid, name);
    property->hasRangeOptions = ranges;
    for (auto& [label, value] : options)
    {
        kps::PropertyOption option;
        option.name = label;
        option.value = value;
        property->options.push_back(std::move(option));
    }
    return property;
}

// A free-text box stands for a property with range options.
kps::PropertyPtr sourceKindProperty(bool freeText = false)
{
    return optionsProperty(
        kVidSourceKind, "Source Kind",
        {{"Analogue", ulvo::Variant(101)}, {"GPS", ulvo::Variant(130)}, {"CAN", ulvo::Variant(140)}},
        freeText);
}

// A combo box in a shown frame over a setup with one channel whose changes are recorded.
class PropertyComboBoxTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        m_channel = Brindle5::Item::appendItem(m_setup.createLoggerItem(), 107);
        setKind(130);
        m_setup.attachUndoHandler(m_history);
        m_setup.itemChanged().connect([this](BL5_Item, std::uint16_t vid) { m_changes.push_back(vid); });
        m_combo = new kps::PropertyComboBox(frame);
        m_combo->setProperty(sourceKindProperty());
        settle();
    }
    // Every change of a setup with a history is a step of its own.
    void setKind(std::uint16_t kind)
    {
        kps::SetupUndoScope scope(&m_setup, "Set Kind");
        BL5_setValue(m_channel, kVidSourceKind, &kind, sizeof kind);
    }
    std::uint16_t kind() const
    {
        std::uint16_t value = 0;
        BL5_getValue(m_channel, kVidSourceKind, &value, sizeof value);
        return value;
    }
    std::string step(int row) const
    {
        return m_history.text(m_history.index(row, 0), ulvo::RoleText).ToStdString();
    }

    ulvo::CommandHistory m_history;
    kps::SetupFile m_setup;
    BL5_Item m_channel = nullptr;
    kps::PropertyComboBox* m_combo = nullptr;
    std::vector<std::uint16_t> m_changes;
};

TEST_F(PropertyComboBoxTest, BindingFillsTheOptionsAndIsReadOnlyUnlessFreeText)
{
    EXPECT_EQ(m_combo->GetCount(), 3u);
    EXPECT_EQ(m_combo->GetString(2), "CAN");
    EXPECT_TRUE(m_combo->HasFlag(wxCB_READONLY));
    EXPECT_FALSE(m_combo->IsEditable());

    m_combo->SetSelection(1);
    const kps::PropertyPtr bound = m_combo->property();
    m_combo->setProperty(bound);
    EXPECT_EQ(m_combo->GetSelection(), 1) << "binding the same description again refilled the box";

    m_combo->setProperty(sourceKindProperty(true));
    EXPECT_FALSE(m_combo->HasFlag(wxCB_READONLY));
    EXPECT_TRUE(m_combo->IsEditable());
    EXPECT_EQ(m_combo->GetCount(), 3u);
    EXPECT_EQ(m_combo->GetSelection(), wxNOT_FOUND);

    m_combo->setProperty(nullptr);
    EXPECT_EQ(m_combo->GetCount(), 0u);
}

TEST_F(PropertyComboBoxTest, ShowsTheItemsOptionOrNotSetAndNothingForADetachedItem)
{
    m_combo->showValueOf(m_channel);
    EXPECT_EQ(m_combo->GetSelection(), 1);
    EXPECT_EQ(m_combo->GetValue(), "GPS");

    setKind(999);
    m_combo->showValueOf(m_channel);
    EXPECT_EQ(m_combo->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(m_combo->GetValue(), "{Not Set}");

    setKind(101);
    m_combo->showValueOf(m_channel);
    ASSERT_EQ(m_combo->GetSelection(), 0);
    {
        kps::SetupUndoScope scope(&m_setup, "Detach");
        BL5_detachItem(m_channel);
    }
    m_combo->showValueOf(m_channel);
    EXPECT_EQ(m_combo->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(m_combo->GetValue(), "");
    const int steps = m_history.count();
    m_combo->SetSelection(2);
    m_combo->applyTo(m_channel);
    EXPECT_EQ(m_history.count(), steps);
}

TEST_F(PropertyComboBoxTest, ApplyingIsOneNamedStepThatUndoes)
{
    m_combo->showValueOf(m_channel);
    m_combo->applyTo(m_channel);
    EXPECT_EQ(m_history.count(), 0) << "the option the item holds was written again";
    EXPECT_TRUE(m_changes.empty());
    EXPECT_FALSE(m_setup.isModified());

    m_combo->SetSelection(2);
    m_combo->applyTo(m_channel);
    EXPECT_EQ(kind(), 140);
    ASSERT_EQ(m_history.count(), 1);
    EXPECT_EQ(step(1), "Set Source Kind");
    EXPECT_EQ(m_changes, std::vector<std::uint16_t>{kVidSourceKind});
    EXPECT_FALSE(m_setup.isUndoMacroOpen());
    EXPECT_TRUE(m_setup.isModified());

    m_history.undo();
    EXPECT_EQ(kind(), 130);
    m_combo->SetSelection(wxNOT_FOUND);
    m_combo->applyTo(m_channel);
    EXPECT_EQ(kind(), 130);
}

TEST_F(PropertyComboBoxTest, AnOpenMacroTakesTheChangeUnlessANewOneIsRequested)
{
    m_setup.beginUndoMacro("Paste");
    m_combo->SetSelection(2);
    m_combo->applyTo(m_channel);
    EXPECT_TRUE(m_setup.isUndoMacroOpen());
    EXPECT_EQ(m_history.count(), 0);

    kps::SetupUndoScope::requestNewMacro();
    m_combo->SetSelection(0);
    m_combo->applyTo(m_channel);
    EXPECT_FALSE(kps::SetupUndoScope::takeNewMacroRequest()) << "the request was not honoured";
    m_setup.endUndoMacro();
    ASSERT_EQ(m_history.count(), 1);
    EXPECT_EQ(step(1), "Paste");
    EXPECT_EQ(kind(), 101);
    m_history.undo();
    EXPECT_EQ(kind(), 130);
}

// Looked at in a screenshot: a read-only box showing its item's option and a free-text box
// showing a value none of its options holds.
TEST_F(PropertyComboBoxTest, DrawsTheChosenOptionAndNotSet)
{
    auto* sizer = new wxFlexGridSizer(2, 8, 8);
    auto* freeText = new kps::PropertyComboBox(frame);
    freeText->setProperty(optionsProperty(1002, "Name", {{"Front", ulvo::Variant(ulvo::String("Front"))}}));
    sizer->Add(new wxStaticText(frame, wxID_ANY, "Source Kind"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP,
               8);
    sizer->Add(m_combo, 0, wxTOP | wxRIGHT, 8);
    sizer->Add(new wxStaticText(frame, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    sizer->Add(freeText, 0, wxRIGHT, 8);
    frame->SetSizer(sizer);
    frame->Layout();
    m_combo->showValueOf(m_channel);
    freeText->showValueOf(m_channel);
    settle();
    EXPECT_EQ(m_combo->GetValue(), "GPS");
    EXPECT_EQ(freeText->GetValue(), "{Not Set}");
    const wxImage shot = capture(frame);
    ASSERT_TRUE(shot.IsOk());
    if (const char* folder = std::getenv("RYN_SHOT_FOLDER"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        shot.SaveFile(wxString(folder) + "/property_combo.png", wxBITMAP_TYPE_PNG);
    }
    // Options narrower than "{Not Set}" would clip it.
    auto* notSetWide = new kps::PropertyComboBox(frame);
    notSetWide->Hide();
    notSetWide->setProperty(optionsProperty(1002, "Name", {{"{Not Set}", ulvo::Variant(ulvo::String("x"))}}));
    EXPECT_GE(freeText->GetSize().x, notSetWide->GetBestSize().x);
}

} // namespace
} // namespace ryn::testing
