/*
 * Runs a fixed table of download slots, each holding a worker started through the registry
 * together with the pause gate and discard flag it shares with that worker, the part file's path
 * and a transfer id. Start takes a free slot, searching onward from the last one used; it stamps
 * the request with that slot, its saved file name and a fresh transfer id, and then starts a
 * DownloadJob. Cancel and Resume act on the gate, Clear stops the worker and deletes the part, and
 * Finished or Release frees the entry. Reports from workers are matched through IsCurrent, which
 * compares transfer ids, so a late report about a slot that has been cleared or reused is ignored.
 * The static helpers derive the saved name from an address and check that a text is an address a
 * download can fetch and name.
 */
#include "core/transfer/download_slots.h"

#include <curl/curl.h>

#include <memory>

#include "core/language/string_table.h"
#include "core/text/file_name_escapes.h"
#include "core/text/safe_mp3_file_name.h"
#include "core/transfer/http_download.h"
#include "core/transfer/part_validators.h"
#include "core/transfer/target_file.h"

namespace vantrel {

DownloadSlots::DownloadSlots(WorkerRegistry& registry, const TransferContext& context)
    : m_registry(registry), m_context(context) {}

std::optional<int32_t> DownloadSlots::Start(TransferRequest request, const std::string& musicDir,
                                            bool paused) {
    const std::optional<int32_t> slot = NextFreeSlot();
    if (!slot) {
        m_context.questions.ShowMessage(m_context.texts.LoadLangString(ids::kSlotsInUse));
        return std::nullopt;
    }
    request.nSlot = *slot;
    request.nProgressColumn = 3;
    request.strFileName = SavedFileName(request);
    // A fresh id on every start sets a new download in a reused slot apart from the old one, whose
    // late reports IsCurrent then turns away.
    request.nTransferId = m_nNextTransferId++;
    // The gate and the flag are shared by the worker's lambda and the slot entry, so a change this
    // thread makes through the entry reaches the running worker.
    auto gate = std::make_shared<PauseGate>();
    if (paused) gate->Pause();
    auto discard = std::make_shared<std::atomic<bool>>(false);
    const std::optional<WorkerId> worker = m_registry.StartJob(
        [request, musicDir, gate, discard, &context = m_context](std::stop_token stop) {
            return DownloadJob(request, musicDir, context, gate, discard, stop);
        });
    // When the registry starts no worker, the slot stays free and the search point stays where it
    // was.
    if (!worker) return std::nullopt;
    // NextFreeSlot searches from the slot after this one.
    m_nDownloadSlot = *slot;
    m_aDownloadSlots[*slot] = {worker,
                               std::move(gate),
                               std::move(discard),
                               TargetFile::PartPath(musicDir, request.strFileName, request.strUrl),
                               request.nTransferId,
                               !paused,
                               paused};
    return slot;
}

std::optional<int32_t> DownloadSlots::NextFreeSlot() const {
    // Checks each slot once, the last one used coming last: from the initial -1 the first start
    // takes slot 0, and after slot 499 the search wraps round to 0.
    for (int32_t step = 1; step <= kSlotCount; ++step) {
        const int32_t slot = (m_nDownloadSlot + step) % kSlotCount;
        if (!m_aDownloadSlots[slot].worker) return slot;
    }
    return std::nullopt;
}

bool DownloadSlots::Cancel(int32_t slot) {
    DownloadSlot* entry = Taken(slot);
    // A failed download's entry has both flags false after Finished, so it cannot be paused here.
    if (!entry || !entry->bRunning) return false;
    entry->gate->Pause();
    entry->bRunning = false;
    entry->bPaused = true;
    return true;
}

bool DownloadSlots::Resume(int32_t slot) {
    DownloadSlot* entry = Taken(slot);
    if (!entry || !entry->bPaused) return false;
    entry->gate->Resume();
    entry->bPaused = false;
    entry->bRunning = true;
    return true;
}

// The stop wakes a paused worker too; it then deletes its unfinished file and ends. The file a
// failed download kept has no worker left to delete it; a download of the same address that
// runs elsewhere holds its file locked and keeps it.
bool DownloadSlots::Clear(int32_t slot) {
    DownloadSlot* entry = Taken(slot);
    if (!entry) return false;
    *entry->discard = true;
    m_registry.RequestStop(*entry->worker);
    // The part and its validators go only when no other transfer holds the file locked.
    if (TargetFile::RemoveUnlocked(entry->strPartPath)) PartValidators::Remove(entry->strPartPath);
    *entry = {};
    return true;
}

void DownloadSlots::StopAll() {
    // Only asks the workers to stop; each entry and its flags stay as they are.
    for (const DownloadSlot& entry : m_aDownloadSlots) {
        if (entry.worker) m_registry.RequestStop(*entry.worker);
    }
}

void DownloadSlots::Release(int32_t slot) {
    if (DownloadSlot* entry = Taken(slot)) *entry = {};
}

std::vector<int32_t> DownloadSlots::ClearAll() {
    std::vector<int32_t> cleared;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (Clear(slot)) cleared.push_back(slot);
    }
    return cleared;
}

void DownloadSlots::Finished(const TransferRequest& request, const std::string& errorText) {
    // A report about a slot cleared or reused since then is dropped.
    if (!IsCurrent(request)) return;
    DownloadSlot& entry = m_aDownloadSlots[request.nSlot];
    // An empty error text frees the slot. A failed download keeps its entry with both flags false,
    // so Cancel and Resume refuse it until Release or Clear.
    if (errorText.empty()) {
        entry = {};
        return;
    }
    entry.bRunning = false;
    entry.bPaused = false;
}

bool DownloadSlots::IsCurrent(const TransferRequest& request) const {
    const DownloadSlot* entry = Taken(request.nSlot);
    return entry && entry->nTransferId == request.nTransferId;
}

bool DownloadSlots::IsTaken(int32_t slot) const {
    return Taken(slot) != nullptr;
}

uint64_t DownloadSlots::TransferId(int32_t slot) const {
    const DownloadSlot* entry = Taken(slot);
    return entry ? entry->nTransferId : 0;
}

bool DownloadSlots::IsRunning(int32_t slot) const {
    const DownloadSlot* entry = Taken(slot);
    return entry && entry->bRunning;
}

bool DownloadSlots::IsPaused(int32_t slot) const {
    const DownloadSlot* entry = Taken(slot);
    return entry && entry->bPaused;
}

bool DownloadSlots::IsHeld(int32_t slot) const {
    const DownloadSlot* entry = Taken(slot);
    return entry && entry->gate->Holding();
}

std::string DownloadSlots::SavedFileName(const TransferRequest& request) {
    std::string fromUrl = FileNameFromUrl(request.strUrl);
    // An empty name, or one equal to the address's own, gives the address's name; any other name
    // is made safe, and when that yields nothing the address's name is used instead.
    if (request.strFileName.empty() || request.strFileName == fromUrl) return fromUrl;
    return SafeMp3FileName(request.strFileName).value_or(std::move(fromUrl));
}

std::string DownloadSlots::FileNameFromUrl(const std::string& url) {
    const auto slash = url.rfind('/');
    // An address with no '/' is decoded as a whole.
    return DecodeFileNameEscapes(slash == std::string::npos ? url : url.substr(slash + 1));
}

bool DownloadSlots::IsDownloadAddress(const std::string& text) {
    // The deleter frees the handle on every return below.
    std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
    char* scheme = nullptr;
    if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return false;
    const std::string lower = scheme;
    curl_free(scheme);
    const auto query = text.find_first_of("?#");
    const std::string path = text.substr(0, query);
    return (lower == "http" || lower == "https") && path.find("://") != std::string::npos &&
           path.rfind('/') > path.find("://") + 2 && !FileNameFromUrl(path).empty();
}

DownloadSlots::DownloadSlot* DownloadSlots::Taken(int32_t slot) {
    // Out-of-range numbers and free slots both give null, so callers can pass any slot number.
    if (slot < 0 || slot >= kSlotCount || !m_aDownloadSlots[slot].worker) return nullptr;
    return &m_aDownloadSlots[slot];
}

const DownloadSlots::DownloadSlot* DownloadSlots::Taken(int32_t slot) const {
    if (slot < 0 || slot >= kSlotCount || !m_aDownloadSlots[slot].worker) return nullptr;
    return &m_aDownloadSlots[slot];
}

}  // namespace vantrel
