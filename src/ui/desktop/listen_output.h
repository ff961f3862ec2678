#pragma once

#include <QtGlobal>

#include "core/transfer/mp3_decoder.h"

class QIODevice;

namespace vantrel::ui {

// Where Listen's sound goes: the desktop's sound device, or a stand-in in tests. It pulls the
// sound from `source` as it plays. UI thread only.
class ListenOutput {
public:
    virtual ~ListenOutput() = default;
    // Starts playing; false at once when there is no sound device that takes the format.
    [[nodiscard]] virtual bool Start(const PcmFormat& format, QIODevice& source) = 0;
    virtual void Stop() = 0;
    // Microseconds of sound played since Start.
    [[nodiscard]] virtual qint64 PlayedUs() const = 0;
    // 0 (silent) to 1 (full).
    virtual void SetVolume(double volume) = 0;
};

}  // namespace vantrel::ui
