#pragma once
// One row of a configuration page that edits the scaling of an axis or a colour channel: an
// optional "Logarithmic" box, an "Auto" box and the Min and Max edits. The row is no window: the
// page holds it by value, places its sizer and connects its signals to the view's setters. It
// owns no settings; loading it from the view emits nothing.
#include "views_valuerange.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"

class wxBoxSizer;
class wxWindow;

namespace ulvo::gui::wx
{
class CheckBox;
class Label;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class ChannelScalingUI : public ulvo::GuardedObject
{
public:
    ChannelScalingUI();
    ~ChannelScalingUI() override;
    ChannelScalingUI(const ChannelScalingUI&) = delete;
    ChannelScalingUI& operator=(const ChannelScalingUI&) = delete;

    // The controls as children of `parent`; the caller lays out the returned row.
    wxBoxSizer* createControls(wxWindow* parent, bool withLogarithmic);

    // Stored; shown while Auto is checked.
    void setAutoRange(const ValueRange& range);
    // Stored; shown while Auto is not checked.
    void setUserRange(const ValueRange& range);
    // Checks the box, enables the edits exactly when not automatic and shows the range in force.
    void setAuto(bool automatic);
    // Nothing for a row without the box.
    void setLogarithmic(bool on);
    ValueRange currentRange() const;
    const ValueRange& userRange() const { return m_userRange; }

    ulvo::gui::wx::CheckBox& autoBox() { return *m_auto; }
    ulvo::gui::wx::CheckBox* logarithmicBox() { return m_logarithmic; }
    ulvo::gui::wx::TextEdit& minEdit() { return *m_minEdit; }
    ulvo::gui::wx::TextEdit& maxEdit() { return *m_maxEdit; }

    // The user's edits of Min or Max, the range sorted.
    ulvo::Signal<const ValueRange&> userRangeChanged;
    // After any edit of the row.
    ulvo::Signal<> changed;
    // The user's clicks on the boxes, with the new state.
    ulvo::Signal<bool> autoToggled;
    ulvo::Signal<bool> logarithmicToggled;

private:
    void onTextChanged(bool minChanged, const ulvo::String& text);
    void showRange(const ValueRange& range);

    ulvo::gui::wx::CheckBox* m_auto = nullptr;
    ulvo::gui::wx::CheckBox* m_logarithmic = nullptr;
    ulvo::gui::wx::Label* m_minLabel = nullptr;
    ulvo::gui::wx::TextEdit* m_minEdit = nullptr;
    ulvo::gui::wx::Label* m_maxLabel = nullptr;
    ulvo::gui::wx::TextEdit* m_maxEdit = nullptr;
    ValueRange m_autoRange;
    ValueRange m_userRange;
    bool m_loading = false;
};

// Default stream formatting of a double: six significant digits.
ulvo::String scalingText(double value);

} // namespace ryn
