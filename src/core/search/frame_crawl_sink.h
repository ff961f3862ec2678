#pragma once

#include "core/events/frame_events.h"
#include "core/search/crawl_sink.h"

namespace vantrel {

// Hands every crawl report straight to the main frame.
class FrameCrawlSink final : public CrawlSink {
public:
    explicit FrameCrawlSink(FrameEvents& frame) : m_frame(frame) {}

    void Mp3LinkFound(const std::string& link) override;
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override;
    void FetchStep() override;
    void CrawlEnded() override;
    void ShowMessage(const std::string& text) override;
    void CrawlNote(const std::string& text) override;

private:
    FrameEvents& m_frame;
};

}  // namespace vantrel
