#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime/worker_registry.h"
#include "core/transfer/pause_gate.h"
#include "core/transfer/transfer_context.h"
#include "core/transfer/transfer_request.h"

namespace vantrel {

// The download slots: 500 slots taken in turn, one per running or paused download, each with its
// worker and its running and paused flags. The download list takes a slot for each download it
// starts and gives it back as soon as the download ends. Every call is made on the list's
// thread, the handler of DownloadFinished included, so the table needs no lock.
class DownloadSlots {
public:
    static constexpr int32_t kSlotCount = 500;

    DownloadSlots(WorkerRegistry& registry, const TransferContext& context);
    DownloadSlots(const DownloadSlots&) = delete;
    DownloadSlots& operator=(const DownloadSlots&) = delete;

    // Takes the next free slot after the last one used, fills in the request's slot, file name
    // (see SavedFileName) and transfer id, and starts its download into `musicDir`. When
    // every slot is taken, shows the refusal and returns nothing; nothing either once the
    // program closes.
    // With `paused`, the worker waits for Resume before it does anything.
    [[nodiscard]] std::optional<int32_t> Start(TransferRequest request, const std::string& musicDir,
                                               bool paused = false);

    // Pauses a running download where it is: it lets go of its connection and keeps its file,
    // and goes on from there (asking for the rest) on Resume; false when there was nothing to
    // pause.
    bool Cancel(int32_t slot);
    // Lets a paused download go on; false when it was not paused.
    bool Resume(int32_t slot);
    // Stops the download and frees the slot; the unfinished file goes, whether the worker still
    // runs (it deletes the file) or has ended. False when the slot was free: the row, if any,
    // stays.
    bool Clear(int32_t slot);
    // Asks every download to stop where it is and keep its file for a later run, as a
    // program that is told to end does; the slots stay taken until released.
    void StopAll();
    // Frees the slot of a download whose worker has ended, leaving its files as the worker left
    // them: a failed download's part stays for the next run to go on with.
    void Release(int32_t slot);
    // The slots that were cleared.
    std::vector<int32_t> ClearAll();

    // The worker of the request has ended: a completed or declined download frees its slot, a
    // failed one keeps it, stopped, until released or cleared.
    void Finished(const TransferRequest& request, const std::string& errorText);

    // False for a notification of a download that has been cleared since.
    [[nodiscard]] bool IsCurrent(const TransferRequest& request) const;
    [[nodiscard]] bool IsTaken(int32_t slot) const;
    // The transfer id of the slot's download; 0 when the slot is free.
    [[nodiscard]] uint64_t TransferId(int32_t slot) const;
    [[nodiscard]] bool IsRunning(int32_t slot) const;
    [[nodiscard]] bool IsPaused(int32_t slot) const;
    // True once the paused download has let go of its connection and waits.
    [[nodiscard]] bool IsHeld(int32_t slot) const;

    // The file name the download of `url` is saved under: the text after its last '/', its
    // percent-escapes decoded as DecodeFileNameEscapes does.
    [[nodiscard]] static std::string FileNameFromUrl(const std::string& url);
    // The name the request's download is saved under: the name it brings (a site's name for a
    // file whose address names none) made safe, else the one its address names.
    [[nodiscard]] static std::string SavedFileName(const TransferRequest& request);
    // True for an absolute http or https address with a host and a file name after its last
    // '/': something a download can fetch and name.
    [[nodiscard]] static bool IsDownloadAddress(const std::string& text);

private:
    struct DownloadSlot {
        std::optional<WorkerId> worker;  // empty: the slot is free
        std::shared_ptr<PauseGate> gate;
        std::shared_ptr<std::atomic<bool>> discard;  // set before a stop that clears
        std::string strPartPath;                     // the written file named after the address
        uint64_t nTransferId = 0;
        bool bRunning = false;
        bool bPaused = false;
    };

    [[nodiscard]] std::optional<int32_t> NextFreeSlot() const;
    [[nodiscard]] DownloadSlot* Taken(int32_t slot);
    [[nodiscard]] const DownloadSlot* Taken(int32_t slot) const;

    WorkerRegistry& m_registry;
    const TransferContext& m_context;
    std::array<DownloadSlot, kSlotCount> m_aDownloadSlots{};
    int32_t m_nDownloadSlot = -1;  // the slot of the latest start
    uint64_t m_nNextTransferId = 1;
};

}  // namespace vantrel
