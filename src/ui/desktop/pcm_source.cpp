/*
 * Makes a ListenStream readable as a read-only, sequential QIODevice and counts the bytes handed
 * out.
 */
#include "ui/desktop/pcm_source.h"

#include "core/transfer/listen_stream.h"

namespace vantrel::ui {

PcmSource::PcmSource(ListenStream& stream, QObject* parent) : QIODevice(parent), m_stream(stream) {
    // Opened here, since a QIODevice that is not open gives its readers nothing.
    open(QIODevice::ReadOnly);
}

bool PcmSource::atEnd() const {
    return m_stream.Finished();
}

qint64 PcmSource::readData(char* data, qint64 size) {
    if (size <= 0) return 0;
    const auto read = static_cast<qint64>(m_stream.Read(data, static_cast<size_t>(size)));
    m_nGiven += read;
    return read;
}

qint64 PcmSource::writeData(const char*, qint64) {
    return -1;
}

}  // namespace vantrel::ui
