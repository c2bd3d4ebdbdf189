#pragma once
// The modal about box: the program's version and build, the versions of the libraries it was
// built with, its legal notice and a button that opens the folder of the libraries' licences.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_string.h"

namespace ulvo
{
class FileVersionInfo;
}

namespace ryn
{

class AboutBox : public ulvo::gui::wx::Dialog
{
public:
    explicit AboutBox(wxWindow* parent);

    // "Version 4.2.38 build 1946\nBuilt On ...\n..." for the version record read.
    static ulvo::String versionBlock(const ulvo::FileVersionInfo* program);
    const ulvo::String& licenceFolder() const { return m_licenceFolder; }
    bool hasLogo() const { return m_hasLogo; }

private:
    ulvo::String m_licenceFolder;
    bool m_hasLogo = false;
};

} // namespace ryn
