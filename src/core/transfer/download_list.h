#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/transfer/download_queue.h"
#include "core/transfer/download_slots.h"
#include "core/transfer/kept_downloads.h"
#include "core/transfer/total_rate.h"
#include "core/transfer/transfer_request.h"

namespace vantrel {

class LanguagePack;

// One download of the list, with the figures its transfer last reported.
struct DownloadRow {
    enum class State {
        Queued,   // waits in the queue for its turn
        Held,     // taken out of the queue before it ever started
        Running,  // its worker fetches
        Paused,   // stopped where it is: its worker waits (it has a slot) or its part waits
        Failed,   // ended with an error; its part stays for a later Resume
        Done,     // the file is in place
    };

    uint64_t ticket = 0;
    State state = State::Queued;
    // The address and what its site told (its name for the file, digests, page, licence).
    TransferRequest request;
    std::string name;  // the name the file is saved under
    std::string musicDir;
    std::optional<int32_t> slot;  // while a worker runs or waits paused
    bool hasPart = false;         // a part file of this download may be on the disk
    bool found = false;           // a part found in the music folder, not in the kept list
    int64_t size = -1;            // the whole file's, once known
    int64_t received = 0;
    std::string rate;              // as the transfer last told it
    std::string timeLeft;          // the remaining time, or the wait before the next attempt
    std::string error;             // why it failed
    bool alreadyComplete = false;  // done without fetching: the file was there already
    // Once done: where the file is, its average rate in bytes a millisecond and when it ended.
    std::string path;
    double averageRate = 0;
    std::chrono::system_clock::time_point finishedAt{};
    std::chrono::steady_clock::time_point started{};
};

// What a view of the list hears: rows come, change, go and trade places. Inserting and
// Removing come before the change, Inserted and Removed after it.
class DownloadListObserver {
public:
    virtual ~DownloadListObserver() = default;
    virtual void Inserting(size_t index) = 0;
    virtual void Inserted() = 0;
    virtual void Removing(size_t index) = 0;
    virtual void Removed() = 0;
    virtual void Changed(size_t index) = 0;
    // A download finished or failed (not one paused, cleared or declined).
    virtual void Ended(const DownloadRow& /*row*/) {}
};

// The downloads of the window or of one `vantrel-cli download`, in the order shown: each row's
// state, queue place and figures, started as the queue lets them through the download slots,
// and the unfinished ones as the next start restores them. A finished or failed download frees
// its slot at once, so any number of downloads run through the slots. The transfers' reports
// come in through the methods named after them. Every call is made on one thread (the UI
// thread, or under the command line's lock), so the list needs no lock of its own.
class DownloadList {
public:
    using Ticket = DownloadQueue::Ticket;
    using State = DownloadRow::State;

    DownloadList(DownloadSlots& slots, const LanguagePack& texts, int maxRunning);
    DownloadList(const DownloadList&) = delete;
    DownloadList& operator=(const DownloadList&) = delete;

    void SetObserver(DownloadListObserver* observer) { m_observer = observer; }

    // A new download at the end of the list, queued.
    Ticket Add(TransferRequest request, std::string musicDir);
    // A download the last run left unfinished, paused with its part's figures.
    Ticket AddKept(const KeptDownload& kept, bool found);

    // A running download pauses where it is and gives its turn to the next; a queued one leaves
    // the queue. False when there was nothing to pause.
    bool Pause(Ticket ticket);
    // A held, paused or failed download joins the queue; false for any other.
    bool Resume(Ticket ticket);
    // The row goes; an unfinished download's part goes with it, a finished one's file stays.
    bool Clear(Ticket ticket);
    void PauseAll();
    void ResumeAll();
    void ClearAll();
    void ClearDone();
    // A finished or failed row goes from the list; its files stay as they are. False for a row
    // that runs, waits or is paused.
    bool Forget(Ticket ticket);
    // Moves a queued row one place up (-1) or down (1) among the queued ones, in the list and
    // in the queue; the row it traded places with.
    std::optional<Ticket> Move(Ticket ticket, int step);
    void SetMaxRunning(int maxRunning) { m_queue.SetMaxRunning(maxRunning); }
    // Starts nothing more and asks every worker to stop where it is, keeping its part.
    void StopAll();

    void Size(const TransferRequest& request, int64_t size);
    void Progress(const TransferRequest& request, int64_t received);
    void Rate(const TransferRequest& request, const std::string& text);
    void TimeLeft(const TransferRequest& request, const std::string& text);
    void AlreadyComplete(const TransferRequest& request);
    void Done(const TransferRequest& request);
    void Declined(const TransferRequest& request);
    // The worker has ended; with an error the row fails, without one a row that did not finish
    // is paused (it was stopped).
    void Finished(const TransferRequest& request, const std::string& errorText);

    [[nodiscard]] size_t Count() const { return m_rows.size(); }
    [[nodiscard]] const DownloadRow& Row(size_t index) const { return m_rows[index]; }
    [[nodiscard]] std::optional<size_t> IndexOf(Ticket ticket) const;
    // The download a transfer's report is about; nothing for one cleared or ended since.
    [[nodiscard]] std::optional<Ticket> TicketOf(const TransferRequest& request) const;
    [[nodiscard]] size_t Running() const { return m_queue.Running(); }
    [[nodiscard]] size_t Waiting() const { return m_queue.Waiting(); }
    [[nodiscard]] int MaxRunning() const { return m_queue.MaxRunning(); }
    // The rate of all running downloads together, in bytes a millisecond.
    [[nodiscard]] double TotalBytesPerMs(std::chrono::steady_clock::time_point now) const {
        return m_totalRate.BytesPerMs(now);
    }
    // Every download not done, in the list's order, as the next start restores it.
    [[nodiscard]] std::vector<KeptDownload> Unfinished() const;

private:
    bool StartQueued(Ticket ticket);
    [[nodiscard]] DownloadRow* Find(Ticket ticket);
    // The row of a transfer's report; null for a download cleared or restarted since.
    [[nodiscard]] DownloadRow* Reported(const TransferRequest& request);
    void Changed(const DownloadRow& row);
    void Remove(size_t index);
    // The slot goes back to the table and the row's turn to the next queued one.
    void LetGo(DownloadRow& row);
    void Finish(DownloadRow& row);

    DownloadSlots& m_slots;
    const LanguagePack& m_texts;
    DownloadListObserver* m_observer = nullptr;
    std::vector<DownloadRow> m_rows;
    std::vector<Ticket> m_bySlot;  // the ticket of each slot's download, 0 for none
    Ticket m_nextTicket = 1;
    bool m_bStopping = false;
    TotalRate m_totalRate;
    DownloadQueue m_queue;
};

}  // namespace vantrel
