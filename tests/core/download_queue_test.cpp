#include "core/transfer/download_queue.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace vantrel {
namespace {

using Tickets = std::vector<DownloadQueue::Ticket>;

// A queue whose start function notes the order of the starts and refuses the tickets told.
struct QueueProbe {
    Tickets started;
    std::set<DownloadQueue::Ticket> refused;
    DownloadQueue queue;

    explicit QueueProbe(int limit)
        : queue(limit, [this](DownloadQueue::Ticket ticket) {
              started.push_back(ticket);
              return !refused.contains(ticket);
          }) {}
};

TEST(DownloadQueueTest, NeverMoreThanTheLimitRunAndTheRestStartInOrder) {
    QueueProbe probe(2);
    for (DownloadQueue::Ticket ticket = 1; ticket <= 6; ++ticket) probe.queue.Add(ticket);
    EXPECT_EQ(probe.started, (Tickets{1, 2}));
    EXPECT_TRUE(probe.queue.IsWaiting(3));
    EXPECT_EQ(probe.queue.Waiting(), 4u);

    probe.queue.Ended(2);
    EXPECT_EQ(probe.started, (Tickets{1, 2, 3}));
    probe.queue.Ended(2);  // told twice: nothing more starts
    probe.queue.Ended(5);  // a waiting one has not run: nothing starts
    EXPECT_EQ(probe.started, (Tickets{1, 2, 3}));
    EXPECT_EQ(probe.queue.Running(), 2u);

    EXPECT_TRUE(probe.queue.Remove(4));
    EXPECT_FALSE(probe.queue.Remove(4));
    EXPECT_FALSE(probe.queue.Remove(1));  // running, not waiting
    probe.queue.Ended(1);
    probe.queue.Ended(3);
    EXPECT_EQ(probe.started, (Tickets{1, 2, 3, 5, 6}));
    probe.queue.Ended(5);
    probe.queue.Ended(6);
    EXPECT_EQ(probe.queue.Running() + probe.queue.Waiting(), 0u);
}

// Only waiting downloads move, one place at a time, and they start in their new order.
TEST(DownloadQueueTest, WaitingDownloadsMoveAndStartInTheirNewOrder) {
    QueueProbe probe(1);
    for (DownloadQueue::Ticket ticket = 1; ticket <= 4; ++ticket) probe.queue.Add(ticket);
    struct Case {
        DownloadQueue::Ticket ticket;
        int step;
        std::optional<DownloadQueue::Ticket> swapped;
    };
    const Case cases[] = {
        {4, -1, 3},             // 2 4 3
        {4, -1, 2},             // 4 2 3
        {4, -1, std::nullopt},  // already first
        {3, 1, std::nullopt},   // already last
        {1, 1, std::nullopt},   // running, not waiting
        {9, -1, std::nullopt},  // unknown
        {4, 2, std::nullopt},   // one place at a time
        {2, 1, 3},              // 4 3 2
    };
    for (const auto& [ticket, step, swapped] : cases)
        EXPECT_EQ(probe.queue.Move(ticket, step), swapped) << ticket << ' ' << step;
    for (DownloadQueue::Ticket ended : {1, 4, 3}) probe.queue.Ended(ended);
    EXPECT_EQ(probe.started, (Tickets{1, 4, 3, 2}));
}

TEST(DownloadQueueTest, ANewLimitAppliesAtOnceAndStaysInRange) {
    QueueProbe probe(1);
    for (DownloadQueue::Ticket ticket = 1; ticket <= 30; ++ticket) probe.queue.Add(ticket);
    probe.queue.SetMaxRunning(3);
    EXPECT_EQ(probe.started, (Tickets{1, 2, 3}));

    probe.queue.SetMaxRunning(1);  // those running go on; none starts until two have ended
    probe.queue.Ended(1);
    EXPECT_EQ(probe.started.size(), 3u);
    probe.queue.Ended(2);
    probe.queue.Ended(3);
    EXPECT_EQ(probe.started, (Tickets{1, 2, 3, 4}));

    probe.queue.SetMaxRunning(0);
    EXPECT_EQ(probe.queue.MaxRunning(), DownloadQueue::kMinRunning);
    probe.queue.SetMaxRunning(1000);
    EXPECT_EQ(probe.queue.MaxRunning(), DownloadQueue::kMaxRunning);
    EXPECT_EQ(probe.queue.Running(), 27u);  // every one left
}

TEST(DownloadQueueTest, ADownloadThatCannotStartLeavesItsPlaceToTheNext) {
    QueueProbe probe(2);
    probe.refused = {2, 3};
    for (DownloadQueue::Ticket ticket = 1; ticket <= 5; ++ticket) probe.queue.Add(ticket);
    EXPECT_EQ(probe.started, (Tickets{1, 2, 3, 4}));
    EXPECT_EQ(probe.queue.Running(), 2u);
    EXPECT_TRUE(probe.queue.IsRunning(4));
    EXPECT_FALSE(probe.queue.IsRunning(2));
}

}  // namespace
}  // namespace vantrel
