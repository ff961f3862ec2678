/*
 * Reads song tags on the worker's own thread. Read replaces the queue of path-and-file jobs under
 * the mutex and wakes the thread. Run takes one job at a time, reads its tags outside the lock and
 * posts them to the UI thread as TagsRead.
 */
#include "ui/models/song_tag_worker.h"

namespace vantrel::ui {

SongTagWorker::SongTagWorker(QObject* parent)
    : QObject(parent), m_thread([this](const std::stop_token& stop) { Run(stop); }) {}

SongTagWorker::~SongTagWorker() {
    Stop();
}

void SongTagWorker::Stop() {
    m_thread.request_stop();
    if (m_thread.joinable()) m_thread.join();
}

void SongTagWorker::Read(const std::string& folder, const std::vector<MusicFile>& files) {
    {
        const std::lock_guard lock(m_mutex);
        // Files of the last list not read yet are dropped here, so only the newest list is read.
        m_jobs.clear();
        for (const MusicFile& file : files) m_jobs.push_back({folder + file.strName, file});
    }
    m_wake.notify_one();
}

void SongTagWorker::Run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // The wait returns false only once a stop is requested, so a stop ends the loop even
            // with jobs still queued.
            if (!m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); })) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        const SongTags tags = ReadSongTags(job.strPath, stop).value_or(SongTags{});
        // Posted to this object on the UI thread; dropped there if the worker has gone.
        QMetaObject::invokeMethod(
            this, [this, file = std::move(job.file), tags] { emit TagsRead(file, tags); },
            Qt::QueuedConnection);
    }
}

}  // namespace vantrel::ui
