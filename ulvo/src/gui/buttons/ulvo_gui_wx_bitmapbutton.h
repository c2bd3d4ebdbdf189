#pragma once
// Image-only push buttons whose pictures are icons, so they follow resolution and theme: the
// plain one publishes its click, the toggle one steps through a list of items, each with its own
// images and value, one step per click.
#include "ulvo_guarded.h"
#include "ulvo_icon.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"

#include <wx/bmpbuttn.h>

#include <vector>

namespace ulvo::gui::wx
{

class BitmapButton : public wxBitmapButton, public GuardedObject
{
public:
    BitmapButton(wxWindow* parent, const Icon& icon, long style = 0);
    ~BitmapButton() override;

    // Shown while the mouse is over the button.
    void setHotIcon(const Icon& icon);

    // Shows the icons again at the window's current resolution and theme.
    virtual void refreshBitmaps();

    Signal0 clicked;

protected:
    // Emits `clicked` when anybody listens; otherwise the click goes on to the parents.
    virtual void onButton(wxCommandEvent& event);

    Icon m_normalIcon;
    Icon m_hotIcon;

private:
    void onButtonEvent(wxCommandEvent& event) { onButton(event); }

    wxDECLARE_EVENT_TABLE();
};

class BitmapToggleButton : public BitmapButton
{
public:
    struct Item : RCObject
    {
        Item(int value, const Icon& normal, const Icon& hot, const Icon& pressed)
            : value(value), normalIcon(normal), hotIcon(hot), pressedIcon(pressed)
        {
        }
        int value;
        Icon normalIcon;
        Icon hotIcon;
        Icon pressedIcon;
    };

    explicit BitmapToggleButton(wxWindow* parent);
    ~BitmapToggleButton() override;

    // Without a hot icon the normal one is shown framed on a light background while hovered.
    // The first item becomes the current one.
    void addItem(int value, const Icon& normalIcon, const Icon& hotIcon = Icon(),
                 const Icon& pressedIcon = Icon());
    // The first item of that value becomes current, without a signal; an unknown value changes
    // nothing.
    void selectValue(int value);
    int currentValue() const;

    void refreshBitmaps() override;

    // The value of the item a click moved to.
    Signal1<int> valueChanged;

protected:
    void onButton(wxCommandEvent& event) override;

private:
    void advance();
    void applyItem(const Item& item);

    int m_currentIndex = 0;
    std::vector<RCPtr<Item>> m_items;
};

} // namespace ulvo::gui::wx
