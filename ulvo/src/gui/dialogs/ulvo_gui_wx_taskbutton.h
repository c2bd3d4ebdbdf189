#pragma once
// The large command button of task dialogs: an icon, a title in the instruction look, an
// optional description and note; no frame at rest, a blue frame under the mouse and a grey one
// with the keyboard focus.
#include "ulvo_gui_wx_button.h"
#include "ulvo_icon.h"
#include "ulvo_string.h"

#include <wx/font.h>

#include <vector>

namespace ulvo::gui::wx
{

struct TaskButtonStyle
{
    wxFont titleFont;
    wxFont descriptionFont;
    wxFont noteFont;
    wxColour titleColour;
    wxColour descriptionColour;
    wxColour noteColour;
};

struct TaskButtonContent
{
    Icon icon;
    String title;
    String description;
    String note;
};

class TaskButton : public Button
{
public:
    TaskButton(wxWindow* parent, wxWindowID id, const TaskButtonContent& content);

    const TaskButtonStyle& style() const { return m_style; }
    bool hovered() const { return m_hovered; }

protected:
    void drawButton(wxDC& dc) override;

private:
    void measure();
    void onEraseBackground(wxEraseEvent& event);
    void onMouse(wxMouseEvent& event);
    void onFocusChange(wxFocusEvent& event);
    void drawFrame(wxDC& dc, const wxSize& size, bool focused);

    TaskButtonStyle m_style;
    TaskButtonContent m_content;
    bool m_hovered = false;
    std::vector<String> m_descriptionLines;
    int m_lineHeight = 0;

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
