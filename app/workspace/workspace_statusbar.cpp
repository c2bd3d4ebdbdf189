#include "workspace_statusbar.h"

StatusBar::StatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE)
{
    SetFieldsCount(1);
}

StatusBar::~StatusBar() = default;

void StatusBar::setMessage(const ulvo::String& text)
{
    SetStatusText(text, 0);
}

ulvo::String StatusBar::message() const
{
    return ulvo::String(GetStatusText(0));
}
