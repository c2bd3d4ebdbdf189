/*
 * Checks how a VarEdit writes a Var as text, reads text back into a Var and announces a new value.
 * The fixture puts edits into a shown frame and records what their varChanged signal sends in one
 * list, which the edits of a test share. Formatting and parsing are called directly on the edit.
 * The last test moves the real pointer over the adjuster, so it lays out the frame first and lets
 * events run between its steps.
 */
#include "ulvocom_varedit.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "x_test_pointer.h"

#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>

namespace
{

using ulvocom::Var;
using ulvocom::VarEdit;
using ulvocom::VarEditSettings;

class VarEditTest : public ShownFrameFixture
{
protected:
    // The frame is the edit's parent, so tests do not delete it. The handler is connected after
    // construction, so a start value from the settings never lands in changes.
    VarEdit* make(const VarEditSettings& settings = {})
    {
        auto* edit = new VarEdit(frame, settings);
        edit->varChanged.connect(edit, [this](const Var& value) { changes.push_back(value); });
        return edit;
    }

    ScopedUlvoApp app;
    std::vector<Var> changes;
};

TEST_F(VarEditTest, FormatsEveryTypeInItsForm)
{
    VarEditSettings typed;
    typed.typedText = true;
    VarEditSettings hex;
    hex.hexadecimal = true;
    const VarEdit* plain = make();
    const VarEdit* typedEdit = make(typed);
    const VarEdit* hexEdit = make(hex);
    // The typed form is the plain text behind @, the size in bytes and a letter for the kind, so
    // -5 as kI32 is @4i:-5. Hex shows the bits in the type's own width: -5 in 32 bits is FFFFFFFB.
    // A null hex text skips that check.
    const struct
    {
        Var value;
        const char* plain;
        const char* typed;
        const char* hex;
    } cases[] = {
        {Var(), "Not Set", "Not Set", "Not Set"},
        {Var(200, Var::kU8), "200", "@1u:200", "C8"},
        {Var(0x1234, Var::kU16), "4660", "@2u:4660", "1234"},
        {Var::fromSigned(-5, Var::kI32), "-5", "@4i:-5", "FFFFFFFB"},
        {Var::fromSigned(-1, Var::kI64), "-1", "@8i:-1", "FFFFFFFFFFFFFFFF"},
        {Var::fromDouble(2.5), "2.5", "@8f:2.5", nullptr},
        {Var::fromFloat(0.25f), "0.25", "@4f:0.25", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(plain->formatValue(c.value), c.plain);
        EXPECT_EQ(typedEdit->formatValue(c.value), c.typed);
        if (c.hex)
        {
            EXPECT_EQ(hexEdit->formatValue(c.value), c.hex);
        }
    }
}

TEST_F(VarEditTest, ParsesWithForcedTypeDefaultAndNotSet)
{
    VarEditSettings forced;
    forced.forcedType = Var::kU32;
    VarEditSettings withDefault;
    withDefault.hasDefault = true;
    withDefault.defaultValue = Var(7, Var::kU8);
    const VarEdit* plain = make();
    const VarEdit* forcedEdit = make(forced);
    const VarEdit* defaultEdit = make(withDefault);
    const Var current(3, Var::kU8);
    EXPECT_EQ(forcedEdit->parseValue(L"12", current), Var(12, Var::kU32));
    EXPECT_EQ(forcedEdit->parseValue(L"0x1FF", current), Var(511, Var::kU32));
    // Text that gives no value returns the current one, type included.
    EXPECT_EQ(plain->parseValue(L"abc", current), current);
    EXPECT_EQ(plain->parseValue(L"", current), current);
    EXPECT_EQ(defaultEdit->parseValue(L"", current), Var(7, Var::kU8));
    EXPECT_EQ(plain->parseValue(L"Not Set", current).type(), Var::kUndefined);
}

TEST_F(VarEditTest, EntriesAnnounceOnlyRealChanges)
{
    VarEdit* edit = make();
    edit->setValue(Var(5, Var::kU8));
    // An equal value is no change, so the count stays at one.
    edit->setValue(Var(5, Var::kU8));
    EXPECT_EQ(changes.size(), 1u);
    // Calls the inner edit's valueChanged in place of typing. The rejected entry leaves the value
    // alone and the text returns to 5.
    edit->edit().valueChanged(L"abc");
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(edit->text(), "5");
    edit->edit().valueChanged(L"Not Set");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back().type(), Var::kUndefined);
}

TEST_F(VarEditTest, DraggingTheAdjusterRaisesTheValue)
{
    VarEditSettings settings;
    settings.value = Var::fromDouble(10);
    VarEdit* edit = make(settings);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(edit, 0, wxEXPAND | wxALL, 20);
    frame->SetSizer(sizer);
    frame->Layout();
    settle();
    const wxRect handle = edit->adjuster().GetScreenRect();
    ASSERT_GT(handle.GetHeight(), 0);
    const wxPoint start(handle.x + handle.width / 2, handle.y + handle.height / 2);
    using Pointer = ulvo::testing::XTestPointer;
    Pointer::moveTo(start.x, start.y);
    settle();
    Pointer::press(1);
    // Ten steps of 4 pixels, upwards because screen y grows downwards. Settling after each one
    // lets the adjuster see a drag instead of a single jump.
    for (int step = 1; step <= 10; ++step)
    {
        Pointer::moveTo(start.x, start.y - 4 * step);
        settle();
    }
    Pointer::release(1);
    settle();
    EXPECT_GT(edit->value().toDouble(), 10);
    EXPECT_FALSE(changes.empty());
}

} // namespace
