#include "core/search/search_engine_rows.h"

#include <gtest/gtest.h>

#include "core/search/search_progress.h"

namespace vantrel {
namespace {

using Rows = SearchEngineRows;

TEST(SearchEngineRowsTest, EachSiteShowsItsOwnStateAndCount) {
    Rows rows;
    rows.SearchStarted(3);
    rows.SiteStarted(0);
    EXPECT_EQ(rows.At(0).nStateImage, Rows::kSearching);
    EXPECT_EQ(rows.At(1).nStateImage, Rows::kNoImage);
    rows.PageCrawled(0, false);
    EXPECT_EQ(rows.At(0).nStateImage, Rows::kNothingFound);
    rows.SiteStarted(1);
    rows.FileListed(1);
    rows.PageCrawled(1, true);
    rows.PageCrawled(1, false);
    EXPECT_EQ(rows.At(1).nStateImage, Rows::kFilesFound);
    EXPECT_EQ(rows.At(1).nFiles, 1);
    EXPECT_EQ(rows.At(0).nStateImage, Rows::kNothingFound);
    EXPECT_EQ(rows.At(0).nFiles, 0);
    EXPECT_EQ(rows.At(2).nStateImage, Rows::kNoImage);

    rows.SearchStarted(3);
    EXPECT_EQ(rows.At(1).nFiles, 0);
    EXPECT_EQ(rows.At(7).nStateImage, Rows::kNoImage);
    rows.PageCrawled(1, false);
    EXPECT_EQ(rows.At(1).nStateImage, Rows::kNothingFound);
}

TEST(SearchProgressTest, StepsWrapAndAPageFillsTheBar) {
    SearchProgress progress;
    for (int i = 0; i < 100; ++i) progress.Step();
    EXPECT_EQ(progress.Position(), SearchProgress::kMaximum);
    progress.Step();
    EXPECT_EQ(progress.Position(), 0);
    progress.Step();
    progress.Fill();
    EXPECT_EQ(progress.Position(), SearchProgress::kMaximum);
    progress.Reset();
    EXPECT_EQ(progress.Position(), 0);
}

}  // namespace
}  // namespace vantrel
