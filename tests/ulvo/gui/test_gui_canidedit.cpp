#include "ulvo_elementmodel.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_fielddelegates.h"
#include "ulvo_refcount.h"
#include "ulvo_settings.h"
#include "ulvo_valueproperty.h"

#include "app_beside_suite.h"
#include "memory_settings.h"
#include "shown_frame_fixture.h"

#include <memory>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::CanId;
using ulvo::String;

constexpr CanId kExt = ulvo::kCanIdExtendedFlag;
constexpr ulvo::CanIdStyle kHex = 0;
constexpr ulvo::CanIdStyle kDecimal = ulvo::kCanIdDecimal;
constexpr ulvo::CanIdStyle kRegister = ulvo::kCanIdRegisterLayout;

class CanIdEditTest : public ShownFrameFixture
{
protected:
    uw::CanIdEdit* make(CanId id, ulvo::CanIdStyle style)
    {
        auto* edit = new uw::CanIdEdit(frame, id, style);
        edit->valueChanged.connect([this](CanId value) { changes.push_back(value); });
        return edit;
    }

    static void typeAndEnter(uw::CanIdEdit* edit, const String& text)
    {
        uw::TextEdit* field = edit->text();
        field->SelectAll();
        field->WriteText(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, field->GetId());
        event.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(event);
    }

    std::vector<CanId> changes;
};

TEST_F(CanIdEditTest, TypedTextDecidesKindAndValue)
{
    struct Case
    {
        CanId start;
        ulvo::CanIdStyle style;
        const char* typed;
        CanId result;
        const char* shown;
        const char* kind;
    };
    const Case cases[] = {
        {0x100, kHex, "7FF", 0x7FF, "0x7FF", " S "},
        {0x100, kHex, "800", 0x800 | kExt, "0x00000800", " E "},
        {0x100, kHex, "0xABC", 0xABC | kExt, "0x00000ABC", " E "},
        {0x100, kHex, "0ABC", 0xABC | kExt, "0x00000ABC", " E "},
        {0x100 | kExt, kHex, "12", 0x12 | kExt, "0x00000012", " E "},
        {0x100, kDecimal, "0x1F", 0x1F, "31", " S "},
        {0x100, kDecimal, "31", 31, "31", " S "},
        {0x100, kDecimal, "2048", 2048 | kExt, "2048", " E "},
        // Register form: a standard identifier fills bits 5 to 15 of the typed register.
        {0x100, kRegister, "0xFFE0", 0x7FF, "0xFFE0", " S "},
        {0x100, kRegister, "0x10000", 0x2000 | kExt, "0x00010000", " E "},
    };
    for (const Case& c : cases)
    {
        auto* edit = make(c.start, c.style);
        changes.clear();
        typeAndEnter(edit, c.typed);
        EXPECT_EQ(edit->canId(), c.result) << c.typed;
        EXPECT_EQ(edit->text()->GetValue(), c.shown) << c.typed;
        EXPECT_EQ(edit->kindButton()->GetLabel(), c.kind) << c.typed;
        EXPECT_EQ(changes, std::vector<CanId>{c.result}) << c.typed;
        edit->Destroy();
    }
}

TEST_F(CanIdEditTest, UnparsableOrRepeatedTextChangesNothing)
{
    auto* edit = make(0x123, kHex);
    std::vector<CanId> entered;
    edit->entered.connect([&entered](CanId id) { entered.push_back(id); });
    // A letter first is no number in the hexadecimal style: 0ABC or 0xABC is needed.
    for (const char* typed : {"", "zz", "0x", "ABC"})
    {
        typeAndEnter(edit, typed);
        EXPECT_EQ(edit->canId(), 0x123u) << typed;
    }
    typeAndEnter(edit, "123");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(entered, (std::vector<CanId>{0x123, 0x123, 0x123, 0x123, 0x123}));
}

TEST_F(CanIdEditTest, ToggleRestoresTheLastExtendedForm)
{
    auto* edit = make(0x1ABCD123 | kExt, kHex);
    edit->toggleKind();
    EXPECT_EQ(edit->canId(), 0x123u);
    EXPECT_EQ(edit->kindButton()->GetLabel(), " S ");
    edit->toggleKind();
    EXPECT_EQ(edit->canId(), 0x1ABCD123 | kExt);

    edit->toggleKind();
    typeAndEnter(edit, "124");
    edit->toggleKind();
    EXPECT_EQ(edit->canId(), 0x124 | kExt);
    EXPECT_EQ(changes, (std::vector<CanId>{0x123, 0x1ABCD123 | kExt, 0x123, 0x124, 0x124 | kExt}));
}

TEST_F(CanIdEditTest, NoIdentifierIsZeroAndStyleChangesRedraw)
{
    auto* edit = make(ulvo::kNoCanId, kHex);
    EXPECT_EQ(edit->canId(), 0u);
    EXPECT_EQ(edit->text()->GetValue(), "0x000");
    EXPECT_FALSE(edit->setCanId(ulvo::kNoCanId));
    EXPECT_TRUE(edit->setCanId(0x7E8));
    EXPECT_TRUE(changes.empty());
    edit->setStyle(kDecimal);
    EXPECT_EQ(edit->text()->GetValue(), "2024");
    edit->setStyle(kDecimal | 0x80);
    EXPECT_EQ(edit->style(), kDecimal);
    edit->showMultiple();
    EXPECT_EQ(edit->text()->GetValue(), "");
    EXPECT_EQ(edit->text()->GetHint(), "{Multiple}");
}

// An application whose settings the test controls.
class SettingsApp : public uw::App
{
public:
    ulvo::ISettings* settings() override { return &store; }
    ulvo::testing::MemorySettingsStore store;
};

TEST_F(CanIdEditTest, UserSettingPicksTheStyle)
{
    EXPECT_THROW(uw::CanIdEdit::hexCanIdsSetting(), ulvo::InternalException);
    {
        AppBesideSuite<SettingsApp> app;
        auto* edit = make(0x10, kHex | kRegister);
        EXPECT_TRUE(uw::CanIdEdit::hexCanIdsSetting());

        uw::SettingsChangedEvent::broadcast()();
        EXPECT_EQ(edit->style(), kHex | kRegister);

        app->store.setValueForKey("app/hex_can_ids", ulvo::Variant(false));
        ulvo::CanIdStyle style = kRegister;
        uw::CanIdEdit::defaultStyle(style);
        EXPECT_EQ(style, kDecimal);
        uw::SettingsChangedEvent::broadcast()();
        EXPECT_EQ(edit->style(), kDecimal);
        EXPECT_EQ(edit->text()->GetValue(), "16");
        edit->Destroy();
        runPosted();
    }
}

// A property as the delegates see it.
class FakeProperty : public ulvo::RCObject
{
public:
    explicit FakeProperty(CanId v) : id(v) {}
    const CanId& value() const { return id; }
    void setValueIfChanged(const CanId& v) { id = v; }
    CanId id;
};

class RecordingHost : public ulvo::ModelEditorHost
{
public:
    void closeEditor(ulvo::CloseEditorAction action) override { actions.push_back(action); }
    std::vector<ulvo::CloseEditorAction> actions;
};

TEST_F(CanIdEditTest, PropertyEditorWritesEveryChangeAndEnterFinishes)
{
    ulvo::RCPtr<FakeProperty> property(new FakeProperty(0x100));
    RecordingHost host;
    ulvo::FieldTraitsEditorParams params;
    params.parent = frame;
    params.host = &host;
    params.alignment = 1;
    auto* edit =
        dynamic_cast<uw::CanIdEdit*>(ulvo::FieldDelegates::createCanIdEditor(property, params, kHex, 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->text()->HasFlag(wxTE_CENTRE));
    EXPECT_EQ(edit->text()->GetValue(), "0x100");
    edit->toggleKind();
    EXPECT_EQ(property->id, 0x100 | kExt);
    EXPECT_TRUE(host.actions.empty());
    typeAndEnter(edit, "200");
    EXPECT_EQ(property->id, 0x200 | kExt);
    EXPECT_EQ(host.actions, std::vector<ulvo::CloseEditorAction>{ulvo::CloseEditorAction::Commit});
}

// A CAN identifier field of a grid row, edited through a real typed property bound to the row.
struct CanFrameRow
{
    CanId id = 0x123;
};

class RowCanIdProperty : public ulvo::TPropertyBase<CanId>
{
public:
    explicit RowCanIdProperty(CanFrameRow& row) : TPropertyBase("id", "ID", String()), m_row(row) {}

    const CanId& value() const override { return m_row.id; }
    const CanId& storedValue() const override { return m_row.id; }
    void setTypedValue(const CanId& id) override
    {
        m_row.id = id;
        notifyValueChanged();
    }
    String valueText() const override { return ulvo::formatCanId(m_row.id, kHex); }
    void setValue(const String&) override {}
    ulvo::Variant valueVariant() const override { return ulvo::Variant(m_row.id); }
    void setValueVariant(const ulvo::Variant&) override {}
    wxWindow* createEditor(ulvo::Model*, wxWindow*) override { return nullptr; }
    bool isDefault() const override { return false; }

private:
    CanFrameRow& m_row;
};

class CanFrameTraits : public ulvo::ModelTraits<CanFrameRow>
{
public:
    CanFrameTraits()
    {
        auto& id = addColumn("ID");
        id.bindValue(ulvo::RoleDisplayValue, [](const CanFrameRow& row) { return ulvo::Variant(row.id); });
        id.editorFunction = [](CanFrameRow& row, const ulvo::FieldTraitsEditorParams& params)
        {
            const ulvo::RCPtr<RowCanIdProperty> property(new RowCanIdProperty(row));
            return ulvo::FieldDelegates::createCanIdEditor(property, params, kHex, 0);
        };
    }
};

TEST_F(CanIdEditTest, AGridRowsIdentifierEditsThroughItsProperty)
{
    ulvo::DequeModel<CanFrameRow, CanFrameTraits> model;
    model.append(CanFrameRow{});
    model.append(CanFrameRow{0x10 | kExt});
    int changes = 0;
    model.changedSignal().connect([&] { ++changes; });
    RecordingHost host;
    auto* edit =
        dynamic_cast<uw::CanIdEdit*>(model.createEditor(frame, model, ulvo::ModelIndex(1, 0), {1, 0}, &host));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text()->GetValue(), "0x00000010");
    typeAndEnter(edit, "1ABCDE");
    EXPECT_EQ(model.element(1).id, 0x1ABCDE | kExt);
    EXPECT_EQ(model.element(0).id, 0x123u);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(host.actions, std::vector<ulvo::CloseEditorAction>{ulvo::CloseEditorAction::Commit});
    edit->Destroy();
    runPosted();
}

} // namespace
