#pragma once
// Answers the next modal dialog by running `answer` inside its modal loop, so a test can drive a
// dialog that blocks in ShowModal.
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>
#include <utility>

class AnswerHook : public wxModalDialogHook
{
public:
    explicit AnswerHook(std::function<void(wxDialog*)> answer) : m_answer(std::move(answer)) { Register(); }
    ~AnswerHook() override { Unregister(); }
    AnswerHook(const AnswerHook&) = delete;
    AnswerHook& operator=(const AnswerHook&) = delete;

protected:
    int Enter(wxDialog* dialog) override
    {
        dialog->CallAfter([this, dialog] { m_answer(dialog); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxDialog*)> m_answer;
};

// Ends the next modal dialogs at once with `answer`, as if its button had been pressed.
class FixedAnswer : public wxModalDialogHook
{
public:
    explicit FixedAnswer(int answer) : m_answer(answer) { Register(); }
    ~FixedAnswer() override { Unregister(); }
    FixedAnswer(const FixedAnswer&) = delete;
    FixedAnswer& operator=(const FixedAnswer&) = delete;

protected:
    int Enter(wxDialog*) override { return m_answer; }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

// Presses `button` as a click would, from inside the dialog's loop.
inline void click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}
