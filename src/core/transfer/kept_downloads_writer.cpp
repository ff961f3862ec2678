/*
 * Saves lists of kept downloads on one background thread. Save replaces the single pending list
 * and wakes the thread. Run takes that list out and saves it with the lock released and m_bSaving
 * set. Flush waits until no list is pending or being saved.
 */
#include "core/transfer/kept_downloads_writer.h"

#include <utility>

namespace vantrel {

KeptDownloadsWriter::KeptDownloadsWriter(const KeptDownloads& file)
    : m_file(file), m_thread([this](std::stop_token stop) { Run(stop); }) {}

KeptDownloadsWriter::~KeptDownloadsWriter() {
    Flush();
    // m_thread is declared last, so it is destroyed first and joins here while the mutex and
    // condition it waits on still exist.
    m_thread.request_stop();
}

void KeptDownloadsWriter::Save(std::vector<KeptDownload> downloads) {
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(downloads);
    }
    m_changed.notify_all();
}

void KeptDownloadsWriter::Flush() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_bSaving; });
}

// A stop is only asked for after a flush, so nothing handed over is left unsaved.
void KeptDownloadsWriter::Run(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    while (m_changed.wait(lock, stop, [this] { return m_pending.has_value(); })) {
        std::vector<KeptDownload> downloads = std::move(*m_pending);
        m_pending.reset();
        m_bSaving = true;
        // The lock is free during the save, so Save can hand over a newer list without waiting on
        // the disk.
        lock.unlock();
        for (KeptDownload& download : downloads) ReadPartFigures(download);
        (void)m_file.Save(downloads);
        lock.lock();
        m_bSaving = false;
        m_changed.notify_all();
    }
}

}  // namespace vantrel
