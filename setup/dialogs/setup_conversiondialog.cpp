/*
 * Builds the dialog shown once a setup has been converted to another descriptor: command buttons
 * on top and an HTML report of the conversion's messages below. Each of the two factories fills a
 * DialogTexts, describe() turns it and the conversion into the task dialog's contents, and the
 * constructor adds the page made by reportHtml(). The conversion is read only while the dialog is
 * being built; afterwards the dialog works from its own copy of the page. The window geometry is
 * loaded as the last step of construction and saved on destruction, under the same key.
 */
#include "setup_conversiondialog.h"

#include "convert_setupconversion.h"

#include "ulvo_entities.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_hsl.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <cstdio>
#include <cstdlib>

namespace ryn::kps
{
namespace
{

using ulvo::gui::wx::Rgba8;

// Values for the normal theme. statusColour() may hand them to invertLightness() as text, so they
// must stay a hash followed by six hex digits.
constexpr const wchar_t* kErrorColour = L"#E92C2C";
constexpr const wchar_t* kWarningColour = L"#F98600";
constexpr const wchar_t* kSuccessColour = L"#00BA34";

// Alpha is dropped. Eight characters hold exactly the hash, six digits and the terminating null,
// which suffices because a byte channel prints as two digits: 233, 44, 44 gives "#E92C2C".
ulvo::String colourText(const Rgba8& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return ulvo::fromUtf8(text);
}

ulvo::String systemColour(int number)
{
    const wxColour colour = ulvo::gui::wx::SystemColour(number);
    return colourText({colour.Red(), colour.Green(), colour.Blue(), 255});
}

// Theme mode 1 gets the colour with inverted lightness, any other mode the colour as written. The
// system colours in reportHtml() do not pass through here.
ulvo::String statusColour(const wchar_t* colour)
{
    return ulvo::gui::wx::App::themeMode() == 1 ? invertLightness(colour) : ulvo::String(colour);
}

// Escaping makes a message containing "<" or "&" show literally instead of being read as markup.
// The colour is inserted as it is, so it must already be a plain colour value.
void addMessage(ulvo::String& page, const ulvo::String& text, const ulvo::String& colour)
{
    page += L"<div><font color=\"" + colour + L"\">\n" + ulvo::escapeEntities(text) + L"</font></div>\n";
}

ulvo::gui::wx::TaskDialogButton commandButton(int id, const ulvo::String& text, const ulvo::String& note,
                                              const wchar_t* icon)
{
    ulvo::gui::wx::TaskDialogButton button;
    button.id = id;
    button.text = text;
    button.note = note;
    button.icon = ulvo::gui::wx::ThemedPngIcon(icon);
    button.flags = 0;
    button.style = ulvo::gui::wx::TaskDialogButton::CentrePlacement;
    return button;
}

// The wording that differs between the two factories. describe() translates the texts, so they are
// stored untranslated. Both factories initialise the members by position: a change of order here
// has to be repeated there.
struct DialogTexts
{
    const char* title;
    const char* succeeded;
    int firstId;
    const char* firstText;
    const wchar_t* firstIcon;
    const char* firstNote;
    const char* cancelNote;
};

// A failed conversion replaces texts.succeeded and gets no first button, which leaves Cancel as
// the only command button.
ulvo::gui::wx::TaskDialogInfo describe(const SetupConversion& conversion, const DialogTexts& texts)
{
    const bool failed = conversion.failed();
    ulvo::gui::wx::TaskDialogInfo info;
    info.caption = ulvo::translate(texts.title);
    info.instruction = ulvo::translate(failed ? "Setup conversion failed" : texts.succeeded);
    info.icon = ulvo::gui::wx::ThemedPngIcon(failed ? L"error.48x48.png" : L"question.48x48.png");
    // %0 takes the descriptor converted to and %1 the one the setup came from, so the arg() calls
    // must keep this order.
    info.content =
        ulvo::translate("The logger hardware descriptor used to create the setup was not the same as the "
                        "logger being programmed:\nLogger: %0\nSetup: %1")
            .arg(conversion.targetDescriptor())
            .arg(conversion.sourceDescriptor());
    if (!failed)
        info.commandButtons.push_back(commandButton(texts.firstId, ulvo::translate(texts.firstText),
                                                    ulvo::translate(texts.firstNote), texts.firstIcon));
    info.commandButtons.push_back(commandButton(SetupConversionDialog::kCancel, ulvo::translate("Cancel"),
                                                ulvo::translate(texts.cancelNote), L"cross.png"));
    info.footer = false;
    return info;
}

} // namespace

// Reads the digits as one number and splits it into bytes: "#E92C2C" becomes red 233, green 44,
// blue 44. The hash is optional, but six digits are expected: "#FFF" is read as 0x000FFF, not
// widened. Text without hex digits gives 0, which is black and comes back as white.
ulvo::String invertLightness(const ulvo::String& colour)
{
    const unsigned long value =
        std::wcstoul(colour.wc_str() + (colour.StartsWith(L"#") ? 1 : 0), nullptr, 16);
    const Rgba8 rgb{static_cast<std::uint8_t>((value >> 16) & 0xFF),
                    static_cast<std::uint8_t>((value >> 8) & 0xFF), static_cast<std::uint8_t>(value & 0xFF),
                    255};
    return colourText(ulvo::gui::wx::invertLightness(rgb));
}

ulvo::String SetupConversionDialog::reportHtml(const SetupConversion& conversion)
{
    using ulvo::logging::Level;
    const ulvo::String background = systemColour(wxSYS_COLOUR_WINDOW);
    const ulvo::String text = systemColour(wxSYS_COLOUR_WINDOWTEXT);
    const ulvo::String link = systemColour(wxSYS_COLOUR_HIGHLIGHT);
    const ulvo::String red = statusColour(kErrorColour);
    const ulvo::String orange = statusColour(kWarningColour);
    const ulvo::String green = statusColour(kSuccessColour);
    const std::int32_t errors = conversion.errorCount();
    const std::int32_t warnings = conversion.warningCount();
    const IssueList& messages = conversion.messages();

    ulvo::String page =
        L"<html>\n<head><style type=\"text/css\">\n*{font-family:sans-serif;}\n</style></head>\n";
    page += L"<body bgcolor=\"" + background + L"\" text=\"" + text + L"\" link=\"" + link + L"\">\n";
    page += L"<h3>" + ulvo::translate("Setup Conversion Report") + L"</h3>\n";
    // The report judges success by the error count, while describe() asks failed() for the
    // instruction and the buttons.
    page += L"<div><font color=\"" + (errors != 0 ? red : green) + L"\"><b>" +
            ulvo::translate(errors != 0 ? "Conversion Failed" : "Conversion Succeeded") +
            L"</b></font></div>\n";
    page += L"<div><font color=\"" + (errors != 0 ? red : text) + L"\"><b>" +
            ulvo::translate("%0 Errors").arg(errors) + L"</b></font>, ";
    page += L"<font color=\"" + (warnings != 0 ? orange : text) + L"\"><b>" +
            ulvo::translate("%0 Warnings").arg(warnings) + L"</b></font></div>\n";
    page += L"<p>Converting <i>" + ulvo::escapeEntities(conversion.sourceDescriptor()) + L"</i><br/>To <i>" +
            ulvo::escapeEntities(conversion.targetDescriptor()) + L"</i></p>\n";
    // Errors and warnings get sections of their own, left out at a count of zero, and appear again
    // in the full list further down. One error, two warnings and five other messages thus give 1 +
    // 2 + 8 = 11 message lines.
    if (errors != 0)
    {
        page += L"<h4>" + ulvo::translate("Errors") + L"</h4>\n";
        for (const Issue& issue : messages.issues())
            if (issue.severity == Level::Error)
                addMessage(page, issue.text, red);
    }
    if (warnings != 0)
    {
        page += L"<h4>" + ulvo::translate("Warnings") + L"</h4>\n";
        for (const Issue& issue : messages.issues())
            if (issue.severity == Level::Warning)
                addMessage(page, issue.text, orange);
    }
    page += L"<h4>" + ulvo::translate("Conversion Messages") + L"</h4>\n";
    for (const Issue& issue : messages.issues())
        addMessage(page, issue.text,
                   issue.severity == Level::Error     ? red
                   : issue.severity == Level::Warning ? orange
                                                      : text);
    page += L"</body>\n</html>\n";
    return page;
}

// The caller owns the dialog and should release it before the parent window goes, because
// wxWidgets destroys children along with their parent.
std::unique_ptr<SetupConversionDialog> SetupConversionDialog::createManual(wxWindow* parent,
                                                                           const SetupConversion& conversion,
                                                                           const ulvo::String& settingsKey)
{
    const DialogTexts texts{
        "Setup Conversion", "Conversion succeeded",
        kEditConverted,     "Edit Converted Setup",
        L"windows.png",     "Edit the setup in a new setup editor window prior to saving.",
        "Discard setup."};
    return std::make_unique<SetupConversionDialog>(parent, describe(conversion, texts), conversion,
                                                   settingsKey);
}

std::unique_ptr<SetupConversionDialog> SetupConversionDialog::createProgram(wxWindow* parent,
                                                                            const SetupConversion& conversion,
                                                                            const ulvo::String& settingsKey)
{
    const DialogTexts texts{"Setup Version Changed", "Save converted setup file before programming?",
                            kSaveConverted,          "Save Converted Setup",
                            L"saveas.png",           "Save the setup under a new file name.",
                            "Abort programming."};
    return std::make_unique<SetupConversionDialog>(parent, describe(conversion, texts), conversion,
                                                   settingsKey);
}

SetupConversionDialog::SetupConversionDialog(wxWindow* parent, const ulvo::gui::wx::TaskDialogInfo& info,
                                             const SetupConversion& conversion,
                                             const ulvo::String& settingsKey)
    : TaskDialog(parent, info), m_settingsKey(settingsKey), m_page(reportHtml(conversion))
{
    // The panel and the view belong to their wxWidgets parents, so the raw pointers are never
    // deleted here.
    m_panel = new ulvo::gui::wx::Panel(this, 0L);
    m_panel->SetBackgroundColour(GetBackgroundColour());
    m_htmlView = new ulvo::gui::wx::HtmlView(m_panel);
    m_htmlView->SetName(L"htmlWindow");
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(m_htmlView, 1, wxEXPAND);
    m_panel->SetSizer(panelSizer);
    // With the header at proportion 0 and the report panel at 1, extra height goes to the report
    // when the dialog grows.
    if (wxSizerItem* header = GetSizer()->GetItem(headerPanel()))
        header->SetProportion(0);
    GetSizer()->Add(m_panel, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    m_htmlView->SetPage(m_page);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(500, 500)));
    Centre(wxBOTH);
    // Loaded after the default size and centring, which would otherwise overwrite the stored
    // geometry.
    ulvo::loadSettingsProperties({ulvo::gui::wx::GeometrySetting(m_settingsKey + L"/geometry", this)});
}

// Runs before the base class destructors, while the window still exists and its geometry can be
// read.
SetupConversionDialog::~SetupConversionDialog()
{
    ulvo::saveSettingsProperties({ulvo::gui::wx::GeometrySetting(m_settingsKey + L"/geometry", this)});
}

} // namespace ryn::kps
