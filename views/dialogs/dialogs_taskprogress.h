#pragma once
// The "Background Task Monitor": one row per task of the process-wide task registry with its
// name, a bar and a percentage, polled on the shared animation timer. It only reads the registry.
#include "log_taskprogress.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_panel.h"

#include <cstdint>
#include <vector>

class wxBoxSizer;

namespace ulvo::gui::wx
{
class Label;
class ProgressBar;
class ScrolledWindow;
} // namespace ulvo::gui::wx

namespace ryn
{

class TaskProgressRow : public ulvo::gui::wx::Panel
{
public:
    static constexpr int kBarRange = 1000;

    TaskProgressRow(wxWindow* parent, const TaskProgressInfoPtr& task);

    // Shows the task's progress as it stands now.
    void update();

    std::uint32_t taskId() const { return static_cast<std::uint32_t>(m_task->id()); }
    // 0 to the bar's range while running; -1 while queued.
    int barValue() const { return m_barValue; }
    // -1 while the label shows "Queued".
    int shownPercent() const { return m_shownPercent; }
    const TaskProgressInfoPtr& task() const { return m_task; }
    ulvo::gui::wx::Label& nameLabel() { return *m_name; }
    ulvo::gui::wx::Label& percentLabel() { return *m_percent; }
    ulvo::gui::wx::ProgressBar& bar() { return *m_bar; }

private:
    TaskProgressInfoPtr m_task;
    ulvo::gui::wx::Label* m_name = nullptr;
    ulvo::gui::wx::ProgressBar* m_bar = nullptr;
    ulvo::gui::wx::Label* m_percent = nullptr;
    int m_shownPercent = -1;
    int m_barValue = -1;
};

// Running rows first, each group in registration order.
bool taskRowBefore(const TaskProgressRow& a, const TaskProgressRow& b);

class TaskProgressPanel : public ulvo::gui::wx::Panel
{
public:
    // Refreshes at most this often, tested on the timer's ticks.
    static constexpr double kRefreshSeconds = 0.2;

    explicit TaskProgressPanel(wxWindow* parent,
                               const TaskProgressHandler& registry = TaskProgressHandler::instance());
    ~TaskProgressPanel() override;

    void onAnimationTick();
    void refresh();
    // The rows follow the task list, in display order; rows of listed tasks are kept.
    void rebuildRows();
    void stopRefreshing();

    const std::vector<TaskProgressRow*>& rows() const { return m_rows; }
    ulvo::gui::wx::ScrolledWindow& scrollArea() { return *m_scroll; }
    ulvo::gui::wx::Label& noTasksText() { return *m_noTasks; }

private:
    bool rowsInOrder() const;
    void fitScrollArea();

    const TaskProgressHandler& m_registry;
    ulvo::gui::wx::ScrolledWindow* m_scroll = nullptr;
    ulvo::gui::wx::Label* m_noTasks = nullptr;
    wxBoxSizer* m_rowsSizer = nullptr;
    std::vector<TaskProgressInfoPtr> m_tasks;
    TaskProgressHandler::Seen m_seen;
    std::vector<TaskProgressRow*> m_rows;
    // The millisecond tick times 1000 at the last refresh.
    std::uint64_t m_lastRefresh = 0;
    bool m_listening = false;
};

class TaskProgressDialog : public ulvo::gui::wx::Dialog
{
public:
    // Modeless; the caller shows it.
    explicit TaskProgressDialog(wxWindow* parent);

    // The window destroys itself when closed.
    void onClose(wxCloseEvent& event) override;

    TaskProgressPanel& panel() { return *m_panel; }

private:
    TaskProgressPanel* m_panel = nullptr;
};

} // namespace ryn
