#pragma once
// How a setup's move to another logger hardware descriptor went, and what to do with the
// converted setup: edit it, save it before programming, or discard it.
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_string.h"

#include <memory>

namespace ulvo::gui::wx
{
class HtmlView;
class Panel;
} // namespace ulvo::gui::wx

namespace ryn::kps
{

class SetupConversion;

class SetupConversionDialog : public ulvo::gui::wx::TaskDialog
{
public:
    static constexpr int kEditConverted = 5002;
    static constexpr int kSaveConverted = 5100;
    static constexpr int kCancel = 5101;

    // The setup editor's conversion; it passes "SetupConversionDialog/manual".
    static std::unique_ptr<SetupConversionDialog>
    createManual(wxWindow* parent, const SetupConversion& conversion, const ulvo::String& settingsKey);
    // Before programming a logger; it passes "SetupConversionDialog/program".
    static std::unique_ptr<SetupConversionDialog>
    createProgram(wxWindow* parent, const SetupConversion& conversion, const ulvo::String& settingsKey);

    // The geometry is kept under settingsKey + "/geometry".
    SetupConversionDialog(wxWindow* parent, const ulvo::gui::wx::TaskDialogInfo& info,
                          const SetupConversion& conversion, const ulvo::String& settingsKey);
    ~SetupConversionDialog() override;

    // The messages come from setup files, so their texts are escaped.
    static ulvo::String reportHtml(const SetupConversion& conversion);

    ulvo::gui::wx::HtmlView* htmlView() const { return m_htmlView; }
    const ulvo::String& page() const { return m_page; }

private:
    ulvo::gui::wx::Panel* m_panel = nullptr;
    ulvo::gui::wx::HtmlView* m_htmlView = nullptr;
    ulvo::String m_settingsKey;
    ulvo::String m_page;
};

// "#RRGGBB" with its lightness L replaced by 1 - L, for the dark theme.
ulvo::String invertLightness(const ulvo::String& colourText);

} // namespace ryn::kps
