#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/search/found_file.h"
#include "core/transfer/song_info.h"
#include "core/transfer/transfer_request.h"

namespace vantrel {

// How workers report to the main frame; the frame's handlers run on the UI thread. RunOnFrame,
// AskYesNo and AskCredentials run there while the calling worker waits; the crawl jobs of a
// search post their reports with PostToFrame and never wait.
// A transfer's notifications and ShowMessage need no answer: an implementation may queue copies
// of their arguments and return at once, keeping each transfer's in the order sent. Its status
// texts, a probe's size and a download's progress, rate and remaining time may be coalesced
// too, keeping only the latest of each, as long as each is handled after the transfer's
// notifications sent before it and before those sent after it. A call that waits comes after
// everything the same worker sent before it. An implementation may drop every call once the
// frame has begun to close.
class FrameEvents {
public:
    virtual ~FrameEvents() = default;

    // --- Search crawl ---
    // A link to an .mp3 file, already resolved against its page (UWM_MP3_LINK_FOUND).
    virtual void Mp3LinkFound(const std::string& link) = 0;
    // A link to an .mp3 file its site told more of (the archive's or a music library's
    // metadata): with a size, its row is available at once, without a probe; its song and digests
    // travel with the row. A frame that lists no more than addresses takes it as a link.
    virtual void Mp3FileFound(const FoundFile& file) { Mp3LinkFound(file.strUrl); }
    // A result page is done; `foundMp3` when it yielded at least one .mp3 link (UWM_PAGE_CRAWLED).
    virtual void PageCrawled(const std::string& pageUrl, bool foundMp3) = 0;
    // A connection step or a piece of page body (UWM_FETCH_STEP).
    virtual void FetchStep() = 0;
    // The crawl worker of one page has ended (UWM_CRAWL_ENDED).
    virtual void CrawlEnded() = 0;
    // A text for the status bar about the search: a result page that failed and why, or a site
    // whose crawl reached its page limit. The search's engine rows carry the same text as the
    // row's tip. A frame without a status bar ignores it.
    virtual void SearchNote(const std::string& /*text*/) {}
    // A result page of the search could not be read; comes before its PageCrawled, after the
    // SearchNote that says why. Lets a frame tell a search no site answered from one that
    // found nothing.
    virtual void SearchPageFailed(const std::string& /*pageUrl*/) {}

    // --- Transfers ---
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

    // --- Questions and messages ---
    // A modal message with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Asks for a user name and password for the request; false when the user cancels.
    virtual bool AskCredentials(const TransferRequest& request, std::string& user,
                                std::string& password) = 0;

    // The same questions for a transfer that must not wait for the answer: `answer` runs once,
    // on any thread, with the reply, and with No (or the cancel) when the frame closes before
    // the user answers. It must return at once. The defaults ask on the calling thread.
    virtual void AskYesNoThen(const std::string& text, std::function<void(bool)> answer) {
        answer(AskYesNo(text));
    }
    using CredentialsAnswer =
        std::function<void(bool given, const std::string& user, const std::string& password)>;
    virtual void AskCredentialsThen(const TransferRequest& request, std::string user,
                                    std::string password, CredentialsAnswer answer) {
        const bool given = AskCredentials(request, user, password);
        answer(given, user, password);
    }

    // --- Running on the frame ---
    // Runs `task` on the UI thread while the calling worker waits (directly when called there).
    // The search run uses it to decide on the UI thread whether a crawl's report still belongs
    // to the current search, so no report can slip past a Stop handled there meanwhile. The
    // default runs the task on the calling thread, for receivers that have no UI thread.
    virtual void RunOnFrame(const std::function<void()>& task) { task(); }
    // Runs `task` on the UI thread after every call sent before it, and returns at once: the
    // crawl jobs post their reports this way, checked there against the current search, and
    // never wait for the window. The default runs the task on the calling thread.
    virtual void PostToFrame(std::function<void()> task) { task(); }
};

}  // namespace vantrel
