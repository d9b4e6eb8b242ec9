#include "linux/HostAudio.h"

#include "core/text/OfUtils.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace host {

namespace {

// The samples of a file in the output format. A buffer filled in the background grows
// `ready` as its converter writes; the audio callback mixes only bytes below it.
struct SampleBuffer {
    SampleBuffer(Uint8* samples, Uint32 size, Uint32 readyBytes) : bytes(samples), length(size), ready(readyBytes) { }
    ~SampleBuffer()
    {
        stopping.store(true, std::memory_order_relaxed);
        if (converter.joinable())
            converter.join();
        SDL_free(bytes);
    }
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;

    Uint8* bytes;
    const Uint32 length;
    std::atomic<Uint32> ready;
    // The converter gave up: the bytes from `ready` on never come.
    std::atomic<bool> failed{false};
    std::atomic<bool> stopping{false};
    std::thread converter;
};

} // namespace

struct AudioChunk {
    // Shared by a chunk made over part of another, so that either can be freed first.
    std::shared_ptr<SampleBuffer> samples;
    const Uint8* data = nullptr;
    Uint32 length = 0;
};

namespace {

// What a channel plays; read and written by the audio callback, and by the calls below only
// under the device lock.
struct Channel {
    const AudioChunk* chunk = nullptr;
    Uint32 position = 0;
    // Plays still to come after this one; negative for endless.
    int loops = 0;
    int volume = SDL_MIX_MAXVOLUME;
    bool counting = false;
};

// The device's format as the loaders convert to it; one value, so a loader never sees half of
// a change. Eight aligned bytes: atomic without a lock or libatomic.
struct alignas(8) OutputFormat {
    int rate = 0;
    SDL_AudioFormat format = 0;
    Uint8 channels = 0;
};

// Channel assignment and stopping take this lock, so a channel cannot change hands between
// the check that a play still owns it and the call that acts on it. It is taken before
// the device lock and never inside the audio callback.
std::mutex g_assignMutex;
// Guarded by g_assignMutex.
SDL_AudioDeviceID g_device = 0;
// The serial of the play that owns each channel; 0 for a free channel. Cleared under the
// device lock, by the callback when a play ends or by the call that stops it.
std::atomic<std::uint64_t> g_owner[HostAudio::kChannels];
std::atomic<std::uint64_t> g_bytes[HostAudio::kChannels];
std::atomic<std::uint64_t> g_nextSerial{1};
std::atomic<bool> g_open{false};
std::atomic<int> g_bytesPerSecond{0};
std::atomic<int> g_frameSize{0};
std::atomic<OutputFormat> g_output{OutputFormat{}};
static_assert(std::atomic<OutputFormat>::is_always_lock_free);

// Guarded by the device lock.
Channel g_channels[HostAudio::kChannels];
Uint8 g_silence = 0;

// The caller holds the device lock or the device is closed.
void finish(int index)
{
    g_channels[index] = {};
    g_owner[index].store(0, std::memory_order_release);
}

// Frames of silence after the samples handed to a change of rate (see convert).
constexpr std::size_t kResamplePadFrames = 8192;
// Samples summed at once; a callback's buffer is mixed in blocks of this size.
constexpr int kMixBlock = 2048;

// Bytes of the chunk that may be mixed now, from its start.
Uint32 readyBytes(const AudioChunk& chunk)
{
    const auto start = static_cast<Uint32>(chunk.data - chunk.samples->bytes);
    const Uint32 ready = chunk.samples->ready.load(std::memory_order_acquire);
    return ready <= start ? 0 : std::min(ready - start, chunk.length);
}

// Adds `count` samples of the channel to `sum`, moving on through its loops; the caller holds
// the device lock (the callback runs under it). A channel that reaches samples still being
// converted stays where it is, silent, until they are there.
void addChannel(int index, std::int32_t* sum, int count)
{
    Channel& channel = g_channels[index];
    int done = 0;
    while (channel.chunk != nullptr && done < count) {
        const AudioChunk& chunk = *channel.chunk;
        const Uint32 available = readyBytes(chunk);
        if (channel.position >= available) {
            if (chunk.samples->failed.load(std::memory_order_acquire))
                finish(index);
            break;
        }
        const int part = static_cast<int>(
            std::min<Uint32>((available - channel.position) / sizeof(Sint16), static_cast<Uint32>(count - done)));
        const auto* samples = reinterpret_cast<const Sint16*>(chunk.data + channel.position);
        const int volume = channel.volume;
        for (int i = 0; i < part; ++i)
            sum[done + i] += samples[i] * volume / SDL_MIX_MAXVOLUME;
        const auto bytes = static_cast<Uint32>(part) * sizeof(Sint16);
        if (channel.counting)
            g_bytes[index].fetch_add(bytes, std::memory_order_relaxed);
        done += part;
        channel.position += bytes;
        if (channel.position < chunk.length)
            continue;
        if (channel.loops == 0) {
            finish(index);
        } else {
            channel.position = 0;
            if (channel.loops > 0)
                --channel.loops;
        }
    }
}

// The output is 16-bit (the device is opened without allowed changes). Channels are summed
// in 32 bits and clamped once: adding each into the output with saturation made the result
// depend on the order of the channels.
void SDLCALL mixChannels(void*, Uint8* stream, int length)
{
    static std::int32_t sum[kMixBlock]; // the audio thread's alone
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int samples = length / static_cast<int>(sizeof(Sint16));
    for (int start = 0; start < samples; start += kMixBlock) {
        const int count = std::min(kMixBlock, samples - start);
        std::fill_n(sum, count, 0);
        for (int index = 0; index < HostAudio::kChannels; ++index)
            addChannel(index, sum, count);
        for (int i = 0; i < count; ++i)
            out[start + i] = static_cast<Sint16>(std::clamp<std::int32_t>(sum[i], INT16_MIN, INT16_MAX));
    }
}

int toMixerVolume(float volume)
{
    if (!(volume > 0.0f))
        return 0;
    return volume >= 1.0f ? SDL_MIX_MAXVOLUME : static_cast<int>(volume * SDL_MIX_MAXVOLUME + 0.5f);
}

bool owns(const HostAudio::Play& play)
{
    return play.serial != 0 && play.channel >= 0 && play.channel < HostAudio::kChannels &&
           g_owner[play.channel].load(std::memory_order_acquire) == play.serial;
}

// Converts `count` bytes through an SDL audio stream; false with SDL's error set.
bool streamConvert(const OutputFormat& from, const OutputFormat& to, const Uint8* data, std::size_t count,
                   std::vector<Uint8>& out)
{
    if (count > INT_MAX) {
        SDL_SetError("too long to convert");
        return false;
    }
    SDL_AudioStream* stream =
        SDL_NewAudioStream(from.format, from.channels, from.rate, to.format, to.channels, to.rate);
    if (stream == nullptr)
        return false;
    const bool put =
        SDL_AudioStreamPut(stream, data, static_cast<int>(count)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    if (put) {
        out.resize(static_cast<std::size_t>(std::max(SDL_AudioStreamAvailable(stream), 0)));
        const int got = out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        out.resize(static_cast<std::size_t>(std::max(got, 0)));
    }
    SDL_FreeAudioStream(stream);
    return put;
}

// Takes out what lies above the output's Nyquist frequency before the rate goes down: SDL's
// resampler does not, so a 15 kHz tone at 44.1 kHz came out at 22.05 kHz as a 7 kHz alias.
// A windowed-sinc low-pass (Blackman) with its cutoff at 90 % of the output's Nyquist
// frequency, its length a fixed number of output samples.
std::vector<float> lowPass(const std::vector<float>& in, int channels, int inRate, int outRate)
{
    const double ratio = static_cast<double>(inRate) / outRate;
    const double cutoff = 0.45 / ratio; // cycles per input sample
    const int half = static_cast<int>(std::ceil(24.0 * ratio));
    std::vector<double> taps(static_cast<std::size_t>(2 * half + 1));
    double total = 0.0;
    for (int k = -half; k <= half; ++k) {
        const double x = 2.0 * M_PI * cutoff * k;
        const double sinc = k == 0 ? 1.0 : std::sin(x) / x;
        const double t = static_cast<double>(k + half) / (2 * half);
        const double window = 0.42 - 0.5 * std::cos(2.0 * M_PI * t) + 0.08 * std::cos(4.0 * M_PI * t);
        taps[static_cast<std::size_t>(k + half)] = sinc * window;
        total += sinc * window;
    }
    const auto frames = static_cast<long>(in.size() / static_cast<std::size_t>(channels));
    std::vector<float> out(in.size());
    for (long frame = 0; frame < frames; ++frame) {
        const long first = std::max(frame - half, 0L);
        const long last = std::min(frame + half, frames - 1);
        for (int channel = 0; channel < channels; ++channel) {
            double value = 0.0;
            for (long at = first; at <= last; ++at)
                value += taps[static_cast<std::size_t>(at - frame + half)] *
                         in[static_cast<std::size_t>(at * channels + channel)];
            out[static_cast<std::size_t>(frame * channels + channel)] = static_cast<float>(value / total);
        }
    }
    return out;
}

// Converts the samples to the output format, replacing the buffer (SDL's allocation); false
// with SDL's error set.
bool convert(const SDL_AudioSpec& from, const OutputFormat& to, Uint8*& buffer, Uint32& length)
{
    const OutputFormat source{from.freq, from.format, from.channels};
    if (source.format == to.format && source.channels == to.channels && source.rate == to.rate)
        return true;
    std::vector<Uint8> converted;
    if (source.rate == to.rate) {
        if (!streamConvert(source, to, buffer, length, converted))
            return false;
    } else {
        // Floats at the source's rate first (exact), filtered when the rate goes down.
        const OutputFormat wide{source.rate, AUDIO_F32SYS, to.channels};
        std::vector<Uint8> bytes;
        if (!streamConvert(source, wide, buffer, length, bytes))
            return false;
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        if (source.rate > to.rate)
            samples = lowPass(samples, to.channels, source.rate, to.rate);
        // SDL's stream drops its last few hundred frames on a change of rate, even flushed:
        // it gets a tail of silence, and its output is cut to the true length.
        const std::size_t frames = samples.size() / to.channels;
        samples.resize(samples.size() + kResamplePadFrames * to.channels, 0.0f);
        if (!streamConvert(wide, to, reinterpret_cast<const Uint8*>(samples.data()), samples.size() * sizeof(float),
                           converted))
            return false;
        const auto outFrames = static_cast<std::size_t>(
            std::llround(static_cast<double>(frames) * to.rate / static_cast<double>(source.rate)));
        const std::size_t frameBytes = to.channels * (SDL_AUDIO_BITSIZE(to.format) / 8);
        converted.resize(std::min(converted.size(), outFrames * frameBytes));
    }
    auto* result = static_cast<Uint8*>(SDL_malloc(std::max<std::size_t>(converted.size(), 1)));
    if (result == nullptr) {
        SDL_OutOfMemory();
        return false;
    }
    std::memcpy(result, converted.data(), converted.size());
    SDL_free(buffer);
    buffer = result;
    length = static_cast<Uint32>(converted.size());
    return true;
}

} // namespace

HostAudio::~HostAudio()
{
    close();
}

bool HostAudio::open()
{
    if (m_opened)
        return true;
    std::lock_guard lock(g_assignMutex);
    if (g_open.load()) {
        ofLog(OF_ERROR, "Audio is already open in this process; a second session stays silent.");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logOnce("audio-init", std::string("No audio device (") + SDL_GetError() + "); the game runs without sound.");
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &mixChannels;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to what the hardware takes, and we mix one known format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        logOnce("audio-open",
                std::string("Audio cannot be opened (") + SDL_GetError() + "); the game runs without sound.");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_LockAudioDevice(device);
    for (int channel = 0; channel < kChannels; ++channel) {
        finish(channel);
        g_bytes[channel].store(0);
    }
    g_silence = obtained.silence;
    SDL_UnlockAudioDevice(device);

    const int frame = obtained.channels * static_cast<int>(SDL_AUDIO_BITSIZE(obtained.format) / 8);
    g_output.store({obtained.freq, obtained.format, obtained.channels});
    g_frameSize.store(frame);
    g_bytesPerSecond.store(obtained.freq * frame);
    g_device = device;
    g_open.store(true);
    m_opened = true;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void HostAudio::close()
{
    if (!m_opened)
        return;
    std::lock_guard lock(g_assignMutex);
    g_open.store(false);
    // Waits for the audio thread: no callback runs after this.
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    for (int channel = 0; channel < kChannels; ++channel)
        finish(channel);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_opened = false;
}

bool HostAudio::isOpen()
{
    return g_open.load();
}

namespace {

// The file's samples as it stores them; false, logged once per file, when it cannot be read or decoded.
bool readWav(const std::string& file, SDL_AudioSpec& format, Uint8*& buffer, Uint32& length)
{
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (stream == nullptr) {
        HostAudio::logOnce("file:" + file, "Audio file " + file + " is missing or cannot be opened; it stays silent.");
        return false;
    }
    if (SDL_LoadWAV_RW(stream, 1, &format, &buffer, &length) == nullptr) {
        HostAudio::logOnce("file:" + file,
                           "Audio file " + file + " cannot be decoded (" + SDL_GetError() + "); it stays silent.");
        return false;
    }
    return true;
}

// A file's samples as it stores them (SDL-allocated bytes) and the output format they go to.
struct FileSamples {
    OutputFormat output;
    SDL_AudioSpec format{};
    Uint8* bytes = nullptr;
    Uint32 length = 0;
};

// False without a log while the session is closed, logged once per file when it cannot be read.
bool readForOutput(const std::string& file, FileSamples& samples)
{
    if (!g_open.load())
        return false;
    samples.output = g_output.load();
    return readWav(file, samples.format, samples.bytes, samples.length);
}

void logConversionFailure(const std::string& file)
{
    HostAudio::logOnce("file:" + file, "Audio file " + file + " cannot be converted to the mixer's format (" +
                                           SDL_GetError() + "); it stays silent.");
}

void logNoSamples(const std::string& file)
{
    HostAudio::logOnce("file:" + file, "Audio file " + file + " holds no samples; it stays silent.");
}

} // namespace

namespace {

// Bytes the samples take in the output format: what the conversion gives, computed from the
// formats alone.
std::uint64_t convertedBytes(const SDL_AudioSpec& from, Uint32 length, const OutputFormat& to)
{
    const int inFrame = from.channels * static_cast<int>(SDL_AUDIO_BITSIZE(from.format) / 8);
    const int outFrame = to.channels * static_cast<int>(SDL_AUDIO_BITSIZE(to.format) / 8);
    const std::uint64_t frames = length / static_cast<Uint32>(std::max(inFrame, 1));
    const auto outFrames = from.freq == to.rate
                               ? frames
                               : static_cast<std::uint64_t>(std::llround(static_cast<double>(frames) * to.rate /
                                                                         static_cast<double>(from.freq)));
    return outFrames * static_cast<std::uint64_t>(std::max(outFrame, 0));
}

AudioChunk* wholeChunk(const std::shared_ptr<SampleBuffer>& samples)
{
    auto* chunk = new AudioChunk;
    chunk->samples = samples;
    chunk->data = samples->bytes;
    chunk->length = samples->length;
    return chunk;
}

// Input frames converted at a time in the background: the first ones are ready for the mixer
// long before the last are.
constexpr Uint32 kConvertPieceFrames = 8192;
// Of a change of format or channels only, the first pieces (a second and a tenth at the
// mixer's rate) are converted before the chunk is handed out, a fraction of a millisecond, so a
// play never starts waiting for its converter: on a busy machine that thread may wait for a
// processor, and the track would start late, behind one started with it. From there the
// converter, which needs a moment for a whole track, has that long to get going. Whole pieces
// only: SDL converts a piece's samples in blocks from its start, so other boundaries would
// round a few samples differently from the whole conversion.
constexpr Uint32 kConvertAtOncePieces = 3;

// Tests hold the converters back, as a machine whose processors are all busy may.
std::mutex g_convertersLock;
std::condition_variable g_convertersWake;
bool g_convertersHeld = false;

void waitWhileConvertersHeld(const SampleBuffer& target)
{
    std::unique_lock lock(g_convertersLock);
    while (g_convertersHeld && !target.stopping.load(std::memory_order_relaxed))
        g_convertersWake.wait_for(lock, std::chrono::milliseconds(5));
}

// The conversion of one file's samples into a chunk's buffer; the rate's change converts the
// whole track at once (the filter and resampler see all of it, as loadChunk's do), a change of
// format or channels only goes a piece at a time through one stream, moving `ready` on, a whole
// number of frames at a time.
class Conversion {
public:
    Conversion(SampleBuffer& target, const SDL_AudioSpec& from, const OutputFormat& to, Uint8* source, Uint32 length,
               std::string file)
        : m_target(target), m_from(from), m_to(to), m_source(source), m_length(length), m_file(std::move(file))
    {
    }
    ~Conversion()
    {
        if (m_stream != nullptr)
            SDL_FreeAudioStream(m_stream);
        SDL_free(m_source);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // The first pieces where the rate stays; nothing where it changes.
    void start()
    {
        if (m_from.freq != m_to.rate)
            return;
        m_stream =
            SDL_NewAudioStream(m_from.format, m_from.channels, m_from.freq, m_to.format, m_to.channels, m_to.rate);
        m_ok = m_stream != nullptr;
        putPieces(std::min(kConvertAtOncePieces * kConvertPieceFrames * inFrame(), m_length));
    }

    // The rest, then the end of the buffer; logged when it failed.
    void finish()
    {
        if (m_from.freq != m_to.rate) {
            m_ok = convert(m_from, m_to, m_source, m_length);
            if (m_ok) {
                m_written = std::min(m_length, m_target.length);
                std::memcpy(m_target.bytes, m_source, m_written);
            }
        } else {
            putPieces(m_length);
            if (m_ok && !m_target.stopping.load(std::memory_order_relaxed))
                m_ok = SDL_AudioStreamFlush(m_stream) == 0 && drain();
        }
        if (!m_ok) {
            logConversionFailure(m_file);
            m_target.failed.store(true, std::memory_order_release);
            return;
        }
        // Whatever the conversion left short of the computed length is the buffer's silence.
        if (!m_target.stopping.load(std::memory_order_relaxed))
            m_target.ready.store(m_target.length, std::memory_order_release);
    }

private:
    Uint32 inFrame() const
    {
        return std::max<Uint32>(static_cast<Uint32>(m_from.channels *
                                                    static_cast<int>(SDL_AUDIO_BITSIZE(m_from.format) / 8)),
                                1);
    }

    // Input bytes up to `end` through the stream, a piece at a time.
    void putPieces(Uint32 end)
    {
        const Uint32 piece = kConvertPieceFrames * inFrame();
        while (m_ok && m_offset < end) {
            if (m_target.stopping.load(std::memory_order_relaxed))
                return;
            const Uint32 count = std::min(piece, end - m_offset);
            m_ok = SDL_AudioStreamPut(m_stream, m_source + m_offset, static_cast<int>(count)) == 0 && drain();
            m_offset += count;
        }
    }

    bool drain()
    {
        const auto outFrame = static_cast<Uint32>(m_to.channels * static_cast<int>(SDL_AUDIO_BITSIZE(m_to.format) / 8));
        const int available = SDL_AudioStreamAvailable(m_stream);
        const Uint32 room = m_target.length - m_written;
        const int wanted = static_cast<int>(std::min<Uint32>(static_cast<Uint32>(std::max(available, 0)), room));
        const int got = wanted > 0 ? SDL_AudioStreamGet(m_stream, m_target.bytes + m_written, wanted) : 0;
        if (got < 0)
            return false;
        m_written += static_cast<Uint32>(got);
        m_target.ready.store(m_written - m_written % outFrame, std::memory_order_release);
        return true;
    }

    SampleBuffer& m_target;
    const SDL_AudioSpec m_from;
    const OutputFormat m_to;
    Uint8* m_source; // the file's samples (then converted, where the rate changes), freed here
    Uint32 m_length; // of the source; the converted samples' after a change of rate
    const std::string m_file;
    SDL_AudioStream* m_stream = nullptr;
    Uint32 m_offset = 0;  // input bytes put so far
    Uint32 m_written = 0; // output bytes in the buffer
    bool m_ok = true;
};

} // namespace

AudioChunk* HostAudio::loadChunk(const std::string& file)
{
    FileSamples read;
    if (!readForOutput(file, read))
        return nullptr;
    if (!convert(read.format, read.output, read.bytes, read.length)) {
        logConversionFailure(file);
        SDL_free(read.bytes);
        return nullptr;
    }
    const int frame = read.output.channels * static_cast<int>(SDL_AUDIO_BITSIZE(read.output.format) / 8);
    read.length -= read.length % static_cast<Uint32>(std::max(frame, 1));
    if (read.length == 0) {
        logNoSamples(file);
        SDL_free(read.bytes);
        return nullptr;
    }
    return wholeChunk(std::make_shared<SampleBuffer>(read.bytes, read.length, read.length));
}

AudioChunk* HostAudio::loadChunkInBackground(const std::string& file)
{
    FileSamples read;
    if (!readForOutput(file, read))
        return nullptr;
    const OutputFormat output = read.output;
    const SDL_AudioSpec fileFormat = read.format;
    Uint8* const source = read.bytes;
    const Uint32 length = read.length;
    const std::uint64_t bytes = convertedBytes(fileFormat, length, output);
    const OutputFormat from{fileFormat.freq, fileFormat.format, fileFormat.channels};
    if (from.format == output.format && from.channels == output.channels && from.rate == output.rate && bytes > 0) {
        // Nothing to convert: the file's samples are the chunk's.
        return wholeChunk(
            std::make_shared<SampleBuffer>(source, static_cast<Uint32>(bytes), static_cast<Uint32>(bytes)));
    }
    SDL_AudioStream* check =
        SDL_NewAudioStream(from.format, from.channels, from.rate, output.format, output.channels, output.rate);
    if (check == nullptr || bytes == 0 || bytes > UINT32_MAX) {
        if (bytes == 0)
            logNoSamples(file);
        else if (check != nullptr)
            SDL_SetError("the converted samples would pass 4 GB");
        if (bytes != 0)
            logConversionFailure(file);
        SDL_FreeAudioStream(check);
        SDL_free(source);
        return nullptr;
    }
    SDL_FreeAudioStream(check);
    // Zeroed: silence in the 16-bit signed output.
    auto* target = static_cast<Uint8*>(SDL_calloc(1, static_cast<std::size_t>(bytes)));
    if (target == nullptr) {
        SDL_OutOfMemory();
        logConversionFailure(file);
        SDL_free(source);
        return nullptr;
    }
    auto samples = std::make_shared<SampleBuffer>(target, static_cast<Uint32>(bytes), 0);
    auto conversion = std::make_shared<Conversion>(*samples, fileFormat, output, source, length, file);
    conversion->start();
    SampleBuffer* filled = samples.get();
    try {
        samples->converter = std::thread([filled, conversion] {
            waitWhileConvertersHeld(*filled);
            conversion->finish();
        });
    } catch (const std::system_error&) {
        // No thread to spare: converted here, as a whole.
        conversion->finish();
        if (filled->failed.load())
            return nullptr;
    }
    return wholeChunk(samples);
}

void HostAudio::holdConverters(bool hold)
{
    {
        std::lock_guard lock(g_convertersLock);
        g_convertersHeld = hold;
    }
    g_convertersWake.notify_all();
}

bool HostAudio::chunkFailed(const AudioChunk* chunk)
{
    return chunk != nullptr && chunk->samples->failed.load(std::memory_order_acquire);
}

bool HostAudio::chunkComplete(const AudioChunk* chunk)
{
    return chunk != nullptr && readyBytes(*chunk) == chunk->length;
}

std::uint64_t HostAudio::probeBytes(const std::string& file)
{
    FileSamples read;
    if (!readForOutput(file, read))
        return 0;
    SDL_free(read.bytes);
    // The conversion itself waits for a play: a stream for the two formats shows it can be made.
    SDL_AudioStream* stream = SDL_NewAudioStream(read.format.format, read.format.channels, read.format.freq,
                                                 read.output.format, read.output.channels, read.output.rate);
    if (stream == nullptr) {
        logConversionFailure(file);
        return 0;
    }
    SDL_FreeAudioStream(stream);
    const std::uint64_t bytes = convertedBytes(read.format, read.length, read.output);
    if (bytes == 0)
        logNoSamples(file);
    return bytes;
}

AudioChunk* HostAudio::partOf(const AudioChunk* whole, std::uint64_t offset)
{
    if (whole == nullptr)
        return nullptr;
    const auto frame = static_cast<std::uint64_t>(std::max(g_frameSize.load(), 1));
    offset -= offset % frame;
    if (offset >= whole->length)
        return nullptr;
    auto* part = new AudioChunk;
    part->samples = whole->samples;
    part->data = whole->data + offset;
    part->length = whole->length - static_cast<Uint32>(offset);
    return part;
}

void HostAudio::freeChunk(AudioChunk* chunk)
{
    if (chunk == nullptr)
        return;
    {
        std::lock_guard lock(g_assignMutex);
        if (g_device != 0) {
            SDL_LockAudioDevice(g_device);
            for (int channel = 0; channel < kChannels; ++channel) {
                if (g_channels[channel].chunk == chunk)
                    finish(channel);
            }
            SDL_UnlockAudioDevice(g_device);
        }
    }
    delete chunk;
}

std::uint64_t HostAudio::chunkBytes(const AudioChunk* chunk)
{
    return chunk == nullptr ? 0 : chunk->length;
}

const std::uint8_t* HostAudio::chunkData(const AudioChunk* chunk)
{
    return chunk == nullptr ? nullptr : chunk->data;
}

HostAudio::Play HostAudio::start(AudioChunk* chunk, int loops, float volume, bool withCount)
{
    if (chunk == nullptr || chunk->length == 0)
        return {};
    std::lock_guard lock(g_assignMutex);
    if (g_device == 0)
        return {};
    int channel = 0;
    while (channel < kChannels && g_owner[channel].load(std::memory_order_acquire) != 0)
        ++channel;
    if (channel == kChannels) {
        logOnce("no-channel", "Every sound channel is busy; a sound is dropped.");
        return {};
    }
    const std::uint64_t serial = g_nextSerial.fetch_add(1);
    // The callback leaves the count of a free channel alone.
    g_bytes[channel].store(0, std::memory_order_relaxed);
    SDL_LockAudioDevice(g_device);
    g_channels[channel] = {chunk, 0, loops, toMixerVolume(volume), withCount};
    g_owner[channel].store(serial, std::memory_order_release);
    SDL_UnlockAudioDevice(g_device);
    return {channel, serial};
}

bool HostAudio::isPlaying(const Play& play)
{
    return owns(play);
}

void HostAudio::stop(const Play& play)
{
    std::lock_guard lock(g_assignMutex);
    if (g_device == 0 || !owns(play))
        return;
    SDL_LockAudioDevice(g_device);
    // The play may have ended since; the channel cannot have changed hands under our lock.
    if (owns(play))
        finish(play.channel);
    SDL_UnlockAudioDevice(g_device);
}

void HostAudio::setVolume(const Play& play, float volume)
{
    std::lock_guard lock(g_assignMutex);
    if (g_device == 0 || !owns(play))
        return;
    SDL_LockAudioDevice(g_device);
    if (owns(play))
        g_channels[play.channel].volume = toMixerVolume(volume);
    SDL_UnlockAudioDevice(g_device);
}

bool HostAudio::bytesPlayed(const Play& play, std::uint64_t& bytes)
{
    if (!owns(play))
        return false;
    bytes = g_bytes[play.channel].load(std::memory_order_relaxed);
    // The count belongs to this play only if the channel did not change hands meanwhile.
    return owns(play);
}

int HostAudio::bytesPerSecond()
{
    return g_bytesPerSecond.load();
}

int HostAudio::frameSize()
{
    return g_frameSize.load();
}

void HostAudio::logOnce(const std::string& key, const std::string& message)
{
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        std::lock_guard lock(mutex);
        if (!seen.insert(key).second)
            return;
    }
    ofLog(OF_ERROR, "%s", message.c_str());
}

} // namespace host
