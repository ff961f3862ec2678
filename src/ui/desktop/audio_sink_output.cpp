/*
 * Plays decoded sound through a QAudioSink on the default output device, made anew on each Start
 * and dropped on Stop; the volume is kept apart so each new sink starts at it.
 */
#include "ui/desktop/audio_sink_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace vantrel::ui {

AudioSinkOutput::AudioSinkOutput() = default;

AudioSinkOutput::~AudioSinkOutput() {
    Stop();
}

bool AudioSinkOutput::Start(const PcmFormat& format, QIODevice& source) {
    // Any earlier sink is stopped first, so only one plays at a time.
    Stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat wanted;
    wanted.setSampleRate(static_cast<int>(format.rate));
    wanted.setChannelCount(format.channels);
    // Samples are always 16-bit signed; only the rate and channel count come from the format.
    wanted.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(wanted)) return false;
    m_pSink = std::make_unique<QAudioSink>(device, wanted);
    m_pSink->setVolume(m_volume);
    m_pSink->start(&source);
    // A sink that reports an error right after starting is dropped, so PlayedUs gives 0.
    if (m_pSink->error() == QAudio::NoError) return true;
    m_pSink.reset();
    return false;
}

void AudioSinkOutput::Stop() {
    if (!m_pSink) return;
    m_pSink->stop();
    m_pSink.reset();
}

qint64 AudioSinkOutput::PlayedUs() const {
    return m_pSink ? m_pSink->processedUSecs() : 0;
}

void AudioSinkOutput::SetVolume(double volume) {
    m_volume = volume;
    if (m_pSink) m_pSink->setVolume(volume);
}

}  // namespace vantrel::ui
