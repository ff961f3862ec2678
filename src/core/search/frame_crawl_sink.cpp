/*
 * Forwards each crawl report to the frame's method of the same name. Messages go to the questions
 * object, and crawl notes go to the frame's SearchNote. Found files, chain ends and page failures
 * use CrawlSink's defaults.
 */
#include "core/search/frame_crawl_sink.h"

namespace vantrel {

void FrameCrawlSink::Mp3LinkFound(const std::string& link) {
    m_frame.Mp3LinkFound(link);
}

void FrameCrawlSink::PageCrawled(const std::string& pageUrl, bool foundMp3) {
    m_frame.PageCrawled(pageUrl, foundMp3);
}

void FrameCrawlSink::FetchStep() {
    m_frame.FetchStep();
}

void FrameCrawlSink::CrawlEnded() {
    m_frame.CrawlEnded();
}

void FrameCrawlSink::ShowMessage(const std::string& text) {
    m_questions.ShowMessage(text);
}

void FrameCrawlSink::CrawlNote(const std::string& text) {
    m_frame.SearchNote(text);
}

}  // namespace vantrel
