#pragma once
// A modal box answered with the real keyboard: the key is tapped once the box has the keyboard.
#include "modal_answer_hook.h"
#include "x_test_keyboard.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <string>
#include <utility>

// Types the text, if any, and taps the key once a window other than `owner` is the active one with
// a focused widget (the toolkit's own message box is no window of the program's), and ends a box
// the key left open.
class KeyForNextBox : public wxTimer
{
public:
    // A box that follows a file dialog is answered once that dialog has gone.
    enum class After
    {
        Nothing,
        FileDialog
    };

    KeyForNextBox(wxWindow* owner, const char* key, std::string typed = {}, After after = After::Nothing)
        : m_owner(owner), m_key(key), m_typed(std::move(typed)), m_passFileDialogs(after == After::FileDialog)
    {
        Start(50);
    }
    void Notify() override
    {
        GtkWindow* box = activeBox();
        if (box == nullptr)
            return;
        if (!m_tapped)
        {
            m_tapped = true;
            m_tappedAt = wxGetLocalTimeMillis();
            ulvo::testing::XTestKeyboard::type(m_typed);
            ulvo::testing::XTestKeyboard::tap(m_key);
            return;
        }
        if (wxGetLocalTimeMillis() - m_tappedAt < 3000)
            return;
        Stop();
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
                dialog->EndModal(wxID_ABORT);
        if (GTK_IS_DIALOG(box))
            gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_HELP);
    }

private:
    GtkWindow* activeBox() const
    {
        GtkWindow* found = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr; item = item->next)
        {
            auto* window = GTK_WINDOW(item->data);
            if (GTK_WIDGET(window) != m_owner->GetHandle() && gtk_window_is_active(window) &&
                gtk_window_get_focus(window) != nullptr &&
                !(m_passFileDialogs && GTK_IS_FILE_CHOOSER_DIALOG(window)))
                found = window;
        }
        g_list_free(windows);
        return found;
    }

    wxWindow* m_owner;
    const char* m_key;
    std::string m_typed;
    bool m_passFileDialogs;
    bool m_tapped = false;
    wxLongLong m_tappedAt;
    const AnsweredByTest m_answering;
};
