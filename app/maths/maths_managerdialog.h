#pragma once
// The "Edit Maths" window: the maths manager panel with its editing actions and shortcuts, the
// project it follows, its saved geometry and column widths. One at a time, made on demand.
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_dialog.h"

#include <array>

class AppProject;
class MathManagerPanel;

class MathManagerDialog : public ulvo::gui::wx::Dialog
{
public:
    struct Actions
    {
        ulvo::gui::wx::Action undo{wxID_UNDO};
        ulvo::gui::wx::Action redo{wxID_REDO};
        ulvo::gui::wx::Action cut{wxID_CUT};
        ulvo::gui::wx::Action copy{wxID_COPY};
        ulvo::gui::wx::Action paste{wxID_PASTE};
        ulvo::gui::wx::Action remove{wxID_DELETE};
        ulvo::gui::wx::Action selectAll{wxID_SELECTALL};
        ulvo::gui::wx::Action selectNone{wxID_CLEAR};

        std::array<ulvo::gui::wx::Action*, 8> all()
        {
            return {&undo, &redo, &cut, &copy, &paste, &remove, &selectAll, &selectNone};
        }
    };

    explicit MathManagerDialog(wxWindow* parent);
    ~MathManagerDialog() override;

    // The one dialog, made hidden under the main frame and bound to its project on first use.
    static MathManagerDialog* instance();

    void setProject(AppProject* project);
    void loadSettings();
    // Run when the dialog is hidden or closed.
    void saveSettings();
    bool Show(bool show = true) override;
    MathManagerPanel& panel() { return *m_panel; }
    Actions& actions() { return m_actions; }
    // The dialog grows by what the channel grid lacks of its least width.
    void widenForChannelColumns();

protected:
    void onClose(wxCloseEvent& event) override;

private:
    void defineActions();

    Actions m_actions;
    MathManagerPanel* m_panel = nullptr;
    struct Receiver : ulvo::GuardedObject
    {
    } m_receiver;
};

// Opens the maths editor on the manager's row of a log channel's maths definition.
void editMathChannel(const ryn::LogChannelPtr& channel, wxWindow* parent);
