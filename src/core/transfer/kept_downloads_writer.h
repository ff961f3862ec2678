#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/transfer/kept_downloads.h"

namespace vantrel {

// Puts the list of unfinished downloads on the disk off the caller's thread. The window hands
// over every new list and goes on at once; a thread of this writer reads the figures of each
// part file (ReadPartFigures) and saves the newest list, which is flushed to the disk and may
// wait long for a disk busy with downloads. So the UI thread touches no file for the list, and
// a burst of starts or ends reads the part files once, not once per list. A list handed over
// while another is being saved replaces any not yet started, so the file always ends with the
// last list handed over. The destructor saves what is still pending before its thread ends.
class KeptDownloadsWriter {
public:
    explicit KeptDownloadsWriter(const KeptDownloads& file);
    ~KeptDownloadsWriter();
    KeptDownloadsWriter(const KeptDownloadsWriter&) = delete;
    KeptDownloadsWriter& operator=(const KeptDownloadsWriter&) = delete;

    void Save(std::vector<KeptDownload> downloads);
    // Returns once every list handed over so far is saved (or could not be).
    void Flush();

private:
    void Run(std::stop_token stop);

    const KeptDownloads& m_file;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<std::vector<KeptDownload>> m_pending;
    bool m_bSaving = false;
    std::jthread m_thread;  // last: it starts once everything above exists
};

}  // namespace vantrel
