#include "core/search/search_engine_rows.h"

namespace vantrel {

void SearchEngineRows::SearchStarted() {
    for (int row : {0, 1}) {
        m_rows.at(row) = Row{};
        m_bYielded.at(row) = false;
    }
    SiteStarted(0);
}

void SearchEngineRows::SiteStarted(int row) {
    m_rows.at(row).nStateImage = kSearching;
}

void SearchEngineRows::FileListed(int row) {
    ++m_rows.at(row).nFiles;
}

void SearchEngineRows::SetTip(int row, std::string text) {
    m_rows.at(row).strTip = std::move(text);
}

void SearchEngineRows::SearchStopped() {
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].nStateImage == kSearching)
            m_rows[row].nStateImage =
                m_bYielded[row] || m_rows[row].nFiles > 0 ? kFilesFound : kNothingFound;
}

void SearchEngineRows::PageCrawled(int row, bool foundMp3) {
    if (foundMp3) m_bYielded.at(row) = true;
    m_rows.at(row).nStateImage = m_bYielded.at(row) ? kFilesFound : kNothingFound;
}

}  // namespace vantrel
