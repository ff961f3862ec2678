/*
 * Keeps the rows of the download window and ties them to worker slots and a start queue. Each row
 * is known by a ticket from m_nextTicket. m_bySlot maps each slot to the ticket working in it, 0
 * meaning none; worker reports find their row through it in Reported and are dropped when none
 * matches. The queue calls StartQueued to start a row, and each path that ends a running download
 * calls m_queue.Ended, mostly through LetGo. Every insert and removal is announced to the observer
 * before and after, and each row change by its current index.
 */
#include "core/transfer/download_list.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/transfer/part_validators.h"
#include "core/transfer/target_file.h"

namespace vantrel {
namespace {

// Computed afresh from the row's folder, saved name and address, so Clear and Unfinished name the
// same part file.
std::string PartPathOf(const DownloadRow& row) {
    return TargetFile::PartPath(row.musicDir, DownloadSlots::SavedFileName(row.request),
                                row.request.strUrl);
}

}  // namespace

// Every slot starts with no ticket. The queue's callback captures this, so the list must stay at
// its address.
DownloadList::DownloadList(DownloadSlots& slots, const LanguagePack& texts, int maxRunning)
    : m_slots(slots),
      m_texts(texts),
      m_bySlot(DownloadSlots::kSlotCount, 0),
      m_queue(maxRunning, [this](Ticket ticket) { return StartQueued(ticket); }) {}

// The row's index is m_rows.size() before the push, which the observer gets. The ticket is queued
// only after the row is in place, so StartQueued can find it.
DownloadList::Ticket DownloadList::Add(TransferRequest request, std::string musicDir) {
    DownloadRow row;
    row.ticket = m_nextTicket++;
    row.request = std::move(request);
    row.name = DownloadSlots::SavedFileName(row.request);
    row.musicDir = std::move(musicDir);
    if (m_observer) m_observer->Inserting(m_rows.size());
    m_rows.push_back(std::move(row));
    if (m_observer) m_observer->Inserted();
    const Ticket ticket = m_rows.back().ticket;
    m_queue.Add(ticket);
    return ticket;
}

// A download kept from an earlier run comes back paused, with its part and byte counts; it is not
// queued until Resume.
DownloadList::Ticket DownloadList::AddKept(const KeptDownload& kept, bool found) {
    DownloadRow row;
    row.ticket = m_nextTicket++;
    row.state = State::Paused;
    row.request.strUrl = kept.url;
    row.request.strFileName = kept.fileName;
    row.name = kept.fileName;
    row.musicDir = kept.musicDir;
    row.hasPart = true;
    row.found = found;
    row.size = kept.size;
    row.received = kept.bytes;
    if (m_observer) m_observer->Inserting(m_rows.size());
    m_rows.push_back(std::move(row));
    if (m_observer) m_observer->Inserted();
    return m_rows.back().ticket;
}

// Only a queued or a running row can pause; any other state returns false and nothing changes.
bool DownloadList::Pause(Ticket ticket) {
    DownloadRow* row = Find(ticket);
    if (row == nullptr) return false;
    if (row->state == State::Queued) {
        // When the queue no longer holds the ticket, nothing changes.
        if (!m_queue.Remove(ticket)) return false;
        // A row with neither a slot nor a part has nothing to go on from, so it is Held rather
        // than Paused.
        row->state = row->slot || row->hasPart ? State::Paused : State::Held;
    } else if (row->state == State::Running && row->slot && m_slots.Cancel(*row->slot)) {
        row->state = State::Paused;
        m_totalRate.Forget(ticket);
        m_queue.Ended(ticket);
    } else {
        return false;
    }
    Changed(*row);
    return true;
}

// Only Held, Paused and Failed rows resume. Stale status, error, rate and time left are cleared
// before the row is queued again.
bool DownloadList::Resume(Ticket ticket) {
    DownloadRow* row = Find(ticket);
    if (row == nullptr ||
        (row->state != State::Held && row->state != State::Paused && row->state != State::Failed))
        return false;
    row->state = State::Queued;
    row->found = false;
    row->error.clear();
    row->rate.clear();
    row->timeLeft.clear();
    Changed(*row);
    m_queue.Add(ticket);
    return true;
}

// A worker stops and deletes its part itself; a part no worker holds goes here, unless another
// program's download of the same address holds it locked.
bool DownloadList::Clear(Ticket ticket) {
    const std::optional<size_t> index = IndexOf(ticket);
    if (!index) return false;
    DownloadRow& row = m_rows[*index];
    (void)m_queue.Remove(ticket);
    // A row with a slot leaves its worker to delete the part. Zeroing the slot's entry makes the
    // worker's later reports find no row.
    if (row.slot) {
        (void)m_slots.Clear(*row.slot);
        m_bySlot[*row.slot] = 0;
        row.slot.reset();
        m_queue.Ended(ticket);
    } else if (row.hasPart && row.state != State::Done) {
        const std::string part = PartPathOf(row);
        // Validators are removed only when the part itself was.
        if (TargetFile::RemoveUnlocked(part)) PartValidators::Remove(part);
    }
    m_totalRate.Forget(ticket);
    Remove(*index);
    return true;
}

// Queued rows leave the queue first, so that no pause makes room for one of them.
void DownloadList::PauseAll() {
    // Iterating is safe because Pause changes states but never removes rows.
    for (const DownloadRow& row : m_rows)
        if (row.state == State::Queued) (void)Pause(row.ticket);
    for (const DownloadRow& row : m_rows)
        if (row.state == State::Running) (void)Pause(row.ticket);
}

void DownloadList::ResumeAll() {
    // Failed rows stay failed. Resume itself rejects running, queued and finished rows.
    for (const DownloadRow& row : m_rows)
        if (row.state != State::Failed) (void)Resume(row.ticket);
}

void DownloadList::ClearAll() {
    // Emptying the queue first keeps the Ended call of each Clear from starting a row that is
    // about to go.
    for (const DownloadRow& row : m_rows) (void)m_queue.Remove(row.ticket);
    while (!m_rows.empty()) (void)Clear(m_rows.back().ticket);
}

// Walks backwards, so an erase never shifts a row not yet looked at.
void DownloadList::ClearDone() {
    for (size_t index = m_rows.size(); index-- > 0;)
        if (m_rows[index].state == State::Done) Remove(index);
}

// Only finished or failed rows are forgotten, and no file is touched.
bool DownloadList::Forget(Ticket ticket) {
    const std::optional<size_t> index = IndexOf(ticket);
    if (!index || (m_rows[*index].state != State::Done && m_rows[*index].state != State::Failed))
        return false;
    Remove(*index);
    return true;
}

// The queue decides the neighbour. The rows are swapped so the list shows the queue's order. Both
// tickets must still have rows, since the indices are taken unchecked.
std::optional<DownloadList::Ticket> DownloadList::Move(Ticket ticket, int step) {
    const std::optional<Ticket> other = m_queue.Move(ticket, step);
    if (!other) return std::nullopt;
    const size_t first = *IndexOf(ticket);
    const size_t second = *IndexOf(*other);
    std::swap(m_rows[first], m_rows[second]);
    if (m_observer) {
        m_observer->Changed(first);
        m_observer->Changed(second);
    }
    return other;
}

void DownloadList::StopAll() {
    // From here StartQueued refuses every row, so a slot freed during shutdown is not filled
    // again.
    m_bStopping = true;
    m_slots.StopAll();
}

void DownloadList::Size(const TransferRequest& request, int64_t size) {
    // A report from a stale or freed slot gives no row and is ignored.
    if (DownloadRow* row = Reported(request)) {
        row->size = size;
        Changed(*row);
    }
}

void DownloadList::Progress(const TransferRequest& request, int64_t received) {
    if (DownloadRow* row = Reported(request)) {
        row->received = received;
        // The total rate counts only running rows, so a report arriving after a pause adds
        // nothing.
        if (row->state == State::Running)
            m_totalRate.Received(row->ticket, received, std::chrono::steady_clock::now());
        Changed(*row);
    }
}

// A paused download's last rate and time left are no longer true: they are not kept.
void DownloadList::Rate(const TransferRequest& request, const std::string& text) {
    if (DownloadRow* row = Reported(request); row != nullptr && row->state == State::Running) {
        row->rate = text;
        Changed(*row);
    }
}

void DownloadList::TimeLeft(const TransferRequest& request, const std::string& text) {
    if (DownloadRow* row = Reported(request); row != nullptr && row->state == State::Running) {
        row->timeLeft = text;
        Changed(*row);
    }
}

void DownloadList::AlreadyComplete(const TransferRequest& request) {
    // Only a flag: nothing on screen changes, so no change is announced.
    if (DownloadRow* row = Reported(request)) row->alreadyComplete = true;
}

// The file is in place: the slot goes at once, so the download is never listed as unfinished,
// however late its worker's end is reported.
void DownloadList::Done(const TransferRequest& request) {
    DownloadRow* row = Reported(request);
    if (row == nullptr) return;
    // The name the worker reports replaces the row's, and Finish builds the file path from it.
    row->request.strFileName = request.strFileName;
    Finish(*row);
    LetGo(*row);
    Changed(*row);
    if (m_observer) m_observer->Ended(*row);
}

void DownloadList::Declined(const TransferRequest& request) {
    DownloadRow* row = Reported(request);
    if (row == nullptr) return;
    // With hasPart false no part is kept for the row. The slot is freed before the row is erased.
    row->hasPart = false;
    LetGo(*row);
    Remove(*IndexOf(row->ticket));
}

void DownloadList::Finished(const TransferRequest& request, const std::string& errorText) {
    DownloadRow* row = Reported(request);
    if (row == nullptr) return;
    row->hasPart = true;
    row->rate.clear();
    row->timeLeft.clear();
    // An empty error text means the worker stopped without failing, so the row pauses and keeps
    // its part.
    row->state = errorText.empty() ? State::Paused : State::Failed;
    row->error = errorText;
    LetGo(*row);
    Changed(*row);
    if (!errorText.empty() && m_observer) m_observer->Ended(*row);
}

// A linear search: indices change as rows are removed or moved.
std::optional<size_t> DownloadList::IndexOf(Ticket ticket) const {
    for (size_t index = 0; index < m_rows.size(); ++index)
        if (m_rows[index].ticket == ticket) return index;
    return std::nullopt;
}

// Rows without a slot are kept under the part file they write or will write.
std::vector<KeptDownload> DownloadList::Unfinished() const {
    std::vector<KeptDownload> kept;
    for (const DownloadRow& row : m_rows) {
        // Finished rows are not kept; failed ones are, with their error.
        if (row.state == State::Done) continue;
        KeptDownload download;
        download.url = row.request.strUrl;
        download.fileName = DownloadSlots::SavedFileName(row.request);
        download.musicDir = row.musicDir;
        download.partPath = PartPathOf(row);
        download.failed = row.state == State::Failed;
        download.error = row.error;
        download.size = row.size;
        kept.push_back(std::move(download));
    }
    return kept;
}

// A paused download goes on from its own slot; any other starts a worker, which takes up the
// part a download of the address left. A download that cannot start fails with the reason.
bool DownloadList::StartQueued(Ticket ticket) {
    DownloadRow* row = Find(ticket);
    // While stopping, a row taken from the queue falls back to Paused or Held and does not start.
    if (row == nullptr || m_bStopping) {
        if (row != nullptr) row->state = row->hasPart ? State::Paused : State::Held;
        return false;
    }
    // Set at every start, so a resumed download's average rate covers only its last run.
    row->started = std::chrono::steady_clock::now();
    if (row->slot) {
        // When the slot cannot resume, the row stays Paused and false is returned.
        row->state = m_slots.Resume(*row->slot) ? State::Running : State::Paused;
        Changed(*row);
        return row->state == State::Running;
    }
    const std::optional<int32_t> slot = m_slots.Start(row->request, row->musicDir);
    // No free slot: the row fails with the language pack's text for that case.
    if (!slot) {
        row->state = State::Failed;
        row->error = m_texts.LoadLangString(ids::kSlotsInUse);
        Changed(*row);
        return false;
    }
    row->slot = slot;
    // The report of a transfer carries this slot and id, and TicketOf hands them to
    // m_slots.IsCurrent.
    row->request.nSlot = *slot;
    row->request.nTransferId = m_slots.TransferId(*slot);
    row->hasPart = true;
    row->state = State::Running;
    m_bySlot[*slot] = ticket;
    Changed(*row);
    return true;
}

DownloadRow* DownloadList::Find(Ticket ticket) {
    const std::optional<size_t> index = IndexOf(ticket);
    return index ? &m_rows[*index] : nullptr;
}

std::optional<DownloadList::Ticket> DownloadList::TicketOf(const TransferRequest& request) const {
    // The slot is range-checked before m_bySlot is indexed; nSlot -1 gives null. A report the
    // slots do not take as current, or from a slot with no ticket, also gives null.
    if (request.nSlot < 0 || request.nSlot >= DownloadSlots::kSlotCount ||
        !m_slots.IsCurrent(request) || m_bySlot[request.nSlot] == 0)
        return std::nullopt;
    return m_bySlot[request.nSlot];
}

DownloadRow* DownloadList::Reported(const TransferRequest& request) {
    const std::optional<Ticket> ticket = TicketOf(request);
    return ticket ? Find(*ticket) : nullptr;
}

void DownloadList::Changed(const DownloadRow& row) {
    if (!m_observer) return;
    // The index is looked up by ticket, since Move and Remove shift rows.
    if (const std::optional<size_t> index = IndexOf(row.ticket)) m_observer->Changed(*index);
}

// The observer hears of the removal before and after the erase, with the index still valid at the
// first call.
void DownloadList::Remove(size_t index) {
    if (m_observer) m_observer->Removing(index);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_observer) m_observer->Removed();
}

// Each way out of a slot goes through here: the slot is released and unmapped, the rate forgotten,
// and the queue told that a running place is free.
void DownloadList::LetGo(DownloadRow& row) {
    if (row.slot) {
        m_slots.Release(*row.slot);
        m_bySlot[*row.slot] = 0;
        row.slot.reset();
    }
    m_totalRate.Forget(row.ticket);
    m_queue.Ended(row.ticket);
}

// The file's size, the average rate from start to end and the time it ended.
void DownloadList::Finish(DownloadRow& row) {
    row.state = State::Done;
    row.hasPart = false;
    row.rate.clear();
    row.timeLeft.clear();
    row.path = (std::filesystem::path(row.musicDir) / row.request.strFileName).string();
    std::error_code error;
    const auto onDisk = std::filesystem::file_size(row.path, error);
    // The size on disk when it can be read; otherwise the larger of the received and reported
    // sizes.
    row.size = error ? std::max(row.received, row.size) : static_cast<int64_t>(onDisk);
    row.received = row.size;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - row.started);
    // Bytes per millisecond, with the time floored at 1 ms so it never divides by zero. Example:
    // 5,000,000 bytes in 2,500 ms gives 2,000.
    row.averageRate =
        static_cast<double>(row.size) / static_cast<double>(std::max<int64_t>(1, took.count()));
    // Wall-clock time for showing when it ended; the steady clock above measures only the
    // duration.
    row.finishedAt = std::chrono::system_clock::now();
}

}  // namespace vantrel
