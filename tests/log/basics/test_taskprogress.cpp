/*
 * Checks how a poller with its own Seen record follows a task list that other threads change. A
 * poll compares that record with the handler, returns bits for what moved and brings the record up
 * to date, so a repeated poll without changes returns 0. Tests of the handler use a local one.
 * Tests of TaskProgress go through the process-wide instance(), where a scope registers its task
 * and the last holder removes it.
 */
#include "log_taskprogress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace
{

using ryn::TaskProgressHandler;

TEST(TaskProgressHandlerTest, FirstPollReportsBothChangesAndLaterPollsOnlyWhatMoved)
{
    TaskProgressHandler handler;
    std::vector<ryn::TaskProgressInfoPtr> seenTasks{
        ryn::TaskProgressInfoPtr(new ryn::TaskProgressInfo("old", 99))};
    TaskProgressHandler::Seen seen;
    // A fresh Seen differs from the handler in both respects, so even an empty handler answers
    // with both bits, and the stale entry put in the vector is replaced rather than kept.
    EXPECT_EQ(handler.poll(seenTasks, seen), 3u);
    EXPECT_TRUE(seenTasks.empty());

    EXPECT_EQ(handler.poll(seenTasks, seen), 0u);
    auto task = handler.addTask("Calculate Limits: rpm");
    EXPECT_EQ(handler.poll(seenTasks, seen), TaskProgressHandler::kListChanged);
    ASSERT_EQ(seenTasks.size(), 1u);
    EXPECT_EQ(seenTasks[0]->name(), "Calculate Limits: rpm");
    // A task shows -1 until its first report, which keeps "not reported yet" apart from 0.
    EXPECT_EQ(seenTasks[0]->progress(), -1);

    handler.setProgress(task, 0.25);
    // The copy holds pointers, so the later comparison shows that a progress-only poll leaves the
    // same task objects in place; the new value is read through them.
    auto before = seenTasks;
    EXPECT_EQ(handler.poll(seenTasks, seen), TaskProgressHandler::kProgressChanged);
    EXPECT_EQ(seenTasks, before);
}

TEST(TaskProgressHandlerTest, ProgressFromManyThreadsAtOnceIsSeenWhileTasksComeAndGo)
{
    TaskProgressHandler handler;
    std::vector<ryn::TaskProgressInfoPtr> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back(handler.addTask("Plot Channel"));
    TaskProgressHandler::Seen seen;
    std::vector<ryn::TaskProgressInfoPtr> polled;
    // This brings Seen up to date after the eight additions, so the bits checked at the end come
    // only from the threaded part.
    handler.poll(polled, seen);
    std::vector<std::thread> threads;
    for (const ryn::TaskProgressInfoPtr& task : tasks)
        threads.emplace_back(
            [&handler, task]
            {
                // The last step reports exactly 1.0, so each task must end at 1000 however the
                // threads interleave.
                for (int k = 0; k <= 1000; ++k)
                    handler.setProgress(task, k / 1000.0);
            });
    // The list changes under the reporting threads.
    for (int k = 0; k < 200; ++k)
        handler.removeTask(handler.addTask("Read Time Segments"));
    // The joins must come before the final poll, otherwise it could run between two reports and
    // the closing 0 would not hold.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(handler.poll(polled, seen),
              TaskProgressHandler::kListChanged | TaskProgressHandler::kProgressChanged);
    // The 200 short-lived tasks are gone again, so only the eight original ones remain.
    ASSERT_EQ(polled.size(), tasks.size());
    for (const ryn::TaskProgressInfoPtr& task : polled)
        EXPECT_EQ(task->progress(), 1000);
    EXPECT_EQ(handler.poll(polled, seen), 0u);
}

TEST(TaskProgressHandlerTest, ProgressIsStoredAsTruncatedThousandths)
{
    TaskProgressHandler handler;
    auto task = handler.addTask("t");
    // Fractions are cut, not rounded: 0.9999 gives 999. A negative fraction becomes -1, the value
    // of a task without a report, and 1.5 shows that there is no upper clamp.
    const std::pair<double, int> cases[] = {{-0.5, -1},    {0.0, 0},    {0.5, 500},
                                            {0.9999, 999}, {1.0, 1000}, {1.5, 1500}};
    for (auto [fraction, expected] : cases)
    {
        handler.setProgress(task, fraction);
        EXPECT_EQ(task->progress(), expected) << fraction;
    }
}

TEST(TaskProgressHandlerTest, RemovingTwiceMovesTheListCounterTwiceAndIdsAreNotReused)
{
    TaskProgressHandler handler;
    std::vector<ryn::TaskProgressInfoPtr> seenTasks;
    TaskProgressHandler::Seen seen;
    auto a = handler.addTask("a");
    auto b = handler.addTask("b");
    handler.poll(seenTasks, seen);
    handler.removeTask(a);
    EXPECT_EQ(handler.poll(seenTasks, seen), TaskProgressHandler::kListChanged);
    ASSERT_EQ(seenTasks.size(), 1u);
    // A second removal finds nothing to take out but still reports a list change, so a poller must
    // accept that bit with an unchanged list. A null task does not count as a removal.
    handler.removeTask(a);
    EXPECT_EQ(handler.poll(seenTasks, seen), TaskProgressHandler::kListChanged);
    EXPECT_EQ(seenTasks.size(), 1u);
    handler.removeTask(nullptr);
    EXPECT_EQ(handler.poll(seenTasks, seen), 0u);

    auto c = handler.addTask("c");
    EXPECT_LT(b->id(), c->id());
    EXPECT_NE(a->id(), c->id());
    // The removed task stays readable because the caller's pointer keeps it alive.
    EXPECT_EQ(a->name(), "a");

    EXPECT_TRUE(handler.hasTasks());
    handler.removeTask(b);
    handler.removeTask(c);
    EXPECT_FALSE(handler.hasTasks());
}

bool taskProgressRegistered(const ryn::TaskProgressInfoPtr& task)
{
    // Seen is new on each call, so the poll fills the empty vector with the current tasks even
    // when nothing has moved since an earlier call.
    std::vector<ryn::TaskProgressInfoPtr> tasks;
    TaskProgressHandler::Seen seen;
    TaskProgressHandler::instance().poll(tasks, seen);
    return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

TEST(TaskProgressTest, LastHolderRemovesTheTaskAndReportsOnlyChangedThousandths)
{
    ryn::TaskProgressInfoPtr task;
    {
        ryn::TaskProgress scope("Export");
        task = scope.task();
        // The test's own pointer to the task is not counted; holders() counts only TaskProgress
        // objects.
        EXPECT_EQ(task->holders(), 1);
        {
            ryn::TaskProgress shared(scope);
            EXPECT_EQ(task->holders(), 2);
        }
        EXPECT_TRUE(taskProgressRegistered(task));

        TaskProgressHandler::Seen seen;
        std::vector<ryn::TaskProgressInfoPtr> tasks;
        TaskProgressHandler::instance().poll(tasks, seen);
        scope.report(1, 3);
        EXPECT_EQ(task->progress(), 333);
        EXPECT_EQ(TaskProgressHandler::instance().poll(tasks, seen), TaskProgressHandler::kProgressChanged);
        // 3331 of 10000 is 0.3331, which is again 333 thousandths after the 333 from 1 of 3, so
        // the poll sees no movement.
        scope.report(3331, 10000);
        EXPECT_EQ(TaskProgressHandler::instance().poll(tasks, seen), 0u);
        // A total of zero is reported as 0 instead of being divided by.
        scope.report(5, 0);
        EXPECT_EQ(task->progress(), 0);
    }
    EXPECT_FALSE(taskProgressRegistered(task));
    EXPECT_EQ(task->holders(), 0);
}

TEST(TaskProgressTest, ReassigningDropsTheOldTask)
{
    ryn::TaskProgress first("first");
    ryn::TaskProgress second("second");
    auto old = first.task();
    // The assignment lets go of the only hold on the old task, which removes it, and adds a second
    // hold to the other one.
    first = second;
    EXPECT_FALSE(taskProgressRegistered(old));
    EXPECT_EQ(second.task()->holders(), 2);
}

TEST(TaskProgressTest, NestedStagesReportTheirShareOfTheParentStep)
{
    ryn::TaskProgress top("Track Plot");
    // Four stages split the parent into steps of 250 thousandths. Half of the first is 125, and
    // the start of the second is 250.
    ryn::TaskProgress bands(top, 4);
    bands.report(1, 2);
    EXPECT_EQ(top.task()->progress(), 125);
    bands.advance();
    bands.report(0, 10);
    EXPECT_EQ(top.task()->progress(), 250);
    // Seven advances in total stop at step 4, so the parent ends at 1000 and does not run past it.
    for (int i = 0; i < 6; ++i)
        bands.advance();
    EXPECT_EQ(bands.step(), 4u);
    bands.report(0, 1);
    EXPECT_EQ(top.task()->progress(), 1000);
}

} // namespace
