/*
 * Checks the form rows that edit one property over one or more items of a setup: which editor a
 * property brings, what a row shows for equal and differing values, and what an edit writes. The
 * fixture makes two items under one logger and attaches a command history, so writes can be
 * counted as undo steps. Tests store values through set(), hand the items to a row, then read its
 * wx editor directly or send it an event. The last test does the same through a group, which
 * builds its rows from a list of properties.
 */
#include "setup_propertyformgroup.h"
#include "setup_propertyformitem.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "shown_frame_fixture.h"
#include "ulvo_commandhistory.h"
#include "ulvo_exception.h"
#include "ulvo_itemvalue.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gbsizer.h>
#include <wx/textctrl.h>

namespace ryn::testing
{
namespace
{

constexpr std::uint16_t kVidName = 1002;
constexpr std::uint16_t kVidUnits = 1004;
constexpr std::uint16_t kVidEnabled = 1097;
constexpr std::uint16_t kVidKind = 8043;

kps::PropertyPtr property(std::uint16_t vid, const char* name)
{
    return std::make_shared<kps::Property>(vid, name);
}

// Two channels of a setup with a history, and rows in a shown frame.
class PropertyFormTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        BL5_Item logger = m_setup.createLoggerItem();
        m_a = Brindle5::Item::appendItem(logger, 107);
        m_b = Brindle5::Item::appendItem(logger, 107);
        m_setup.attachUndoHandler(m_history);
    }
    void set(BL5_Item item, std::uint16_t vid, const ulvo::Variant& value)
    {
        kps::SetupUndoScope scope(&m_setup, "Set");
        Brindle5::setItemValue(item, vid, value);
    }
    // Text of one history row. The row equal to count() is the newest step, so row 0 stands before
    // the first step.
    std::string step(int row) const
    {
        return m_history.text(m_history.index(row, 0), ulvo::RoleText).ToStdString();
    }

    // Declared before m_setup and so destroyed after it: the setup holds this history as its undo
    // handler and must not outlive it.
    ulvo::CommandHistory m_history;
    kps::SetupFile m_setup;
    BL5_Item m_a = nullptr;
    BL5_Item m_b = nullptr;
};

TEST_F(PropertyFormTest, EditorsFollowTheFormat)
{
    kps::PropertyFormItem text(property(kVidName, "Channel Name"), frame);
    EXPECT_NE(dynamic_cast<wxTextCtrl*>(text.editor()), nullptr);
    ASSERT_NE(text.label(), nullptr);
    EXPECT_EQ(text.label()->GetLabel(), "Channel Name");

    // The flag is set before the row is built, since the editor and label are read right after
    // construction.
    auto enabled = property(kVidEnabled, "Enabled");
    enabled->checkBox = true;
    kps::PropertyFormItem check(enabled, frame);
    auto* box = dynamic_cast<wxCheckBox*>(check.editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLabel(), "Enabled");
    EXPECT_EQ(check.label(), nullptr) << "a check box carries its own label";

    auto kind = property(kVidKind, "Kind");
    kps::PropertyOption start;
    start.name = "Start";
    start.value = ulvo::Variant(0);
    kind->options.push_back(start);
    kps::PropertyFormItem options(kind, frame);
    EXPECT_NE(dynamic_cast<wxComboBox*>(options.editor()), nullptr);

    // An editor passed in is used as it is; the row makes none of its own.
    auto* own = new wxTextCtrl(frame, wxID_ANY);
    kps::PropertyFormItem given(property(kVidUnits, "Units"), frame, own);
    EXPECT_EQ(given.editor(), own);

    // Names from a setup's schema keep their "&" in the label and in the check box.
    kps::PropertyFormItem named(property(kVidUnits, "Units & Scale"), frame);
    // wx takes a single "&" as a mnemonic mark, so the control has to hold "Units && Scale".
    // GetLabelText() undoes the doubling.
    EXPECT_EQ(wxControl::GetLabelText(named.label()->GetLabel()), "Units & Scale");
    auto logged = property(kVidEnabled, "Enabled & Logged");
    logged->checkBox = true;
    kps::PropertyFormItem loggedCheck(logged, frame);
    EXPECT_EQ(wxControl::GetLabelText(loggedCheck.editor()->GetLabel()), "Enabled & Logged");
}

TEST_F(PropertyFormTest, DifferingValuesShowMultipleAndEqualOnesTheValue)
{
    set(m_a, kVidName, ulvo::Variant(ulvo::String("Speed")));
    set(m_b, kVidName, ulvo::Variant(ulvo::String("Revs")));
    kps::PropertyFormItem row(property(kVidName, "Channel Name"), frame);
    auto* edit = static_cast<wxTextCtrl*>(row.editor());
    row.setItems({m_a, m_b});
    EXPECT_EQ(edit->GetValue(), "{Multiple}");
    // The same item twice is the shortest way to two equal values.
    row.setItems({m_a, m_a});
    EXPECT_EQ(edit->GetValue(), "Speed");
    set(m_a, kVidName, ulvo::Variant(ulvo::String("Speed 2")));
    // refresh() reads the items the row already holds, so no second setItems() is needed.
    row.refresh();
    EXPECT_EQ(edit->GetValue(), "Speed 2");
    row.setItem(nullptr);
    EXPECT_EQ(edit->GetValue(), "");

    auto enabled = property(kVidEnabled, "Enabled");
    enabled->checkBox = true;
    set(m_a, kVidEnabled, ulvo::Variant(1));
    kps::PropertyFormItem check(enabled, frame);
    // m_b was never given this value, which counts as differing from the 1 in m_a.
    check.setItems({m_a, m_b});
    EXPECT_EQ(static_cast<wxCheckBox*>(check.editor())->Get3StateValue(), wxCHK_UNDETERMINED);
    check.setItem(m_a);
    EXPECT_EQ(static_cast<wxCheckBox*>(check.editor())->Get3StateValue(), wxCHK_CHECKED);
}

TEST_F(PropertyFormTest, AnEditIsOneNamedStepOverEveryItemAndMultipleLeftAloneWritesNothing)
{
    set(m_a, kVidName, ulvo::Variant(ulvo::String("Speed")));
    set(m_b, kVidName, ulvo::Variant(ulvo::String("Revs")));
    kps::PropertyFormItem row(property(kVidName, "Channel Name"), frame);
    auto* edit = static_cast<wxTextCtrl*>(row.editor());
    row.setItems({m_a, m_b});
    // Taken after both set() calls, which are steps of their own, so that only edits made through
    // the row are counted below.
    const int steps = m_history.count();
    wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
    edit->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(m_history.count(), steps) << "confirming {Multiple} wrote it";

    // ChangeValue() sends no text event, so it is the enter event that makes the row write.
    edit->ChangeValue("Same");
    edit->GetEventHandler()->ProcessEvent(enter);
    // One step for two items: a single undo takes back the whole edit.
    ASSERT_EQ(m_history.count(), steps + 1);
    EXPECT_EQ(step(m_history.count()), "Set Channel Name");
    EXPECT_EQ(Brindle5::itemValue(m_a, kVidName).toString(), "Same");
    EXPECT_EQ(Brindle5::itemValue(m_b, kVidName).toString(), "Same");
}

TEST_F(PropertyFormTest, AGroupLaysOutItsRowsOnceAndGivesThemOneItem)
{
    set(m_a, kVidName, ulvo::Variant(ulvo::String("Speed")));
    auto hidden = property(kVidUnits, "Units");
    hidden->hidden = true;
    kps::PropertyFormGroup group;
    wxGridBagSizer* sizer = group.createGridSizer(frame, {property(kVidName, "Name"), hidden});
    frame->SetSizer(sizer);
    // The hidden property gets no row at all, so rows() holds one entry for two properties.
    ASSERT_EQ(group.rows().size(), 1u);
    EXPECT_TRUE(sizer->IsColGrowable(1));
    group.setItem(m_a);
    EXPECT_EQ(static_cast<wxTextCtrl*>(group.rows()[0]->editor())->GetValue(), "Speed");
    try
    {
        // createGridSizer() already counts as the one create. The list is empty here, so it is the
        // second call itself that is refused, not a repeated property.
        group.create(frame, {}, ulvo::String());
        FAIL() << "a second create was taken";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message().utf8_string(), "PropertyFormGroup::create called multiple times");
    }
}

} // namespace
} // namespace ryn::testing
