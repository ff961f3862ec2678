/*
 * Tracks each site's engine row through one search, indexed by its place in the list; m_bYielded
 * remembers which sites have had a page with .mp3 links, so a later empty page cannot demote them.
 */
#include "core/search/search_engine_rows.h"

namespace vantrel {

void SearchEngineRows::SearchStarted(size_t rows) {
    m_rows.assign(rows, Row{});
    m_bYielded.assign(rows, false);
}

void SearchEngineRows::SiteStarted(size_t row) {
    m_rows.at(row).nStateImage = kSearching;
}

void SearchEngineRows::FileListed(size_t row) {
    ++m_rows.at(row).nFiles;
}

void SearchEngineRows::SetTip(size_t row, std::string text) {
    m_rows.at(row).strTip = std::move(text);
}

void SearchEngineRows::SearchStopped() {
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].nStateImage == kSearching)
            m_rows[row].nStateImage =
                m_bYielded[row] || m_rows[row].nFiles > 0 ? kFilesFound : kNothingFound;
}

void SearchEngineRows::PageCrawled(size_t row, bool foundMp3) {
    if (foundMp3) m_bYielded.at(row) = true;
    m_rows.at(row).nStateImage = m_bYielded.at(row) ? kFilesFound : kNothingFound;
}

const SearchEngineRows::Row& SearchEngineRows::At(size_t row) const {
    // Callers may hold the reference, so the blank row is a static that outlives the call.
    static const Row kBlank;
    return row < m_rows.size() ? m_rows[row] : kBlank;
}

}  // namespace vantrel
