#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace audiotest {

// The layout of a WAV file's samples: PCM (tag 1) of 8 or 16 bits, or IEEE float (tag 3) of 32.
struct WavFormat {
    std::uint16_t tag = 1;
    std::uint16_t bits = 16;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
};

// A WAV file of the frames; sample(frame, channel) gives each sample in -1..1.
inline std::string wavFile(const WavFormat& format, std::uint32_t frames,
                           const std::function<double(std::uint32_t, int)>& sample)
{
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < format.channels; ++channel) {
            const double value = sample(frame, channel);
            if (format.tag == 3) {
                const float f = static_cast<float>(value);
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                data += u32(bits);
            } else if (format.bits == 8) {
                data += char(static_cast<std::uint8_t>(128 + std::lround(value * 127)));
            } else {
                data += u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767))));
            }
        }
    }
    const std::uint16_t frameBytes = static_cast<std::uint16_t>(format.channels * format.bits / 8);
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(format.tag) +
           u16(format.channels) + u32(format.rate) + u32(format.rate * frameBytes) + u16(frameBytes) +
           u16(format.bits) + "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
}

// A 16-bit mono 22050 Hz WAV file of a sine tone.
inline std::string toneWav(double seconds, double frequency = 440.0)
{
    return wavFile({}, static_cast<std::uint32_t>(seconds * 22050), [frequency](std::uint32_t frame, int) {
        return 12000.0 / 32767 * std::sin(6.283185 * frequency * frame / 22050);
    });
}

// Polls until the condition holds; false after five seconds.
inline bool waitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace audiotest
