#pragma once

#include <QIODevice>

namespace vantrel {
class ListenStream;
}

namespace vantrel::ui {

// The decoded sound of a song played from the network, as a device the sound output reads.
// A read finds what has been decoded so far; a read that finds none while the file still
// arrives gives nothing and the output waits.
class PcmSource : public QIODevice {
    Q_OBJECT

public:
    PcmSource(ListenStream& stream, QObject* parent);

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] bool atEnd() const override;
    // Bytes of sound handed to the output so far.
    [[nodiscard]] qint64 Given() const { return m_nGiven; }

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    ListenStream& m_stream;
    qint64 m_nGiven = 0;
};

}  // namespace vantrel::ui
