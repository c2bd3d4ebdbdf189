#include "ulvo_gui_wx_balloontip.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_destroylater.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_toaster.h"

#include <wx/sizer.h>

namespace ulvo::gui::wx
{

wxPoint balloonPosition(const wxRect& target, const wxPoint& offset)
{
    return {target.x + offset.x, target.y + target.height + offset.y};
}

BalloonTip::BalloonTip(wxWindow* target, const String& text, const String& title)
    : wxPopupWindow(target, wxBORDER_SIMPLE)
{
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_INFOBK));
    SetForegroundColour(SystemColour(wxSYS_COLOUR_INFOTEXT));
    const int gap = StandardSpacing();
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    if (App::current())
        if (const Icon info = ThemedPngIcon("info.png"); !info.isEmpty())
            head->Add(new ImageWidget(this, info), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_title = new Label(this, title);
    wxFont bold = m_title->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_title->SetFont(bold);
    head->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    m_close = new Button(this, IconFromSvgPath(kCloseCrossPath, SystemColour(wxSYS_COLOUR_INFOTEXT)),
                         String(), wxBORDER_NONE);
    m_close->SetMinSize(ScaleSizeForDpi(this, wxSize(20, 20)));
    head->Add(m_close, 0, wxLEFT, gap);
    m_text = new Label(this, text);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(head, 0, wxEXPAND);
    column->Add(m_text, 0, wxTOP, gap);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizerAndFit(outer);
    m_close->clicked.connect(this, [this] { DestroyLater(this); });
}

BalloonTip* BalloonTip::show(wxWindow* target, const String& text, const String& title, const wxPoint& offset)
{
    auto* tip = new BalloonTip(target, text, title);
    tip->Move(balloonPosition(wxRect(target->GetScreenPosition(), target->GetSize()), offset));
    if (App* app = App::current())
    {
        GuardedPtr<BalloonTip> guarded(tip);
        app->activeChanged.connect(tip,
                                   [guarded](bool active)
                                   {
                                       if (!active && guarded)
                                           guarded->Destroy();
                                   });
    }
    tip->Show(true);
    return tip;
}

bool BalloonTip::Show(bool show)
{
    wxPopupWindow::Show(show);
    m_shown = show;
    return true;
}

} // namespace ulvo::gui::wx
