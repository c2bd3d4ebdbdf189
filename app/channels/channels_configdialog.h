#pragma once
// The modeless "Channel List Configuration" dialog of one channel list: every control writes its
// value into the view at once, so there is no Apply or Cancel. The view keeps at most one.
#include "channellist_namelist.h"
#include "channellist_viewmodel.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_scopedconnection.h"

#include <memory>
#include <vector>

class ChannelsView;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class GenericModelEditor;
class SpinBox;
class TextEdit;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

class ChannelListEditor;

class ChannelsViewConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    ChannelsViewConfigDialog(wxWindow* parent, ChannelsView* view);
    ~ChannelsViewConfigDialog() override;

    // Copies the view's options into the controls; the view calls it after changing one.
    void refreshFromView();
    void addAll();
    void removeAll();
    // Picks channels and inserts them behind the list's first selected row.
    void addChannels();
    // The names behind the first selected row, or at the end.
    void insertNames(const std::vector<ulvo::String>& names);

    ryn::ChannelNameRows& nameList() { return m_nameList; }
    ulvo::gui::wx::GenericModelEditor& listEditor();
    ulvo::gui::wx::TextEdit* titleEdit() const { return m_titleEdit; }
    ulvo::gui::wx::CheckBox* showLimitsBox() const { return m_showLimitsBox; }
    ulvo::gui::wx::CheckBox* rawBox() const { return m_rawBox; }
    ulvo::gui::wx::CheckBox* hexBox() const { return m_hexBox; }
    ulvo::gui::wx::SpinBox* maxColumnsSpin() const { return m_maxColumnsSpin; }
    ulvo::gui::wx::SpinBox* timePrecisionSpin() const { return m_timePrecisionSpin; }
    ulvo::gui::wx::SpinBox* distancePrecisionSpin() const { return m_distancePrecisionSpin; }
    ulvo::gui::wx::CheckBox* cursorDetailsBox() const { return m_cursorDetailsBox; }
    ulvo::gui::wx::CheckBox* detailBox(int kind) const { return m_detailBoxes[kind]; }
    ulvo::gui::wx::DataBoundComboBox<int>* sortCombo() const { return m_sortCombo; }
    ulvo::gui::wx::CheckBox* showAllBox() const { return m_showAllBox; }
    ulvo::gui::wx::Button* addAllButton() const { return m_addAllButton; }
    ulvo::gui::wx::Button* removeAllButton() const { return m_removeAllButton; }

private:
    void buildControls();
    void layoutControls();
    void connectControls();
    void applyShowAllRule();
    void reloadNames();

    bool m_refreshing = false;
    ChannelsView* m_view;
    ulvo::gui::wx::TextEdit* m_titleEdit = nullptr;
    ulvo::gui::wx::CheckBox* m_showLimitsBox = nullptr;
    ulvo::gui::wx::CheckBox* m_rawBox = nullptr;
    ulvo::gui::wx::CheckBox* m_hexBox = nullptr;
    ulvo::gui::wx::SpinBox* m_maxColumnsSpin = nullptr;
    ulvo::gui::wx::SpinBox* m_timePrecisionSpin = nullptr;
    ulvo::gui::wx::SpinBox* m_distancePrecisionSpin = nullptr;
    ulvo::gui::wx::CheckBox* m_cursorDetailsBox = nullptr;
    ulvo::gui::wx::CheckBox* m_detailBoxes[ryn::kDetailKindCount] = {};
    ulvo::gui::wx::DataBoundComboBox<int>* m_sortCombo = nullptr;
    ulvo::gui::wx::CheckBox* m_showAllBox = nullptr;
    std::unique_ptr<ChannelListEditor> m_listEditor;
    ryn::ChannelNameRows m_nameList;
    ulvo::gui::wx::Button* m_addAllButton = nullptr;
    ulvo::gui::wx::Button* m_removeAllButton = nullptr;
    // Ended by whichever goes first, the dialog or the view.
    std::vector<ulvo::ScopedConnection> m_viewConnections;
};
