/*
 * Creates cell editors through a model and checks that typed text reaches the row. ChannelTraits
 * binds a getter to all three columns, but a setter and an editor to the first two only. A test
 * asks for an editor, replaces its text and sends Enter; the setter then writes to the element,
 * and the host records how the editor asks to be closed.
 */
#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_fieldeditors.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;
using ulvo::Variant;

struct Channel
{
    String name;
    double gain = 0;
    int rate = 0;
};

class ChannelTraits : public ulvo::ModelTraits<Channel>
{
public:
    ChannelTraits()
    {
        auto& name = addColumn("Name");
        name.bindValue(
            ulvo::RoleDisplayValue, [](const Channel& c) { return Variant(c.name); },
            [](Channel& c, const Variant& v)
            {
                // Any text is a valid name, so this setter accepts all input.
                c.name = v.toString();
                return true;
            });
        uw::bindTextEditor(name);
        auto& gain = addColumn("Gain");
        gain.alignment = 2;
        gain.bindValue(
            ulvo::RoleDisplayValue, [](const Channel& c) { return Variant(c.gain); },
            [](Channel& c, const Variant& v)
            {
                bool ok = false;
                // The row is left untouched when the conversion fails, and the returned false
                // reports the refusal.
                const double value = v.toDouble(&ok);
                if (ok)
                    c.gain = value;
                return ok;
            });
        uw::bindDoubleEditor(gain);
        // Read-only.
        addColumn("Rate").bindValue(ulvo::RoleDisplayValue, [](const Channel& c) { return Variant(c.rate); });
    }
};

class RecordingHost : public ulvo::ModelEditorHost
{
public:
    void closeEditor(ulvo::CloseEditorAction action) override { actions.push_back(action); }
    std::vector<ulvo::CloseEditorAction> actions;
};

class FieldEditorTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        panel = new wxPanel(frame);
        model.append(Channel{"speed", 1.5, 10});
        model.append(Channel{"rpm", 2.0, 20});
    }

    // Goes through the model, as a view would; null means the cell cannot be edited.
    wxWindow* editorFor(int row, int column, int alignment = 0)
    {
        return model.createEditor(panel, model, ulvo::ModelIndex(row, column), {alignment, 0}, &host);
    }

    static void typeAndEnter(uw::TextEdit* edit, const String& text)
    {
        // Selecting first makes the written text replace the old one.
        edit->SelectAll();
        edit->WriteText(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, edit->GetId());
        event.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(event);
    }

    wxPanel* panel = nullptr;
    ulvo::DequeModel<Channel, ChannelTraits> model;
    RecordingHost host;
};

TEST_F(FieldEditorTest, TextColumnEditsTheRow)
{
    int changes = 0;
    model.changedSignal().connect([&] { ++changes; });
    auto* edit = dynamic_cast<uw::TextEdit*>(editorFor(1, 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), String("rpm"));
    long from = 0;
    long to = 0;
    edit->GetSelection(&from, &to);
    // The new editor has all three characters of "rpm" selected, so typing replaces them.
    EXPECT_EQ(to - from, 3);
    typeAndEnter(edit, "engine rpm");
    EXPECT_EQ(model.element(1).name, String("engine rpm"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(host.actions, std::vector<ulvo::CloseEditorAction>{ulvo::CloseEditorAction::Commit});
}

TEST_F(FieldEditorTest, RealColumnEditsTheRowInItsAlignment)
{
    auto* edit = dynamic_cast<uw::DoubleEdit*>(editorFor(0, 1, 2));
    ASSERT_NE(edit, nullptr);
    // Alignment 2, passed in by editorFor, shows up as right-aligned text.
    EXPECT_TRUE(edit->HasFlag(wxTE_RIGHT));
    EXPECT_EQ(edit->text(), String("1.5"));
    typeAndEnter(edit, "0.25");
    EXPECT_DOUBLE_EQ(model.element(0).gain, 0.25);
    // A text that is no number never reaches the row.
    typeAndEnter(edit, "-");
    EXPECT_DOUBLE_EQ(model.element(0).gain, 0.25);
}

TEST_F(FieldEditorTest, NoEditorOutsideTheRowsOrForReadOnlyColumns)
{
    // Column 2 has no editor. The others miss the grid: the two rows are 0 and 1, and there is no
    // column 7.
    EXPECT_EQ(editorFor(0, 2), nullptr);
    EXPECT_EQ(editorFor(2, 0), nullptr);
    EXPECT_EQ(editorFor(-1, 0), nullptr);
    EXPECT_EQ(editorFor(0, 7), nullptr);
    EXPECT_FALSE(model.editsRootModel());
}

TEST_F(FieldEditorTest, ReleasedEditorGoesAfterTheEvent)
{
    wxWindow* editor = editorFor(0, 0);
    // Turns null once the window is deleted, so it can be asked safely after the release.
    wxWeakRef<wxWindow> watch(editor);
    // The editor may still be handling the event that closes it, so it must survive this call and
    // go with the posted events.
    model.releaseEditor(editor, model, ulvo::ModelIndex(0, 0), {}, &host);
    EXPECT_TRUE(watch);
    runPosted();
    EXPECT_FALSE(watch);
}

} // namespace
