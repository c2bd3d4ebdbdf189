#pragma once
// One tab of the workspace: a page on which the user places views freely.
#include "dock_placedpanel.h"

#include "ulvo_signal.h"

class WorkPage : public MainDockPanelPlaced
{
public:
    explicit WorkPage(wxWindow* parent);
    ~WorkPage() override;

    // True while no view is placed on the page.
    bool isEmpty();

    // Raised when the page's layout changes; the workspace marks the project modified.
    ulvo::Signal0 pageChanged;
};
