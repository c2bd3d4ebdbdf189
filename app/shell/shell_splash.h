#pragma once
// The picture shown while the program starts, and the display it is shown on.
#include <wx/bitmap.h>
#include <wx/modalhook.h>

#include <functional>

namespace ulvo::gui::wx
{
class SplashFrame;
}

namespace ryn
{

// The splash's ground colour.
inline const unsigned char kSplashGround[3] = {22, 29, 31};

// 0 unless "display_index" names one of two or more displays.
unsigned splashDisplayIndex();
// The scale factor of that display.
double splashScaleFactor();
// The picture at scale `scale`: logo, "RYN", "Ulvo Ryndesk" and the version on the ground colour.
wxBitmap drawSplashBitmap(double scale);
ulvo::gui::wx::SplashFrame* createSplash();

// Closes the splash before any modal dialog (message box, question, file dialog) shows: the
// splash stays above other windows and would hide it. Registered for its lifetime.
class SplashModalCloser : public wxModalDialogHook
{
public:
    explicit SplashModalCloser(std::function<void()> closeSplash);
    ~SplashModalCloser() override;
    SplashModalCloser(const SplashModalCloser&) = delete;
    SplashModalCloser& operator=(const SplashModalCloser&) = delete;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::function<void()> m_closeSplash;
};

} // namespace ryn
