/*
 * Implements buttons whose pictures come from icons and are fetched for the window they appear in.
 * A click goes to the connected slots, or travels on as an ordinary event when there are none. The
 * toggle variant cycles through a list of items: a click first advances the current index, applies
 * that item's pictures and emits valueChanged, and only then takes the plain button's path.
 */
#include "ulvo_gui_wx_bitmapbutton.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_smartcolour.h"

#include <wx/settings.h>

#include <memory>

namespace ulvo::gui::wx
{
namespace
{

wxBitmap bitmapOf(const Icon& icon, wxWindow* window)
{
    return icon.isEmpty() ? wxBitmap() : icon.getBitmap(window);
}

} // namespace

wxBEGIN_EVENT_TABLE(BitmapButton, wxBitmapButton) EVT_BUTTON(wxID_ANY, BitmapButton::onButtonEvent)
    wxEND_EVENT_TABLE()

        BitmapButton::BitmapButton(wxWindow* parent, const Icon& icon, long style)
    : wxBitmapButton(parent, wxID_ANY, bitmapOf(icon, parent), wxDefaultPosition, wxDefaultSize, style,
                     wxDefaultValidator, wxS("button")),
      m_normalIcon(icon)
{
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(SystemColour(wxSYS_COLOUR_BTNTEXT));
}

BitmapButton::~BitmapButton() = default;

void BitmapButton::setHotIcon(const Icon& icon)
{
    m_hotIcon = icon;
    // An empty icon clears the hot picture here, whereas refreshBitmaps leaves it untouched.
    SetBitmapCurrent(bitmapOf(icon, this));
}

void BitmapButton::onButton(wxCommandEvent& event)
{
    if (clicked.hasConnections())
        clicked();
    else
        event.Skip();
}

void BitmapButton::refreshBitmaps()
{
    SetBitmapLabel(bitmapOf(m_normalIcon, this));
    SetBitmapPosition(wxLEFT);
    if (!m_hotIcon.isEmpty())
        SetBitmapCurrent(bitmapOf(m_hotIcon, this));
}

// ---------------------------------------------------------------------------------------------

BitmapToggleButton::BitmapToggleButton(wxWindow* parent) : BitmapButton(parent, Icon(), 0) {}

BitmapToggleButton::~BitmapToggleButton() = default;

void BitmapToggleButton::addItem(int value, const Icon& normalIcon, const Icon& hotIcon,
                                 const Icon& pressedIcon)
{
    Icon hot = hotIcon;
    // Without a hot icon, one is built from the normal icon's source; if both are empty, the item
    // has no hot picture.
    if (hot.isEmpty() && !normalIcon.isEmpty())
        hot = Icon(std::make_shared<IconSourceBackground>(normalIcon.source(), SmartColour("#E2E5EE"),
                                                          SmartColour("#335EA8"), 1));
    m_items.push_back(RCPtr<Item>(new Item(value, normalIcon, hot, pressedIcon)));
    // The first item becomes current at once, without valueChanged; later ones leave the choice
    // alone.
    if (m_items.size() == 1)
    {
        m_currentIndex = 0;
        applyItem(*m_items.front());
    }
}

void BitmapToggleButton::selectValue(int value)
{
    // The first match wins among duplicates, an unknown value changes nothing, and valueChanged is
    // not emitted.
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        if (m_items[i]->value == value)
        {
            m_currentIndex = static_cast<int>(i);
            applyItem(*m_items[i]);
            return;
        }
    }
}

int BitmapToggleButton::currentValue() const
{
    // An empty list gives 0, which an item may also have as its value.
    return m_items.empty() ? 0 : m_items[static_cast<std::size_t>(m_currentIndex)]->value;
}

void BitmapToggleButton::refreshBitmaps()
{
    if (!m_items.empty())
        applyItem(*m_items[static_cast<std::size_t>(m_currentIndex)]);
}

void BitmapToggleButton::onButton(wxCommandEvent& event)
{
    // Slots of valueChanged may destroy this button, so the guard is checked before the object is
    // used again.
    const GuardedPtr<BitmapToggleButton> self(this);
    advance();
    if (self)
        BitmapButton::onButton(event);
}

void BitmapToggleButton::advance()
{
    if (m_items.empty())
        return;
    // Wraps around: with three items, index 2 moves to 3 % 3 = 0.
    m_currentIndex = (m_currentIndex + 1) % static_cast<int>(m_items.size());
    // A pointer of its own, not a reference into m_items, because slots may add items and move the
    // list's storage.
    const RCPtr<Item> item = m_items[static_cast<std::size_t>(m_currentIndex)];
    applyItem(*item);
    valueChanged(item->value);
}

void BitmapToggleButton::applyItem(const Item& item)
{
    SetBitmapLabel(bitmapOf(item.normalIcon, this));
    SetBitmapCurrent(bitmapOf(item.hotIcon, this));
    SetBitmapPressed(bitmapOf(item.pressedIcon, this));
}

} // namespace ulvo::gui::wx
