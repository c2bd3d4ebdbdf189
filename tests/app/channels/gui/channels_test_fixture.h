#pragma once
// One real log (record number "Index" and the two time words) in a headless project, its channel
// list shown in a frame.
#include "channels_view.h"

#include "../../project/gui/project_test_frame.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "log_logfilemodel.h"
#include "theme_settings.h"
#include "workspace_addview.h"

#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/dcmemory.h>
#include <wx/sizer.h>

class ChannelsViewTest : public ShownFrameFixture
{
protected:
    // The program's pictures, which the dialogs' buttons and the kind icons take, and its themes,
    // which the grid's colour preferences follow.
    ChannelsViewTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        frame->SetSize(wxSize(420, 360));
        view = new ChannelsView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
    }
    void TearDown() override
    {
        if (view != nullptr)
            view->setProject(nullptr);
        ShownFrameFixture::TearDown();
        // The views a test registered stay out of the next test's "Add Channel View" menu.
        addViewTable() = m_addViews;
    }

    void openLog()
    {
        ASSERT_TRUE(logs.ok());
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        ASSERT_TRUE(
            ulvo::testing::pumpGuiUntil([&] { return project.channelsModel().findRowName(L"Index"); }));
        view->setProject(&project);
        ryn::LogCursor cursor;
        cursor.flags = 1;
        cursor.time = ryn::TimeValue(1000000);
        project.getLogFileModel()->setCursorWithoutFlag(cursor);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                const ryn::CursorRecord* record = project.getLogFileModel()->getLayerCursorRecord(0);
                return record != nullptr && record->time == cursor.time;
            }));
    }

    // The background the renderer's cell step leaves in a cell.
    wxColour cellBackground(int row, int column)
    {
        wxBitmap bitmap(10, 10);
        wxMemoryDC dc(bitmap);
        ulvo::gui::wx::GridCellRenderInfo info(*view->grid(), dc, wxRect(0, 0, 10, 10), row, column, 0);
        info.backgroundColour = *wxWHITE;
        view->fillCell(info);
        return info.backgroundColour;
    }

    // Selects exactly the rows, as clicks would.
    void selectRows(std::initializer_list<int> rows)
    {
        ulvo::ModelSelection selection;
        for (int row : rows)
            selection.add(ulvo::ModelIndex(row, 0));
        selection.toRows();
        view->grid()->setSelection(selection);
    }

    int rowOf(const ulvo::String& name)
    {
        for (int row = 0; row < view->model().rowCount(); ++row)
        {
            if (view->model().channelNameAt(row) == name)
                return row;
        }
        return -1;
    }

    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
    projecttest::LogFolder logs;
    projecttest::RecordingFrame mainFrame;
    AppProject project;
    ChannelsView* view = nullptr;

private:
    const std::vector<AddViewEntry> m_addViews = addViewTable();
};
