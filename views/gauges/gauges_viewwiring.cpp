/*
 * Joins a gauge to the view or dialog around it: titles travel through signals, the menu item
 * through a guarded callback and the gauge's state through an archive element of its own.
 */
#include "gauges_viewwiring.h"

#include "gauges_gauge.h"
#include "workspace_apppanel.h"

#include "dock_windowinfo.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

namespace ryn
{

void connectGaugeTitle(AppPanel& view, Gauge& gauge)
{
    gauge.titleChanged.connect(&view, [&view](const ulvo::String& title) { view.setTitle(title); });
    connectTitleEdit(view.titleChanged, gauge);
}

void appendConfigureItem(ulvo::gui::wx::MenuPopup& menu, const ulvo::String& text, AppPanel& view)
{
    const ulvo::String label = ulvo::translate(text) + AppPanel::configureShortcutSuffix();
    menu.Append(label, ulvo::translate(L"Configure the view."), ulvo::gui::wx::ThemedPngIcon(L"settings.png"),
                [self = ulvo::GuardedPtr<AppPanel>(&view)]
                {
                    // The menu item holds no claim on the view; once the view has gone, a click
                    // does nothing.
                    if (self)
                        self->configure();
                });
    menu.AppendSeparator();
}

void serializeGaugeElement(ulvo::Archive& archive, Gauge& gauge)
{
    // Built before the child is entered, so its destructor runs after `serialize`, also when that
    // throws.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"gauge"))
        gauge.serialize(archive);
}

void connectTitleEdit(ulvo::Signal<const ulvo::String&>& textChanged, Gauge& gauge)
{
    textChanged.connect(&gauge, [&gauge](const ulvo::String& title) { gauge.setTitle(title); });
}

} // namespace ryn
