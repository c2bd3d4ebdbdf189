// The log view's GPS lap beacon commands: each works on the beacon dialog at the cursor time.
#include "logwindow_view.h"

#include "tracegraph_logviewimpl.h"
#include "trackmap_lapbeacondialog.h"

void LogView::showBeacons()
{
    if (ryn::LapBeaconDialog* dialog = ryn::LapBeaconDialog::show())
        dialog->Show();
}

void LogView::addLapBeaconAtCursor()
{
    if (ryn::LapBeaconDialog* dialog = ryn::LapBeaconDialog::show())
        dialog->addLapBeaconAtTime(m_engine->cursor().time);
}

void LogView::addSplitBeaconAtCursor()
{
    if (ryn::LapBeaconDialog* dialog = ryn::LapBeaconDialog::show())
        dialog->addSplitBeaconAtTime(m_engine->cursor().time);
}

void LogView::moveSelectedBeaconToCursor()
{
    if (ryn::LapBeaconDialog* dialog = ryn::LapBeaconDialog::show())
        dialog->moveSelectedBeaconToTime(m_engine->cursor().time);
}
