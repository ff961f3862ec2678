/*
 * Tests FolderSync, which runs a flush function for a folder and reports whether it succeeded.
 * Callers that arrive while a flush is under way must each be covered by a later flush, and they
 * may share one. The shared Instance reports true for an existing folder and false for a missing
 * one.
 */
#include "core/text/folder_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "support/gate.h"
#include "support/spin_until.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

// Threads that ask while a flush runs share later flushes, and none returns before a flush that
// started after its own change.
TEST(FolderSyncTest, CallersDuringAFlushShareTheNextAndAreCovered) {
    constexpr int kCallers = 16;
    std::atomic<int> changes = 0;  // entries made in the folder so far
    std::mutex mutex;
    std::atomic<int> flushes = 0;
    std::vector<int> flushed;  // the changes each finished flush covered
    test::Gate firstFlush;
    FolderSync sync([&](const std::string& folder) {
        EXPECT_EQ(folder, "music");
        // The count is read before the first flush blocks, and the callers only start after that,
        // so the first flush covers none of their changes and only a later flush can cover them.
        const int covers = changes.load();
        if (flushes++ == 0) {
            EXPECT_TRUE(firstFlush.Wait());
        }
        std::lock_guard lock(mutex);
        flushed.push_back(covers);
        return true;
    });

    std::thread leader([&] { EXPECT_TRUE(sync.Sync("music")); });
    ASSERT_TRUE(test::SpinUntil([&] { return flushes != 0; }));
    std::vector<int> covered(kCallers, -1);
    std::vector<std::thread> callers;
    std::atomic<int> asking = 0;
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&, i] {
            const int change = ++changes;
            ++asking;
            EXPECT_TRUE(sync.Sync("music"));
            std::lock_guard lock(mutex);
            // A caller counts as covered only if some finished flush read the change count at or
            // after its own increment.
            covered[i] = *std::max_element(flushed.begin(), flushed.end()) >= change;
        });
    }
    ASSERT_TRUE(test::SpinUntil([&] { return asking >= kCallers; }));
    firstFlush.Open();
    leader.join();
    for (auto& caller : callers) caller.join();

    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), kCallers);
    // Fewer flushes than callers shows that the waiting callers were served together rather than
    // one flush each.
    EXPECT_LT(flushes, kCallers);
}

TEST(FolderSyncTest, ReportsWhetherTheFolderReachedTheDisk) {
    test::TempDir dir;
    EXPECT_TRUE(FolderSync::Instance().Sync(dir.Str()));
    EXPECT_FALSE(FolderSync::Instance().Sync(dir.Str() + "/missing"));
    FolderSync failing([](const std::string&) { return false; });
    EXPECT_FALSE(failing.Sync(dir.Str()));
}

}  // namespace
}  // namespace vantrel
