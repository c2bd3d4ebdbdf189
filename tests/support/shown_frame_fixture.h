#pragma once
// A shown top-level frame for window tests, with the helpers they share: letting the toolkit
// settle, running what was posted for later, reading pixels of a captured window and keeping a
// picture of it.
#include "ulvo_gui_wx_windowcapture.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/utils.h>

#include <cstdlib>

class ShownFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "window test", wxDefaultPosition, wxSize(400, 300));
        frame->Show();
        settle();
    }
    void TearDown() override
    {
        frame->Destroy();
        runPosted();
    }

    static void settle()
    {
        for (int i = 0; i < 20; ++i)
        {
            wxYield();
            wxMilliSleep(5);
        }
    }

    // Runs the events and delegates queued for after the current event, and deletes windows
    // whose destruction was deferred.
    static void runPosted()
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    static wxImage capture(wxWindow* window)
    {
        wxBitmap bitmap;
        ulvo::gui::wx::captureWindow(window, bitmap);
        return bitmap.ConvertToImage();
    }

    // Into RYN_SHOT_FOLDER when it is set, for a person to look at.
    static void saveShot(wxWindow* window, const char* name)
    {
        const char* folder = std::getenv("RYN_SHOT_FOLDER");
        if (!folder)
            return;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(window).SaveFile(wxString(folder) + "/" + name, wxBITMAP_TYPE_PNG);
    }

    static wxColour pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // Pixels as "#RRGGBB", readable in failure messages.
    static wxString pixelText(const wxImage& image, int x, int y)
    {
        return pixel(image, x, y).GetAsString(wxC2S_HTML_SYNTAX);
    }

    wxFrame* frame = nullptr;
};
