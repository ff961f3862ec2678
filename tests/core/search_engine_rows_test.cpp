/*
 * Tests SearchEngineRows, one row per search site with a state image and a file count, driven by
 * SearchStarted, SiteStarted, FileListed, PageCrawled and SearchStopped. Also tests
 * SearchProgress, whose bar position Step advances, Fill completes and Reset clears.
 */
#include "core/search/search_engine_rows.h"

#include <gtest/gtest.h>

#include "core/search/search_progress.h"

namespace vantrel {
namespace {

using Rows = SearchEngineRows;

TEST(SearchEngineRowsTest, EachSiteShowsItsOwnStateAndCount) {
    Rows rows;
    // SearchStarted sizes the list, and every row begins with no image.
    rows.SearchStarted(3);
    rows.SiteStarted(0);
    EXPECT_EQ(rows.At(0).nStateImage, Rows::kSearching);
    EXPECT_EQ(rows.At(1).nStateImage, Rows::kNoImage);
    // A crawled page with no file listed leaves the site at nothing found.
    rows.PageCrawled(0, false);
    EXPECT_EQ(rows.At(0).nStateImage, Rows::kNothingFound);
    rows.SiteStarted(1);
    rows.FileListed(1);
    rows.PageCrawled(1, true);
    rows.PageCrawled(1, false);
    // Once the site has a file, a later page leaves it at files found.
    EXPECT_EQ(rows.At(1).nStateImage, Rows::kFilesFound);
    EXPECT_EQ(rows.At(1).nFiles, 1);
    EXPECT_EQ(rows.At(0).nStateImage, Rows::kNothingFound);
    EXPECT_EQ(rows.At(0).nFiles, 0);
    EXPECT_EQ(rows.At(2).nStateImage, Rows::kNoImage);

    // A new search resets every count.
    rows.SearchStarted(3);
    EXPECT_EQ(rows.At(1).nFiles, 0);
    // A row past the count still answers, with no image.
    EXPECT_EQ(rows.At(7).nStateImage, Rows::kNoImage);
    rows.PageCrawled(1, false);
    EXPECT_EQ(rows.At(1).nStateImage, Rows::kNothingFound);
}

// A search stopped before its first page ended: the searched site's row shows what it found
// so far instead of "being searched"; a row that was not searched keeps its own state.
TEST(SearchEngineRowsTest, AStoppedSearchLeavesNoRowBeingSearched) {
    Rows rows;
    rows.SearchStarted(3);
    rows.SiteStarted(0);
    // Stopping ends the searching state, giving files found or nothing found by each row's count.
    rows.SearchStopped();
    EXPECT_EQ(rows.At(0).nStateImage, Rows::kNothingFound);
    EXPECT_EQ(rows.At(1).nStateImage, Rows::kNoImage);
    rows.SearchStarted(3);
    rows.SiteStarted(0);
    rows.PageCrawled(0, true);
    rows.SiteStarted(1);
    rows.FileListed(1);
    rows.SearchStopped();
    EXPECT_EQ(rows.At(0).nStateImage, Rows::kFilesFound);
    EXPECT_EQ(rows.At(1).nStateImage, Rows::kFilesFound);
}

TEST(SearchProgressTest, StepsOnlyMoveForwardAndOnlyTheEndFillsTheBar) {
    SearchProgress progress;
    int last = progress.Position();
    // After 5000 steps the position has never fallen, has passed half the maximum and has not
    // reached it. Only Fill gives the maximum.
    for (int i = 0; i < 5000; ++i) {
        progress.Step();
        EXPECT_GE(progress.Position(), last);
        last = progress.Position();
    }
    EXPECT_GT(last, SearchProgress::kMaximum / 2);
    EXPECT_LT(last, SearchProgress::kMaximum);
    progress.Fill();
    EXPECT_EQ(progress.Position(), SearchProgress::kMaximum);
    progress.Reset();
    EXPECT_EQ(progress.Position(), 0);
}

}  // namespace
}  // namespace vantrel
