#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/events/questions.h"
#include "core/events/transfer_events.h"
#include "core/transfer/song_info.h"
#include "core/transfer/transfer_request.h"

namespace vantrel::test {

// A frame for transfer tests: records every transfer notification and answers the questions as
// told. Each notification is handled while holding UiMutex(), as the real frame handles them
// one at a time on the UI thread; a test that calls UI-thread objects (the download slots)
// holds the same lock.
class TransferEventsRecorder : public TransferEvents, public Questions {
public:
    enum class Kind {
        Status,
        ProbeSize,
        ProbeSong,
        DownloadSize,
        Progress,
        Rate,
        TimeLeft,
        Retrying,
        Done,
        AlreadyComplete,
        Declined,
        DownloadFinished,
        ProbeFinished,
        Message,
        Question,
        Credentials,
    };
    struct Event {
        Kind kind;
        TransferRequest request{};
        std::string text{};
        int64_t value = 0;
        SongInfo song{};
    };

    // Answers of the questions; both say No by default.
    std::function<bool(const std::string&)> answerYesNo = [](const std::string&) { return false; };
    std::function<bool(std::string&, std::string&)> answerCredentials =
        [](std::string&, std::string&) { return false; };
    // Runs for every event under the UI lock, after it was recorded.
    std::function<void(const Event&)> onEvent;

    [[nodiscard]] std::recursive_mutex& UiMutex() { return m_uiMutex; }
    [[nodiscard]] std::vector<Event> Events() const;
    // Forgets the events so far.
    void Clear();
    // The events of one kind, or of one kind for one download slot.
    [[nodiscard]] std::vector<Event> Of(Kind kind) const;
    [[nodiscard]] std::vector<Event> Of(Kind kind, int32_t slot) const;
    // Waits until `done` holds for the events so far; false after the deadline.
    bool WaitUntil(const std::function<bool(const std::vector<Event>&)>& done,
                   std::chrono::seconds deadline = std::chrono::seconds(60));
    // Waits for `count` events of a kind.
    bool WaitFor(Kind kind, size_t count = 1);

    void TransferStatus(const TransferRequest& request, const std::string& text) override;
    void ProbeSize(const TransferRequest& request, int64_t size) override;
    void ProbeSong(const TransferRequest& request, const SongInfo& song) override;
    void DownloadSize(const TransferRequest& request, int64_t size) override;
    void DownloadProgress(const TransferRequest& request, int64_t received) override;
    void DownloadRate(const TransferRequest& request, const std::string& text) override;
    void DownloadTimeLeft(const TransferRequest& request, const std::string& text) override;
    void DownloadRetrying(const TransferRequest& request, const std::string& text) override;
    void DownloadDone(const TransferRequest& request) override;
    void DownloadAlreadyComplete(const TransferRequest& request) override;
    void DownloadDeclined(const TransferRequest& request) override;
    void DownloadFinished(const TransferRequest& request, const std::string& errorText) override;
    void ProbeFinished(const TransferRequest& request, const std::string& errorText) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskCredentials(const TransferRequest& request, std::string& user,
                        std::string& password) override;

private:
    void Record(Event event);

    std::recursive_mutex m_uiMutex;  // the UI thread may notify itself
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

}  // namespace vantrel::test
