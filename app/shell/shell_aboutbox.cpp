/*
 * Builds the about dialog entirely in its constructor, then fits it to its contents and centres
 * it; only the licence button acts later. One version record of the program feeds both the product
 * line and legal notice in the left column and versionBlock() in the right one. The controls are
 * children of the dialog and the sizers hang under the one given to SetSizerAndFit(), so wxWidgets
 * destroys them with the window.
 */
#include "shell_aboutbox.h"

#include "shell_identity.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_shell.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"
#include "ulvo_versioninfo.h"

#include <boost/version.hpp>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/version.h>

#include <memory>

namespace ryn
{

namespace
{

constexpr const wchar_t* kEcuDefinitionVersion = L"ULVO INI File V3.34";

// wxWidgets can hand back a substitute when a face is not installed, and IsOk() is still true for
// it. Comparing the face name catches that, and the swiss family then stands in at the same 20
// points.
wxFont productFont()
{
    wxFont font(wxFontInfo(20).FaceName("Segoe UI SemiLight"));
    if (font.IsOk() && font.GetFaceName() == "Segoe UI SemiLight")
        return font;
    return wxFont(wxFontInfo(20).Family(wxFONTFAMILY_SWISS));
}

wxStaticText* centredText(wxWindow* parent, const ulvo::String& text)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                            wxALIGN_CENTRE_HORIZONTAL);
}

using VersionReader = std::unique_ptr<ulvo::FileVersionInfo, void (*)(ulvo::FileVersionInfo*)>;

// The deleter gives the record back through release() when the caller's VersionReader goes out of
// scope, so a pointer from get() must not be kept longer.
VersionReader programVersionReader()
{
    return VersionReader(ulvo::VersionInfo::ofModule(), &ulvo::VersionInfo::release);
}

} // namespace

ulvo::String AboutBox::versionBlock(const ulvo::FileVersionInfo* program)
{
    const std::array<int, 4> v = ulvo::VersionInfo::fileVersion(program);
    const ulvo::String version =
        ulvo::String(L"%1.%2.%3 build %4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]).toString();
    ulvo::String text = ulvo::String(L"Version %1\nBuilt On %2\n")
                            .arg(version)
                            .arg(ulvo::VersionInfo::buildDateTime(program))
                            .toString();
    text +=
        ulvo::String(L"Supported ECU Definition File Version: %0\n").arg(kEcuDefinitionVersion).toString();
    // The storage library is built into the program, so it carries the program's version.
    text += ulvo::String(L"Brindle Version: %0.%1.%2\n").arg(v[0]).arg(v[1]).arg(v[2]).toString();
    text += ulvo::String(L"wxWidgets Version: %0.%1.%2\n")
                .arg(wxMAJOR_VERSION)
                .arg(wxMINOR_VERSION)
                .arg(wxRELEASE_NUMBER)
                .toString();
    // BOOST_VERSION packs three parts into one integer: 123456 would split into 123456 / 100000 =
    // 1, 1234 % 1000 = 234 and 123456 % 100 = 56.
    text += ulvo::String(L"Boost Library Version: %0.%1.%2\n")
                .arg(BOOST_VERSION / 100000)
                .arg(BOOST_VERSION / 100 % 1000)
                .arg(BOOST_VERSION % 100)
                .toString();
    return text;
}

AboutBox::AboutBox(wxWindow* parent)
    : Dialog(parent, ulvo::String(L"About %1").arg(kDisplayName).toString(),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    // Kept in a member because the button handler reads it after the constructor has returned.
    m_licenceFolder = ulvo::fs::join(ulvo::fs::programFolder(), L"licenses");
    const VersionReader program = programVersionReader();
    const std::array<int, 4> v = ulvo::VersionInfo::fileVersion(program.get());
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 10));

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->AddSpacer(gap);
    const ulvo::gui::wx::Icon logo = ulvo::gui::wx::LoadPngIcon("ulvo_logo_150.png");
    // Without the image the row is left out and hasLogo() stays false; the gaps around it remain.
    if (!logo.isEmpty())
    {
        m_hasLogo = true;
        // The two stretch spacers can centre the image only because wxEXPAND gives the row the
        // full column width.
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddStretchSpacer();
        row->Add(new ulvo::gui::wx::ImageWidget(this, logo));
        row->AddStretchSpacer();
        left->Add(row, 0, wxEXPAND);
    }
    left->AddSpacer(gap);
    wxStaticText* product = centredText(
        this, ulvo::String(L"%0 %1.%2.%3").arg(kDisplayName).arg(v[0]).arg(v[1]).arg(v[2]).toString());
    product->SetFont(productFont());
    left->Add(product, 0, wxALIGN_CENTRE_HORIZONTAL);
    left->Add(centredText(this, {}));
    left->Add(centredText(this, ulvo::VersionInfo::legalNotice(program.get())), 0, wxALIGN_CENTRE_HORIZONTAL);
    left->Add(centredText(this, {}));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->AddSpacer(gap);
    right->AddStretchSpacer();
    right->Add(centredText(this, versionBlock(program.get())), 0, wxALIGN_CENTRE_HORIZONTAL);
    right->AddStretchSpacer();
    right->AddSpacer(gap);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND | wxRIGHT, gap);
    columns->Add(right, 1, wxEXPAND);
    auto* licences = new wxButton(this, wxID_ANY, ulvo::translate(L"View Licenses"));
    // A missing folder or file manager is not worth a message.
    licences->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ulvo::fs::shellExplore(m_licenceFolder); });

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(columns, 1, wxEXPAND);
    all->Add(centredText(this, {}));
    all->Add(licences, 0, wxALIGN_CENTRE_HORIZONTAL);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(all, 1, wxEXPAND | wxALL, gap);
    // Fitting needs the whole sizer tree in place, and centring needs the fitted size, so these
    // two come last and in this order.
    SetSizerAndFit(border);
    Centre();
}

} // namespace ryn
