#pragma once
// The hooks by which a test answers the modal dialogs it opens.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <functional>
#include <string>
#include <utility>

// Base of every test's answering hook, registered for its lifetime. While none is, the window
// tests' main fails a test whose modal dialog opens: nothing would ever answer it.
class TestModalHook : public wxModalDialogHook
{
public:
    TestModalHook()
    {
        Register();
        ++s_registered;
    }
    ~TestModalHook() override
    {
        --s_registered;
        Unregister();
    }
    TestModalHook(const TestModalHook&) = delete;
    TestModalHook& operator=(const TestModalHook&) = delete;

    static bool anyRegistered() { return s_registered > 0; }

private:
    static inline int s_registered = 0;
};

// Answers the next modal dialog by running `answer` inside its modal loop, so a test can drive a
// dialog that blocks in ShowModal.
class AnswerHook : public TestModalHook
{
public:
    explicit AnswerHook(std::function<void(wxDialog*)> answer) : m_answer(std::move(answer)) {}

protected:
    int Enter(wxDialog* dialog) override
    {
        // A native message box runs the toolkit's own loop, which EndModal cannot end.
        if (dynamic_cast<wxMessageDialogBase*>(dialog) != nullptr)
        {
            ADD_FAILURE() << "AnswerHook cannot end the message box \"" << dialog->GetTitle().utf8_string()
                          << "\"; answer it with AnswerWith";
            return wxID_CANCEL;
        }
        dialog->CallAfter(
            [this, dialog]
            {
                m_answer(dialog);
                // An answer cut short by a failed assertion would leave the dialog waiting.
                if (::testing::Test::HasFatalFailure() && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxDialog*)> m_answer;
};

// Ends the next modal dialogs at once with `answer`, as if its button had been pressed.
class FixedAnswer : public TestModalHook
{
public:
    explicit FixedAnswer(int answer) : m_answer(answer) {}

protected:
    int Enter(wxDialog*) override { return m_answer; }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

// Ends each modal dialog at once, without showing it, with what `answer` gives for it.
class AnswerWith : public TestModalHook
{
public:
    explicit AnswerWith(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer)) {}

protected:
    int Enter(wxDialog* dialog) override { return m_answer(dialog); }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

// For a test that answers its dialogs itself, by the keys it sends or from a timer that waits for
// the toolkit's own modal loop: lets them run.
class AnsweredByTest : public TestModalHook
{
protected:
    int Enter(wxDialog*) override { return wxID_NONE; }
    void Exit(wxDialog*) override {}
};

// The texts a dialog shows: a message box's message, else its labels.
inline std::string dialogText(wxWindow* window)
{
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(window))
        return (box->GetMessage() + " " + box->GetExtendedMessage()).Trim().utf8_string();
    std::string text;
    for (wxWindow* child : window->GetChildren())
    {
        const std::string inner = dynamic_cast<wxStaticTextBase*>(child) != nullptr
                                      ? child->GetLabel().utf8_string()
                                      : dialogText(child);
        if (!inner.empty())
            text += (text.empty() ? "" : " / ") + inner;
    }
    return text;
}

// Presses `button` as a click would, from inside the dialog's loop.
inline void click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}
