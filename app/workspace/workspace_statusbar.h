#pragma once
// The status bar of the main window; its first field carries the program's messages.
#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <wx/statusbr.h>

class StatusBar : public wxStatusBar, public ulvo::GuardedObject
{
public:
    explicit StatusBar(wxWindow* parent);
    ~StatusBar() override;

    void setMessage(const ulvo::String& text);
    ulvo::String message() const;
};
