#pragma once

#include <memory>

#include "ui/desktop/listen_output.h"

class QAudioSink;

namespace vantrel::ui {

// Listen's sound on the desktop's default sound device, through Qt Multimedia's QAudioSink,
// which pulls the decoded sound as the device needs it.
class AudioSinkOutput : public ListenOutput {
public:
    AudioSinkOutput();
    ~AudioSinkOutput() override;

    [[nodiscard]] bool Start(const PcmFormat& format, QIODevice& source) override;
    void Stop() override;
    [[nodiscard]] qint64 PlayedUs() const override;
    void SetVolume(double volume) override;

private:
    std::unique_ptr<QAudioSink> m_pSink;
    double m_volume = 1.0;
};

}  // namespace vantrel::ui
