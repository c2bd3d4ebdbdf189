#pragma once
// The toolkit's own file dialog driven from inside its modal run by the real keyboard, as a user
// works it: the test lists the steps, and each is taken once the dialog is shown and the one
// before it is done. Other modal dialogs that open meanwhile are answered by the test.
#include "modal_answer_hook.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class NativeFileDialogKeys : public TestModalHook
{
public:
    // Acts on the running dialog and answers whether it is done; asked again on the next tick
    // until it is.
    using Step = std::function<bool(wxFileDialog&)>;
    // The answer to any other modal dialog, given its text.
    using Answer = std::function<int(const std::string&)>;

    explicit NativeFileDialogKeys(std::vector<Step> steps, Answer others = {})
        : NativeFileDialogKeys(std::move(others))
    {
        take(std::move(steps));
    }
    explicit NativeFileDialogKeys(Answer others) : m_others(std::move(others))
    {
        // The dialog keeps its state in the settings store, which without a session bus would
        // only warn; and the recent files would be written into a sandbox long gone.
        setenv("GSETTINGS_BACKEND", "memory", 0);
        g_object_get(gtk_settings_get_default(), "gtk-recent-files-enabled", &m_recentFiles, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
        m_timer.Start(kTick);
    }
    ~NativeFileDialogKeys() override
    {
        g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", m_recentFiles, nullptr);
    }

    // The steps, for a test whose steps need the driver.
    void take(std::vector<Step> steps) { m_steps = std::move(steps); }

    // Types the text and presses Return at once, as a quick typist does. An absolute path is
    // typed from the folder the dialog shows (see typedPath).
    static Step typedAndEntered(const std::string& text)
    {
        return [text](wxFileDialog& dialog)
        {
            ulvo::testing::XTestKeyboard::type(typedPath(dialog, text));
            ulvo::testing::XTestKeyboard::tap("Return");
            return true;
        };
    }
    static Step typed(const std::string& text)
    {
        return [text](wxFileDialog& dialog)
        {
            ulvo::testing::XTestKeyboard::type(typedPath(dialog, text));
            return true;
        };
    }
    static Step pressed(const char* key)
    {
        return [key](wxFileDialog&)
        {
            ulvo::testing::XTestKeyboard::tap(key);
            return true;
        };
    }
    // Waits for the question GTK asks over the dialog itself, such as whether to replace a file,
    // and gives it the answer (a GTK response, GTK_RESPONSE_ACCEPT for its affirmative button).
    static Step gtkQuestionAnswered(int response)
    {
        return [response](wxFileDialog& dialog)
        {
            GList* windows = gtk_window_list_toplevels();
            GtkWidget* question = nullptr;
            for (GList* node = windows; node != nullptr; node = node->next)
            {
                auto* window = GTK_WINDOW(node->data);
                if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
                    gtk_window_get_transient_for(window) == GTK_WINDOW(dialog.GetHandle()))
                    question = GTK_WIDGET(window);
            }
            g_list_free(windows);
            if (question != nullptr)
                gtk_dialog_response(GTK_DIALOG(question), response);
            return question != nullptr;
        };
    }
    // Waits until the dialog lets its Open or Save button be pressed.
    static Step acceptEnabled()
    {
        return [](wxFileDialog& dialog)
        {
            GtkWidget* accept =
                gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog.GetHandle()), GTK_RESPONSE_ACCEPT);
            return accept != nullptr && gtk_widget_is_sensitive(accept);
        };
    }
    // Waits until the dialog has opened for the given time, counting from 1.
    Step inRun(int run) const
    {
        return [this, run](wxFileDialog&) { return runs >= run; };
    }
    // The name the dialog shows in its name field.
    static std::string shownName(wxFileDialog& dialog)
    {
        gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog.GetHandle()));
        const std::string text = name != nullptr ? name : "";
        g_free(name);
        return text;
    }

    // How many times a file dialog ran, and the texts of the other dialogs.
    int runs = 0;
    std::vector<std::string> others;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
        {
            // The native dialog's run enters the hook twice, as a file dialog and as a dialog.
            if (files != m_dialog)
            {
                m_dialog = files;
                m_ticks = 0;
                ++runs;
            }
            return wxID_NONE;
        }
        others.push_back(dialogText(dialog));
        if (m_others)
            return m_others(others.back());
        ADD_FAILURE() << "unexpected dialog: " << others.back();
        return wxID_CANCEL;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_dialog)
            m_dialog = nullptr;
    }

private:
    // GTK reads each folder of a path as it is typed, and leaks the names it read of entries that
    // vanish from it meanwhile. Other tests and builds make and remove entries in the temporary
    // folder all the time, so an absolute path is typed from the shown folder instead, as a user
    // may: "./" or "../" first, which opens the location field as "/" does.
    static std::string typedPath(wxFileDialog& dialog, const std::string& text)
    {
        gchar* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog.GetHandle()));
        const std::filesystem::path folder = shown != nullptr ? shown : "";
        g_free(shown);
        const std::filesystem::path path(text);
        if (!path.is_absolute() || folder.empty())
            return text;
        const std::string relative = path.lexically_relative(folder).string();
        if (relative.empty())
            return text;
        return relative.starts_with("..") ? relative : "./" + relative;
    }

    static constexpr int kTick = 20;
    // Ticks until the shown dialog has the pointer and so the keys, and the limit of one run.
    static constexpr int kPointerTicks = 10;
    static constexpr int kRunTicks = 10000 / kTick;

    void tick()
    {
        if (m_dialog == nullptr || !m_dialog->IsModal() || !m_dialog->IsShownOnScreen())
            return;
        ++m_ticks;
        if (m_ticks == 1)
        {
            // Without a window manager the keys go to the window under the pointer.
            const wxRect area = m_dialog->GetScreenRect();
            ulvo::testing::XTestPointer::moveTo(area.x + area.width / 2, area.y + 10);
            return;
        }
        if (m_ticks < kPointerTicks)
            return;
        if (m_next < m_steps.size())
        {
            if (m_steps[m_next](*m_dialog))
                ++m_next;
            return;
        }
        if (m_ticks > kRunTicks)
        {
            ADD_FAILURE() << "the file dialog is still open after its last step";
            m_dialog->EndModal(wxID_CANCEL);
        }
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    Answer m_others;
    wxFileDialog* m_dialog = nullptr;
    int m_ticks = 0;
    gboolean m_recentFiles = TRUE;
    wxTimer m_timer;
};
