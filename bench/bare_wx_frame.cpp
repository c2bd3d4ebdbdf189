// The reference of the start-up benchmark: the least wxWidgets program that maps a frame.
#include <wx/app.h>
#include <wx/frame.h>

class BareFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare wx frame", wxDefaultPosition, wxSize(800, 600));
        frame->Show();
        return true;
    }
};

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BareFrameApp);
    return wxEntry(argc, argv);
}
