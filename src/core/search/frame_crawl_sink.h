#pragma once

#include "core/events/questions.h"
#include "core/events/search_events.h"
#include "core/search/crawl_sink.h"

namespace vantrel {

// Hands every crawl report straight to the main frame, and its messages to `questions`.
class FrameCrawlSink final : public CrawlSink {
public:
    FrameCrawlSink(SearchEvents& frame, Questions& questions)
        : m_frame(frame), m_questions(questions) {}

    void Mp3LinkFound(const std::string& link) override;
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override;
    void FetchStep() override;
    void CrawlEnded() override;
    void ShowMessage(const std::string& text) override;
    void CrawlNote(const std::string& text) override;

private:
    SearchEvents& m_frame;
    Questions& m_questions;
};

}  // namespace vantrel
