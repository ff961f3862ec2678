/*
 * Collects the reports of running transfers into one text row each, keyed by transfer id, and
 * passes the same reports on to the download list when one is set. Worker reports arrive through
 * the Download* methods, each under m_mutex, and mark their row changed. The command thread draws
 * ProgressLines and, once WaitForEnd wakes it, takes the finished rows with TakeEnded, which drops
 * them. m_order keeps rows in the order Add gave them, and that order is used both for drawing and
 * for taking ended rows. No one can answer prompts here: a yes/no question gets the replace flag,
 * and credentials are refused.
 */
#include "app/cli_download_events.h"

#include <algorithm>
#include <cstdio>

#include "core/language/string_table.h"
#include "core/transfer/transfer_figures.h"

namespace vantrel::cli {

CliDownloadEvents::CliDownloadEvents(const LanguagePack& texts, bool replace, SteadyNow now)
    : m_texts(texts), m_bReplace(replace), m_now(std::move(now)) {}

void CliDownloadEvents::Add(uint64_t transferId, std::string name, std::string path) {
    // Takes no lock itself, so callers must hold the mutex. A row already stored under this id is
    // reset to defaults.
    Row& row = m_rows[transferId];
    row = {};
    row.transferId = transferId;
    row.name = std::move(name);
    row.path = std::move(path);
    m_order.push_back(transferId);
}

void CliDownloadEvents::WaitForEnd(size_t& seen, std::chrono::milliseconds bound) {
    std::unique_lock lock(m_mutex);
    // A count, rather than a flag, lets an end that came before this wait still return at once,
    // and the predicate skips spurious wakeups. With seen at 3 and m_nEnded at 3 it sleeps up to
    // `bound`; a finish that raises the count to 4 wakes it and sets seen to 4.
    m_ended.wait_for(lock, bound, [&] { return m_nEnded != seen; });
    seen = m_nEnded;
}

std::vector<CliDownloadEvents::Ended> CliDownloadEvents::TakeEnded() {
    std::lock_guard lock(m_mutex);
    std::vector<Ended> ended;
    // Only rows marked ended leave m_order and m_rows, in drawing order. Each line is built before
    // its row is erased.
    std::erase_if(m_order, [&](uint64_t transferId) {
        const auto it = m_rows.find(transferId);
        if (it == m_rows.end() || !it->second.ended) return false;
        const Row& row = it->second;
        const std::string line =
            row.outcome.alreadyComplete
                ? FormatText(m_texts.LoadLangString(ids::kAlreadyComplete), {row.path})
                : Line(row);
        ended.push_back({row.transferId, row.outcome, line});
        m_rows.erase(it);
        return true;
    });
    return ended;
}

std::vector<std::string> CliDownloadEvents::ProgressLines(bool onlyChanged) {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    for (uint64_t transferId : m_order) {
        // Every id in m_order has a row, since Add and TakeEnded change both together.
        Row& row = m_rows[transferId];
        if (onlyChanged && !row.changed) continue;
        row.changed = false;
        lines.push_back(Line(row));
    }
    return lines;
}

std::string CliDownloadEvents::Line(const Row& row) const {
    std::string line = row.name;
    if (row.length) {
        // Both figures in the unit of the length, never "832.0 KB of 1.91 MB".
        const auto length = static_cast<uint64_t>(*row.length);
        const std::string copied =
            FormatSizeIn(m_texts, static_cast<uint64_t>(row.received), length);
        line += "  " + FormatText(m_texts.LoadLangString(ids::kSizeOfSize),
                                  {copied, FormatSize(m_texts, length)});
        // The percent is an integer, rounded down: 512 of 2048 bytes gives 25%. A zero length
        // shows the sizes but no percent.
        if (*row.length > 0) line += "  " + std::to_string(row.received * 100 / *row.length) + "%";
    }
    if (!row.rate.empty()) line += "  " + row.rate;
    // A retry text takes the place of the time left, and an ended row gets neither.
    if (!row.retrying.empty()) {
        line += "  " + row.retrying;
    } else if (!row.ended) {
        line += TimeLeft(row);
    }
    if (!row.length && row.rate.empty() && !row.status.empty()) line += "  " + row.status;
    if (row.ended) line += "  " + (row.outcome.done ? std::string("done") : row.outcome.error);
    return line;
}

// The window's time-left text also repeats the copied bytes, each in its own unit; the line
// shows those itself, so it gives the time alone.
std::string CliDownloadEvents::TimeLeft(const Row& row) const {
    // The speed is measured from the first progress report, not from the start. For example, going
    // from 1,000 to 51,000 bytes of 151,000 in 10 s leaves 100,000 bytes, so 10 / 50,000 × 100,000
    // = 20 s. No time shows until more bytes arrive after that first report.
    if (!row.length || !row.progressSince || row.received <= row.receivedSince) return {};
    const double seconds = std::chrono::duration<double>(m_now() - *row.progressSince).count();
    const double left = static_cast<double>(std::max<int64_t>(*row.length - row.received, 0));
    const auto secondsLeft = static_cast<int64_t>(
        seconds / static_cast<double>(row.received - row.receivedSince) * left);
    return "  " + FormatText(m_texts.LoadLangString(ids::kDurationLeft),
                             {FormatDuration(m_texts, secondsLeft)});
}

CliDownloadEvents::Row* CliDownloadEvents::Find(const TransferRequest& request) {
    const auto it = m_rows.find(request.nTransferId);
    if (it == m_rows.end()) return nullptr;
    // Every report that finds its row marks it for redrawing. Reports for ids without a row,
    // whether not yet added or already taken, reach only the list.
    it->second.changed = true;
    return &it->second;
}

void CliDownloadEvents::TransferStatus(const TransferRequest& request, const std::string& text) {
    std::lock_guard lock(m_mutex);
    if (Row* row = Find(request)) row->status = text;
}

void CliDownloadEvents::DownloadSize(const TransferRequest& request, int64_t size) {
    std::lock_guard lock(m_mutex);
    if (Row* row = Find(request)) row->length = size;
    if (m_pList) m_pList->Size(request, size);
}

void CliDownloadEvents::DownloadProgress(const TransferRequest& request, int64_t received) {
    std::lock_guard lock(m_mutex);
    if (Row* row = Find(request)) {
        row->received = received;
        if (!row->progressSince) {
            row->progressSince = m_now();
            row->receivedSince = received;
        }
    }
    if (m_pList) m_pList->Progress(request, received);
}

void CliDownloadEvents::DownloadRate(const TransferRequest& request, const std::string& text) {
    std::lock_guard lock(m_mutex);
    if (Row* row = Find(request)) row->rate = text;
    if (m_pList) m_pList->Rate(request, text);
}

// A new time left means the transfer moves again after a wait.
void CliDownloadEvents::DownloadTimeLeft(const TransferRequest& request, const std::string&) {
    std::lock_guard lock(m_mutex);
    if (Row* row = Find(request)) row->retrying.clear();
}

void CliDownloadEvents::DownloadRetrying(const TransferRequest& request, const std::string& text) {
    std::lock_guard lock(m_mutex);
    if (Row* row = Find(request)) row->retrying = text;
}

void CliDownloadEvents::DownloadDone(const TransferRequest& request) {
    std::lock_guard lock(m_mutex);
    if (Row* row = Find(request)) row->outcome.done = true;
    if (m_pList) m_pList->Done(request);
}

void CliDownloadEvents::DownloadAlreadyComplete(const TransferRequest& request) {
    std::lock_guard lock(m_mutex);
    if (Row* row = Find(request)) row->outcome.alreadyComplete = true;
    if (m_pList) m_pList->AlreadyComplete(request);
}

// Says why the file was not fetched, and which option would have fetched or kept it.
void CliDownloadEvents::DownloadDeclined(const TransferRequest& request) {
    std::lock_guard lock(m_mutex);
    // The text is kept until the finish, where it becomes the error when the worker gives none.
    if (Row* row = Find(request))
        row->declined = FormatText(m_texts.LoadLangString(ids::kExistsUseReplace), {row->path});
    if (m_pList) m_pList->Declined(request);
}

void CliDownloadEvents::DownloadFinished(const TransferRequest& request,
                                         const std::string& errorText) {
    std::lock_guard lock(m_mutex);
    // The ended check keeps a second finish report from counting twice in m_nEnded.
    if (Row* row = Find(request); row != nullptr && !row->ended) {
        row->ended = true;
        ++m_nEnded;
        row->outcome.error = errorText.empty() ? row->declined : errorText;
        // A done report counts only when no error or decline came with the finish.
        row->outcome.done = row->outcome.done && row->outcome.error.empty();
        m_ended.notify_all();
    }
    // Frees the slot and starts the next download, which adds its row here.
    if (m_pList) m_pList->Finished(request, errorText);
}

void CliDownloadEvents::ShowMessage(const std::string& text) {
    std::lock_guard lock(m_mutex);
    // The message is printed under the lock, so concurrent messages come out whole and one at a
    // time.
    std::fprintf(stderr, "%s\n", text.c_str());
}

bool CliDownloadEvents::AskYesNo(const std::string&) {
    // Every question gets the same answer: whether --replace was given.
    return m_bReplace;
}

// There is nobody to ask: the download fails as if the prompt had been cancelled.
bool CliDownloadEvents::AskCredentials(const TransferRequest&, std::string&, std::string&) {
    return false;
}

}  // namespace vantrel::cli
