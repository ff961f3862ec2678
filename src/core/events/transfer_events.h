#pragma once

#include <cstdint>
#include <string>

namespace vantrel {

struct SongInfo;
struct TransferRequest;

// How probe and download workers report to the frame; the frame's handlers run on its thread
// (the UI thread). No notification needs an answer: an implementation may queue copies of their
// arguments and return at once, keeping each transfer's in the order sent. Its status texts, a
// probe's size and a download's progress, rate and remaining time may be coalesced too, keeping
// only the latest of each, as long as each is handled after the transfer's notifications sent
// before it and before those sent after it. An implementation may drop every call once the
// frame has begun to close.
class TransferEvents {
public:
    virtual ~TransferEvents() = default;

    // A status text for the results row of the request (UWM_TRANSFER_STATUS).
    virtual void TransferStatus(const TransferRequest& request, const std::string& text) = 0;
    // The size a probe found (UWM_PROBE_SIZE).
    virtual void ProbeSize(const TransferRequest& request, int64_t size) = 0;
    // The song a probe read from the file's first bytes: its tag's texts, length and bit rate.
    // Comes before the probe's "Avaliable". A frame that does not list songs ignores it.
    virtual void ProbeSong(const TransferRequest& /*request*/, const SongInfo& /*song*/) {}
    // The length of the file being downloaded (UWM_DOWNLOAD_SIZE).
    virtual void DownloadSize(const TransferRequest& request, int64_t size) = 0;
    // Bytes received so far (UWM_DOWNLOAD_PROGRESS).
    virtual void DownloadProgress(const TransferRequest& request, int64_t received) = 0;
    virtual void DownloadRate(const TransferRequest& request, const std::string& text) = 0;
    virtual void DownloadTimeLeft(const TransferRequest& request, const std::string& text) = 0;
    // An attempt failed and the download tries again after a wait; `text` says when and which
    // retry it is ("Retrying in 4 s (2 of 5)").
    virtual void DownloadRetrying(const TransferRequest& request, const std::string& text) = 0;
    // The whole body has arrived (UWM_DOWNLOAD_DONE).
    virtual void DownloadDone(const TransferRequest& request) = 0;
    // The file was already in place and complete when the download began, so nothing was
    // fetched; its DownloadDone follows. A frame that shows it as any finished download ignores
    // this.
    virtual void DownloadAlreadyComplete(const TransferRequest& /*request*/) {}
    // The user declined to replace an existing file (UWM_DOWNLOAD_DECLINED).
    virtual void DownloadDeclined(const TransferRequest& request) = 0;
    // A download worker has ended; `errorText` is empty after success (UTM_DOWNLOAD_FINISHED).
    virtual void DownloadFinished(const TransferRequest& request, const std::string& errorText) = 0;
    // A probe worker has ended; `errorText` is empty after success (UTM_PROBE_FINISHED).
    virtual void ProbeFinished(const TransferRequest& request, const std::string& errorText) = 0;
};

}  // namespace vantrel
