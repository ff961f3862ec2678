#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

#include "core/events/questions.h"
#include "core/events/transfer_events.h"
#include "core/runtime/task.h"
#include "core/runtime/writer_pool.h"
#include "core/transfer/transfer_request.h"

namespace vantrel {

// A transfer's line to the frame. Every notification carries the worker's own request. Once the
// transfer is asked to stop (its row was cleared, or the program closes) nothing more is sent
// but that a file took its place (DownloadDone and an empty DownloadFinished), which is true
// whatever stopped it; the frame matches each notification to its request, so a late one never
// reaches a row or slot that now belongs to someone else.
class TransferReporter {
public:
    TransferReporter(TransferEvents& events, Questions& questions, const TransferRequest& request,
                     std::stop_token stop, WriterPool& pool = WriterPool::Shared())
        : m_events(events),
          m_questions(questions),
          m_request(request),
          m_stop(std::move(stop)),
          m_pool(pool) {}

    [[nodiscard]] bool Stopped() const { return m_stop.stop_requested(); }

    void Status(const std::string& text);
    void ProbeSize(int64_t size);
    void ProbeSong(const SongInfo& song);
    void DownloadSize(int64_t size);
    void DownloadProgress(int64_t received);
    void DownloadRate(const std::string& text);
    void DownloadTimeLeft(const std::string& text);
    void DownloadRetrying(const std::string& text);
    void DownloadDone();
    void DownloadAlreadyComplete();
    void DownloadDeclined();
    void DownloadFinished(const std::string& errorText);
    void ProbeFinished(const std::string& errorText);
    void ShowMessage(const std::string& text);
    // The questions wait for the user's answer holding no thread; false when stopped.
    [[nodiscard]] Task<bool> AskYesNo(std::string text);
    [[nodiscard]] Task<bool> AskCredentials(std::string& user, std::string& password);

private:
    TransferEvents& m_events;
    Questions& m_questions;
    const TransferRequest& m_request;
    std::stop_token m_stop;
    WriterPool& m_pool;
};

}  // namespace vantrel
