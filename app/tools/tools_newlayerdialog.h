#pragma once
// Picks the log file and lap of a new layer from the project tree: OK is offered only on a lap
// row of a log file, and accepting overwrites the caller's layer with that file and lap.
#include "log_layer.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"

class AbstractProjectItem;
class AppProject;

namespace ulvo::gui::wx
{
class Button;
class GridKbdFindController;
class TreeGridAuto;
} // namespace ulvo::gui::wx

class NewLayerDialog : public ulvo::gui::wx::Dialog
{
public:
    NewLayerDialog(wxWindow* parent, AppProject& project, ryn::Layer& layer);
    ~NewLayerDialog() override;

    void accept() override;
    // The lap row the selection points at, with its log file; none otherwise.
    AbstractProjectItem* selectedLap() const;
    void selectLap(ryn::LogFile* logFile, int lap);

    ulvo::gui::wx::TreeGridAuto* tree() const { return m_tree; }
    ulvo::gui::wx::Button* okButton() const { return m_ok; }

private:
    void updateOk();
    void onTreeKey(wxKeyEvent& event);

    ulvo::GuardedPtr<AppProject> m_project;
    ulvo::GuardedPtr<ryn::Layer> m_layer;
    ulvo::gui::wx::TreeGridAuto* m_tree = nullptr;
    ulvo::gui::wx::Button* m_ok = nullptr;
    std::unique_ptr<ulvo::gui::wx::GridKbdFindController> m_find;
};
