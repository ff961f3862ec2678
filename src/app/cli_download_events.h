#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/events/questions.h"
#include "core/events/transfer_events.h"
#include "core/language/language_pack.h"
#include "core/transfer/download_list.h"
#include "core/transfer/transfer_options.h"
#include "core/transfer/transfer_request.h"

namespace vantrel::cli {

// The frame of `vantrel-cli download`: keeps the figures of every running download for its
// progress line and notes how each one ended, until the command takes the ended ones away, so
// it holds nothing for downloads that have not started or have been taken. Notifications are
// handled one at a time under Mutex(), which the command also holds while it starts downloads,
// as the window's UI thread would, and passed on to the download list.
class CliDownloadEvents : public TransferEvents, public Questions {
public:
    struct Outcome {
        bool done = false;
        bool alreadyComplete = false;  // done without fetching: the file was already there
        std::string error;             // empty when done
    };
    // A download that ended, with its last progress line (the note of a file already
    // complete in its place).
    struct Ended {
        uint64_t transferId = 0;
        Outcome outcome;
        std::string line;
    };

    CliDownloadEvents(
        const LanguagePack& texts, bool replace,
        SteadyNow now = [] { return std::chrono::steady_clock::now(); });

    [[nodiscard]] std::recursive_mutex& Mutex() { return m_mutex; }
    // The list the downloads' reports go on to, under Mutex(), after they are noted here.
    void SetList(DownloadList* list) { m_pList = list; }
    // The download `transferId` into `path` started; call with Mutex() held.
    void Add(uint64_t transferId, std::string name, std::string path);
    // Waits up to `bound` for a download to end beyond the `seen` that had ended before, and
    // sets `seen` to the downloads ended now.
    void WaitForEnd(size_t& seen, std::chrono::milliseconds bound);
    // The downloads that ended since the last call, in the order they were added; they are
    // forgotten here.
    [[nodiscard]] std::vector<Ended> TakeEnded();
    // The progress line of every download not taken, in the order they were added; with
    // `onlyChanged`, only those whose figures changed since the last call.
    [[nodiscard]] std::vector<std::string> ProgressLines(bool onlyChanged);

    void ProbeSize(const TransferRequest&, int64_t) override {}
    void ProbeFinished(const TransferRequest&, const std::string&) override {}
    void TransferStatus(const TransferRequest& request, const std::string& text) override;
    void DownloadSize(const TransferRequest& request, int64_t size) override;
    void DownloadProgress(const TransferRequest& request, int64_t received) override;
    void DownloadRate(const TransferRequest& request, const std::string& text) override;
    void DownloadTimeLeft(const TransferRequest& request, const std::string& text) override;
    void DownloadRetrying(const TransferRequest& request, const std::string& text) override;
    void DownloadDone(const TransferRequest& request) override;
    void DownloadAlreadyComplete(const TransferRequest& request) override;
    void DownloadDeclined(const TransferRequest& request) override;
    void DownloadFinished(const TransferRequest& request, const std::string& errorText) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskCredentials(const TransferRequest& request, std::string& user,
                        std::string& password) override;

private:
    struct Row {
        uint64_t transferId = 0;
        std::string name;
        std::string path;
        std::string status;
        std::optional<int64_t> length;
        int64_t received = 0;
        // When the first bytes of this run were reported, and how many there were: the time
        // left follows the average speed since then.
        std::optional<std::chrono::steady_clock::time_point> progressSince;
        int64_t receivedSince = 0;
        std::string rate;
        std::string retrying;  // the wait before the next attempt, while it lasts
        std::string declined;
        Outcome outcome;
        bool ended = false;
        bool changed = true;
    };

    [[nodiscard]] Row* Find(const TransferRequest& request);
    [[nodiscard]] std::string Line(const Row& row) const;
    [[nodiscard]] std::string TimeLeft(const Row& row) const;

    const LanguagePack& m_texts;
    DownloadList* m_pList = nullptr;
    const bool m_bReplace;
    const SteadyNow m_now;
    std::recursive_mutex m_mutex;
    std::condition_variable_any m_ended;
    std::map<uint64_t, Row> m_rows;  // by transfer: a slot is taken again before its row goes
    std::vector<uint64_t> m_order;
    size_t m_nEnded = 0;  // rows whose download has ended
};

}  // namespace vantrel::cli
