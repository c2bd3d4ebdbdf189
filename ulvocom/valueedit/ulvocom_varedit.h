#pragma once
// The edit of one typed value: a text field, a drag adjuster and a reset button. An undefined
// value shows, and is entered as, the not-set text.
#include "ulvocom_var.h"

#include "ulvo_gui_wx_buddyable.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

#include <memory>

namespace ulvo::gui::wx
{
class Button;
class DragValueController;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ulvocom
{

struct VarEditSettings
{
    long style = 0;
    Var value;
    Var defaultValue;
    // Shows the reset button; an empty entry gives the default.
    bool hasDefault = false;
    bool showAdjuster = true;
    // "@4u:10".
    bool typedText = false;
    bool hexadecimal = false;
    // Not 0: every value set is converted to this type.
    std::uint32_t forcedType = 0;
};

// A vertical drag on it changes its buddy's value.
class ValueAdjuster : public ulvo::gui::wx::ImageWidget
{
public:
    explicit ValueAdjuster(wxWindow* parent);
    ~ValueAdjuster() override;

    void setBuddy(wxWindow* window, ulvo::gui::wx::Buddyable* numeric);

private:
    std::unique_ptr<ulvo::gui::wx::DragValueController> m_drag;
};

class VarEdit : public ulvo::gui::wx::Panel
{
public:
    VarEdit(wxWindow* parent, const VarEditSettings& settings = {});
    ~VarEdit() override;

    Var value() const { return m_value; }
    // Converted to the forced type; the same type and payload again changes nothing.
    void setValue(const Var& value);
    ulvo::String text() const;

    ulvo::String formatValue(const Var& value) const;
    // The current value back for a text that reads as no value.
    Var parseValue(const ulvo::String& text, const Var& current) const;

    ulvo::gui::wx::TextEdit& edit() const { return *m_edit; }
    ValueAdjuster& adjuster() const { return *m_adjuster; }
    const ulvo::String& notSetText() const { return m_notSet; }

    ulvo::Signal<const Var&> varChanged;

private:
    // What the drag adjuster reads and drives: the value as a number.
    class Numeric : public ulvo::gui::wx::Buddyable
    {
    public:
        explicit Numeric(VarEdit& owner) : m_owner(owner) {}
        double value() const override { return m_owner.m_value.toDouble(); }
        void setValue(double value) override;
        ulvo::gui::wx::BuddyRange range() const override;

    private:
        VarEdit& m_owner;
    };

    VarEditSettings m_settings;
    Var m_value;
    ulvo::String m_notSet;
    ulvo::gui::wx::TextEdit* m_edit = nullptr;
    ValueAdjuster* m_adjuster = nullptr;
    ulvo::gui::wx::Button* m_reset = nullptr;
    Numeric m_numeric{*this};
};

} // namespace ulvocom
