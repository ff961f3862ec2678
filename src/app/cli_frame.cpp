#include "app/cli_frame.h"

#include <cstdio>

#include "core/search/found_file.h"

namespace vantrel::cli {

void CliFrame::Mp3LinkFound(const std::string& link) {
    std::lock_guard lock(m_mutex);
    const auto name = FoundFileName(link);
    if (!name) return;
    m_rows.push_back({"Not Connected", "0", *name, link});
}

void CliFrame::PageCrawled(const std::string& pageUrl, bool foundMp3) {
    std::lock_guard lock(m_mutex);
    std::fprintf(stderr, "crawled %s (%s; %zu files listed)\n", pageUrl.c_str(),
                 foundMp3 ? "files found" : "no files", m_rows.size());
}

void CliFrame::ShowMessage(const std::string& text) {
    std::lock_guard lock(m_mutex);
    std::fprintf(stderr, "message: %s\n", text.c_str());
}

void CliFrame::RunOnFrame(const std::function<void()>& task) {
    std::lock_guard lock(m_mutex);
    task();
}

}  // namespace vantrel::cli
