/*
 * Synthesises the two sounds at 22050 Hz as values near -1 to 1, converts them to 16-bit samples,
 * and wraps them as mono PCM in a RIFF WAVE byte string. AddNote mixes decaying notes into a
 * buffer that grows as needed; ToSamples clamps and scales the mix, and ToWav writes the 44 byte
 * header and then the samples little endian.
 */
#include "wav_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::art {
namespace {

// A bell-like note: a sine with two quieter overtones, a 5 ms attack and an exponential decay.
void AddNote(std::vector<double>& mix, double startSeconds, double seconds, double frequency,
             double level) {
    // The start and the length are truncated to whole samples. A start of 0.16 s gives sample
    // 3528, and 0.45 s gives 9922 samples. The chime therefore ends at 13450 samples, about 0.61
    // s.
    const auto first = static_cast<size_t>(startSeconds * WavSynth::kSampleRate);
    const auto count = static_cast<size_t>(seconds * WavSynth::kSampleRate);
    // The buffer only ever grows, with new samples at 0, so notes that overlap add together.
    mix.resize(std::max(mix.size(), first + count), 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / WavSynth::kSampleRate;
        const double phase = 2 * std::numbers::pi * frequency * t;
        const double tone =
            std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        // The note rises linearly over 5 ms, about 110 samples. exp(-6 t / seconds) brings it to
        // e^-6, about 0.0025, at its end, whatever its length.
        const double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 6.0 / seconds);
        // 1.47 is 1 + 0.35 + 0.12, so the tone never exceeds 1 and a note never goes past its
        // `level`.
        mix[first + i] += level * envelope * tone / 1.47;
    }
}

std::vector<int16_t> ToSamples(const std::vector<double>& mix) {
    std::vector<int16_t> samples;
    samples.reserve(mix.size());
    for (const double value : mix) {
        // Clamping before scaling keeps the product within int16. lround rounds half away from
        // zero, so 0.5 gives 16384.
        samples.push_back(static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767)));
    }
    return samples;
}

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    // The low byte is written first.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<int16_t> WavSynth::StartChime() {
    std::vector<double> mix;
    AddNote(mix, 0.0, 0.35, 659.25, 0.45);   // E5
    AddNote(mix, 0.16, 0.45, 987.77, 0.45);  // B5
    return ToSamples(mix);
}

std::vector<int16_t> WavSynth::FoundBlip() {
    // A sine gliding up from 900 Hz to 1500 Hz, so it reads as a short "bip" over music.
    const auto count = static_cast<size_t>(0.12 * kSampleRate);
    std::vector<double> mix(count);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The frequency is 900 + 5000 t, which reaches 1500 Hz at 0.12 s. Adding one step per
        // sample accumulates the phase, so the sine stays continuous as it rises.
        phase += 2 * std::numbers::pi * (900 + 5000 * t) / kSampleRate;
        // The sound fades in over 4 ms and out over the last 30 ms. The 2646 samples end at t of
        // about 0.11995, so the fade-out factor never goes below 0.
        const double envelope = std::min(1.0, t / 0.004) * std::min(1.0, (0.12 - t) / 0.03);
        mix[i] = 0.4 * envelope * std::sin(phase);
    }
    return ToSamples(mix);
}

std::string WavSynth::ToWav(const std::vector<int16_t>& samples) {
    // Each sample takes 2 bytes. 36 + dataBytes is the RIFF size: the whole file less its first 8
    // bytes.
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    PutLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);               // format chunk size
    PutLittleEndian(out, 1, 2);                // PCM
    PutLittleEndian(out, 1, 2);                // mono
    PutLittleEndian(out, kSampleRate, 4);      // samples per second
    PutLittleEndian(out, kSampleRate * 2, 4);  // bytes per second
    PutLittleEndian(out, 2, 2);                // bytes per sample frame
    PutLittleEndian(out, 16, 2);               // bits per sample
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    // The cast keeps the two's complement bits of negative samples, so -1 is written as FF FF.
    for (const int16_t sample : samples) PutLittleEndian(out, static_cast<uint16_t>(sample), 2);
    return out;
}

}  // namespace vantrel::art
