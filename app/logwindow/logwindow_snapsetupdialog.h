#pragma once
// "Snap Setup": the project's cursor snapping, each change stored at once. The main frame keeps
// one and destroys it with its project.
#include "log_snapsettings.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"

class AppProject;

namespace ulvo::gui::wx
{
class CheckBox;
class SpinBox;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

class SnapSetupDialog : public ulvo::gui::wx::Dialog
{
public:
    static constexpr int kMaxSubdivisions = 128;

    SnapSetupDialog(wxWindow* parent, AppProject* project);

    // Stores the controls into the project's snap settings.
    void apply();

    ulvo::gui::wx::CheckBox& enabledBox() const { return *m_enabled; }
    ulvo::gui::wx::DataBoundComboBox<ryn::SnapMode>& modeBox() const { return *m_mode; }
    ulvo::gui::wx::SpinBox& subdivisionsBox() const { return *m_subdivisions; }

private:
    ulvo::GuardedPtr<AppProject> m_project;
    ulvo::gui::wx::CheckBox* m_enabled = nullptr;
    ulvo::gui::wx::DataBoundComboBox<ryn::SnapMode>* m_mode = nullptr;
    ulvo::gui::wx::SpinBox* m_subdivisions = nullptr;
};
