#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::art {

// Synthesises the two event sounds as mono 16-bit PCM and wraps them in a WAV file.
class WavSynth {
public:
    static constexpr int kSampleRate = 22050;

    // A rising two-note chime, about 0.6 s.
    [[nodiscard]] static std::vector<int16_t> StartChime();
    // A short single blip, about 0.12 s.
    [[nodiscard]] static std::vector<int16_t> FoundBlip();
    // The bytes of a WAV file holding the samples.
    [[nodiscard]] static std::string ToWav(const std::vector<int16_t>& samples);
};

}  // namespace vantrel::art
