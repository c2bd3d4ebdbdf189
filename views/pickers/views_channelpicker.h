#pragma once
// The compact control that chooses one channel by name: a text box that completes while the user
// types, "…" for the channel selection dialog, an optional properties button, and drops of channel
// names. The choice is a name; users look the channel up themselves.
#include "views_channelnamesort.h"
#include "views_channelpickermodel.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_signal.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{
class AutoCompleteHandler;
class Button;
class DragDropEvent;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelSelectionDialog;
class LogContext;

class ChannelPicker : public ulvo::gui::wx::Panel
{
public:
    // Style bits; the window style's border bits (wxBORDER_NONE ...) choose the frame, themed
    // without any.
    static constexpr int kIconPropertiesButton = 1;
    static constexpr int kTextPropertiesButton = 2;
    static constexpr int kNoEmptyEntry = 4;
    // What one drop may bring from another program.
    static constexpr std::size_t kMaxDroppedNames = 256;
    static constexpr std::size_t kMaxDroppedNameLength = 1024;

    ChannelPicker(wxWindow* parent, int style);
    ~ChannelPicker() override;

    void setSource(LogContext* context);
    // Announces a name that differs from the current one.
    void setChannel(const ulvo::String& name);
    const ulvo::String& selectedName() const { return m_name; }
    // Shows "{Multiple}" in the empty box.
    void setMultiple(bool multiple);
    virtual void openSelectionDialog();
    void SetFocus() override;

    ulvo::Signal<const ulvo::String&> channelChanged;

    // What tests drive as the user would.
    ulvo::gui::wx::TextEdit& textBox() { return *m_text; }
    ulvo::gui::wx::Button& ellipsisButton() { return *m_ellipsis; }
    ulvo::gui::wx::Button* propertiesButton() { return m_properties; }
    ChannelPickerModel& model() { return m_model; }
    ulvo::ModelProxySort& sorter() { return m_sorter; }
    ulvo::gui::wx::AutoCompleteHandler& completion() { return *m_completion; }
    bool allowsEmpty() const { return m_allowEmpty; }
    // Takes a completion row of the sorted list.
    void onCompletionChosen(const ulvo::ModelIndex& index);
    // Takes the first usable name of a drop.
    void dropNames(const std::vector<ulvo::String>& names);

private:
    void buildControls(int style);
    void connectControls();
    void onTextTyped(const ulvo::String& text);
    void onKey(wxKeyEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onProperties();
    void onDragOver(ulvo::gui::wx::DragDropEvent& event);
    void onDragLeave(ulvo::gui::wx::DragDropEvent& event);
    void onDrop(ulvo::gui::wx::DragDropEvent& event);
    void showDropHighlight(bool on);

    ulvo::gui::wx::TextEdit* m_text = nullptr;
    ulvo::gui::wx::Button* m_ellipsis = nullptr;
    ulvo::gui::wx::Button* m_properties = nullptr;
    ChannelNameSortPolicy m_sortPolicy;
    ulvo::ModelProxySort m_sorter;
    ChannelPickerModel m_model;
    ulvo::GuardedPtr<ChannelSelectionDialog> m_dialog;
    bool m_allowEmpty;
    int m_wheel = 0;
    LogContext* m_context = nullptr;
    ulvo::String m_name;
    std::unique_ptr<ulvo::gui::wx::AutoCompleteHandler> m_completion;
};

} // namespace ryn
