/*
 * Decodes audio held in memory through FFmpeg, either whole in decode() or a piece at a time for
 * AudioStream. Both ways share openDecoder(), which fills a Decoder: bytes go through MemoryReader
 * to the demuxer, packets to the codec, and frames, when a target format is given, to the
 * resampler. Ogg data passes a cached structural check first in decodeAudio() and
 * decodeAudioToEnd(), and that check alone can answer a question about length. AudioStream skips
 * the check, keeps its Decoder between calls and refills m_pending whenever decodeMore() runs.
 */
#include "engine/audio/audio_decoding.h"

#include "engine/audio/ogg_integrity.h"
#include "engine/platform/ffmpeg_error.h"
#include "engine/platform/ffmpeg_library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
namespace engine {

namespace {

// Reading position over the bytes of the file, for the demuxer.
struct MemoryReader {
    std::span<const std::byte> bytes;
    std::size_t at = 0;

    // Copies at most what is left: with 10000 bytes remaining, a request for 32768 returns 10000.
    // The next call has nothing to give and must return AVERROR_EOF, since FFmpeg does not take 0
    // as the end of the data.
    static int read(void* opaque, std::uint8_t* buffer, int size)
    {
        auto* self = static_cast<MemoryReader*>(opaque);
        std::size_t count = std::min<std::size_t>(std::size_t(size), self->bytes.size() - self->at);
        if (count == 0)
            return AVERROR_EOF;
        std::memcpy(buffer, self->bytes.data() + self->at, count);
        self->at += count;
        return int(count);
    }

    // Returns the new position, or -1 with the old position kept when the target lies outside the
    // data. Landing exactly on the end is allowed; the next read then reports the end.
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* self = static_cast<MemoryReader*>(opaque);
        // AVSEEK_FORCE is a flag that may be mixed into `whence`, so it is removed before the
        // comparisons below.
        whence &= ~AVSEEK_FORCE;
        // A question about the total size, not a move: `at` stays where it is.
        if (whence == AVSEEK_SIZE)
            return std::int64_t(self->bytes.size());
        std::int64_t base = whence == SEEK_CUR ? std::int64_t(self->at)
            : whence == SEEK_END               ? std::int64_t(self->bytes.size())
                                               : 0;
        // In 1000 bytes, SEEK_END with offset -128 gives 872. The sum is signed so that a target
        // before the start shows up as negative.
        std::int64_t target = base + offset;
        if (target < 0 || target > std::int64_t(self->bytes.size()))
            return -1;
        self->at = std::size_t(target);
        return target;
    }
};

// Everything one open file needs, released together however far the opening got. The I/O context
// holds a pointer to `reader`, so a Decoder must stay at its address once opened and must not be
// copied. `reader` only views the bytes; the owner has to keep them alive longer than this.
struct Decoder {
    MemoryReader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    ~Decoder()
    {
        ffmpeg().av_frame_free(&frame);
        ffmpeg().av_packet_free(&packet);
        ffmpeg().swr_free(&resampler);
        ffmpeg().avcodec_free_context(&codec);
        // The demuxer goes before the I/O context it reads through. It does not free a context the
        // caller supplied, so that is done by hand below.
        ffmpeg().avformat_close_input(&format);
        // The buffer is taken from the context, not from the pointer first allocated, because
        // FFmpeg may have replaced it while probing.
        if (io)
            ffmpeg().av_freep(&io->buffer);
        ffmpeg().avio_context_free(&io);
    }
};

} // namespace

namespace {

// A clip's pages are checked once: music changes bring the same few clips back again
// and again, and a clip nobody plays is read anew. Known by its bytes, so a changed
// file is checked again.
Result<OggSummary, std::string> inspectOggOnce(std::span<const std::byte> bytes)
{
    static std::mutex guard;
    static std::unordered_map<std::uint64_t, OggSummary> checked;
    std::uint64_t key =
        std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ^
        (std::uint64_t(bytes.size()) * 0x9E3779B97F4A7C15ull);
    {
        // Held for the lookup and again for the store, but not during the inspection, so threads
        // checking other clips do not wait. Two threads may inspect the same clip at once;
        // emplace() then keeps the first result.
        std::lock_guard lock(guard);
        if (auto found = checked.find(key); found != checked.end())
            return found->second;
    }
    auto summary = inspectOgg(bytes);
    // Only clips that passed are remembered; a damaged one is inspected again each time and gives
    // its error afresh.
    if (summary) {
        std::lock_guard lock(guard);
        // Keeps the table bounded: with 512 clips stored, the next one empties it and starts again
        // at one entry.
        if (checked.size() >= 512)
            checked.clear();
        checked.emplace(key, *summary);
    }
    return summary;
}

} // namespace

namespace {

// Opens `d` over `bytes`, with a resampler to `target` when given: the error, or empty.
std::string openDecoder(Decoder& d, std::span<const std::byte> bytes, const AudioFormat* target, int& stream)
{
    d.reader.bytes = bytes;
    constexpr int bufferSize = 32768;
    auto* buffer = static_cast<std::uint8_t*>(ffmpeg().av_malloc(bufferSize));
    d.io = ffmpeg().avio_alloc_context(buffer, bufferSize, 0, &d.reader, &MemoryReader::read, nullptr,
                                       &MemoryReader::seek);
    d.format = ffmpeg().avformat_alloc_context();
    if (!d.io || !d.format)
        return "out of memory";
    d.format->pb = d.io;
    // No name is passed because the data comes from `pb`. On failure FFmpeg frees the context and
    // nulls d.format, which the destructor accepts.
    if (int code = ffmpeg().avformat_open_input(&d.format, nullptr, nullptr, nullptr); code < 0)
        return "not an audio file: " + ffmpegErrorText(code);
    if (int code = ffmpeg().avformat_find_stream_info(d.format, nullptr); code < 0)
        return "unreadable: " + ffmpegErrorText(code);
    const AVCodec* codecType = nullptr;
    // Also picks the codec. The index goes back to the caller, which needs it to skip packets of
    // other streams, such as cover art.
    stream = ffmpeg().av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codecType, 0);
    if (stream < 0 || !codecType)
        return "no audio stream";
    d.codec = ffmpeg().avcodec_alloc_context3(codecType);
    if (!d.codec || ffmpeg().avcodec_parameters_to_context(d.codec, d.format->streams[stream]->codecpar) < 0 ||
        ffmpeg().avcodec_open2(d.codec, codecType, nullptr) < 0)
        return "no decoder for its audio";
    // The rate is the divisor for the length in decode() and the resampler's input rate, so zero
    // cannot go further.
    if (d.codec->sample_rate <= 0)
        return "no sample rate";

    // Without a target the resampler stays null, so callers must not convert frames then.
    if (target) {
        AVChannelLayout outLayout;
        ffmpeg().av_channel_layout_default(&outLayout, target->channels);
        // Output is packed 16-bit, all channels interleaved in one plane, which is why the convert
        // steps pass a single output pointer. The source side takes whatever layout, sample format
        // and rate the codec reports.
        int code =
            ffmpeg().swr_alloc_set_opts2(&d.resampler, &outLayout, AV_SAMPLE_FMT_S16, target->rate, &d.codec->ch_layout,
                                         d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr);
        ffmpeg().av_channel_layout_uninit(&outLayout);
        if (code < 0 || ffmpeg().swr_init(d.resampler) < 0)
            return "cannot convert its samples";
    }

    d.packet = ffmpeg().av_packet_alloc();
    d.frame = ffmpeg().av_frame_alloc();
    if (!d.packet || !d.frame)
        return "out of memory";
    return {};
}

// `wholly`: every frame decoded even when only the length is asked for.
Result<DecodedAudio, std::string> decode(std::span<const std::byte> bytes, const AudioFormat* target, bool wholly)
{
    if (bytes.empty())
        return fail(std::string("empty file"));
    // With `wholly` set this is skipped: decodeAudioToEnd() has done the check already, and the
    // shortcut below would defeat decoding every frame.
    if (looksLikeOgg(bytes) && !wholly) {
        auto summary = inspectOggOnce(bytes);
        if (!summary)
            return fail(summary.error());
        // Checked page by page already; only the length was asked for.
        if (!target && summary->vorbisSeconds > 0)
            return DecodedAudio {summary->vorbisSeconds, {}};
    }

    if (!ffmpegLoaded())
        return fail(std::string("no audio decoder (FFmpeg is not loaded)"));
    // Damaged files are reported by the caller in one line; the libraries stay quiet.
    if (!wholly)
        ffmpeg().av_log_set_level(AV_LOG_QUIET);
    // Owns all FFmpeg objects from here on, so every early return below releases them.
    Decoder d;
    int stream = -1;
    if (std::string error = openDecoder(d, bytes, target, stream); !error.empty())
        return fail(std::move(error));
    DecodedAudio out;
    std::int64_t sourceSamples = 0;
    // Appends one frame to out.samples in the target format; a null frame draws out what the
    // resampler still holds. Called only when `target` is set.
    auto convert = [&](const AVFrame* frame) -> bool {
        int room = ffmpeg().swr_get_out_samples(d.resampler, frame ? frame->nb_samples : 0);
        if (room <= 0)
            return true;
        std::size_t old = out.samples.size();
        // `room` is an upper bound per channel, so the vector grows by that and is cut back to
        // what arrived. For stereo with room for 960 and 941 delivered, it grows by 1920 values
        // and ends up 1882 longer.
        out.samples.resize(old + std::size_t(room) * target->channels);
        auto* output = reinterpret_cast<std::uint8_t*>(out.samples.data() + old);
        int got = ffmpeg().swr_convert(d.resampler, &output, room,
                                       frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                       frame ? frame->nb_samples : 0);
        if (got < 0)
            return false;
        out.samples.resize(old + std::size_t(got) * target->channels);
        return true;
    };
    // Takes every frame the codec has ready. EAGAIN (it wants another packet) and end of file are
    // both normal stops and give no error.
    auto drain = [&]() -> std::optional<std::string> {
        for (;;) {
            int code = ffmpeg().avcodec_receive_frame(d.codec, d.frame);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return std::nullopt;
            if (code < 0)
                return "damaged audio: " + ffmpegErrorText(code);
            // Counted per channel at the source rate, before resampling, so the length does not
            // depend on the target.
            sourceSamples += d.frame->nb_samples;
            bool ok = !target || convert(d.frame);
            ffmpeg().av_frame_unref(d.frame);
            if (!ok)
                return std::string("cannot convert its samples");
        }
    };
    for (;;) {
        int code = ffmpeg().av_read_frame(d.format, d.packet);
        if (code == AVERROR_EOF)
            break;
        if (code < 0)
            return fail("damaged file: " + ffmpegErrorText(code));
        // One packet may yield several frames or none, so the codec is emptied after each packet
        // before the next is sent.
        if (d.packet->stream_index == stream) {
            code = ffmpeg().avcodec_send_packet(d.codec, d.packet);
            ffmpeg().av_packet_unref(d.packet);
            if (code < 0 && code != AVERROR(EAGAIN))
                return fail("damaged audio: " + ffmpegErrorText(code));
            if (auto error = drain())
                return fail(*error);
        } else
            ffmpeg().av_packet_unref(d.packet);
    }
    // A null packet tells the codec that the input is over, which releases frames it was holding
    // back.
    ffmpeg().avcodec_send_packet(d.codec, nullptr);
    if (auto error = drain())
        return fail(*error);
    // The resampler keeps a few samples between calls; without this last draw the end of the clip
    // would be cut off.
    if (target && !convert(nullptr))
        return fail(std::string("cannot convert its samples"));
    if (sourceSamples == 0)
        return fail(std::string("no sound in it"));
    // 88200 samples at 44100 per second give 2.0 seconds.
    out.seconds = double(sourceSamples) / d.codec->sample_rate;
    return out;
}

} // namespace

Result<DecodedAudio, std::string> decodeAudio(std::span<const std::byte> bytes, const AudioFormat* target)
{
    return decode(bytes, target, false);
}

bool prepareAudioDecoding()
{
    if (!ffmpegLoaded())
        return false;
    ffmpeg().av_log_set_level(AV_LOG_QUIET);
    return true;
}

Result<double, std::string> decodeAudioToEnd(std::span<const std::byte> bytes)
{
    if (looksLikeOgg(bytes))
        if (auto summary = inspectOggOnce(bytes); !summary)
            return fail(summary.error());
    auto decoded = decode(bytes, nullptr, true);
    if (!decoded)
        return fail(decoded.error());
    return decoded->seconds;
}

// The decoder between two decodeMore() calls. It lives on the heap, so the address of its reader
// stays fixed while m_state changes hands.
struct AudioStream::State {
    Decoder decoder;
    int stream = -1;
    bool flushed = false; // the decoder has been told the file ended
};

AudioStream::AudioStream(std::shared_ptr<const std::vector<std::byte>> bytes, const AudioFormat& format, bool loop)
    : m_bytes(std::move(bytes)), m_format(format), m_loop(loop)
{
}

AudioStream::~AudioStream() = default;

std::unique_ptr<AudioStream> AudioStream::open(std::shared_ptr<const std::vector<std::byte>> bytes,
                                               const AudioFormat& format, bool loop, std::string* error)
{
    if (!bytes || bytes->empty()) {
        if (error)
            *error = "empty file";
        return nullptr;
    }
    if (!prepareAudioDecoding()) {
        if (error)
            *error = "no audio decoder (FFmpeg is not loaded)";
        return nullptr;
    }
    std::unique_ptr<AudioStream> stream(new AudioStream(std::move(bytes), format, loop));
    if (!stream->restart(error))
        return nullptr;
    return stream;
}

// Builds a complete new decoder over the same bytes instead of seeking. The stream shares
// ownership of m_bytes, so the reader's view stays valid.
bool AudioStream::restart(std::string* error)
{
    auto state = std::make_unique<State>();
    std::string why = openDecoder(state->decoder, *m_bytes, &m_format, state->stream);
    if (!why.empty()) {
        if (error)
            *error = std::move(why);
        // With no state left, decodeMore() returns false instead of carrying on with the finished
        // decoder.
        m_state.reset();
        return false;
    }
    m_state = std::move(state);
    return true;
}

// Replaces m_pending, so it must be called only once the earlier samples have been handed out.
bool AudioStream::decodeMore()
{
    if (!m_state)
        return false;
    Decoder& d = m_state->decoder;
    m_pending.clear();
    m_at = 0;
    auto convert = [&](const AVFrame* frame) {
        int room = ffmpeg().swr_get_out_samples(d.resampler, frame ? frame->nb_samples : 0);
        if (room <= 0)
            return;
        std::size_t old = m_pending.size();
        m_pending.resize(old + std::size_t(room) * m_format.channels);
        auto* output = reinterpret_cast<std::uint8_t*>(m_pending.data() + old);
        int got = ffmpeg().swr_convert(d.resampler, &output, room,
                                       frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                       frame ? frame->nb_samples : 0);
        // A failed conversion returns a negative count, taken as 0: the frame adds nothing and
        // playing goes on.
        m_pending.resize(old + std::size_t(std::max(got, 0)) * m_format.channels);
    };
    auto drain = [&] {
        while (ffmpeg().avcodec_receive_frame(d.codec, d.frame) >= 0) {
            convert(d.frame);
            ffmpeg().av_frame_unref(d.frame);
        }
    };
    // Loops because a packet may belong to another stream or give no samples yet; returning true
    // promises at least one pending sample.
    while (m_pending.empty()) {
        if (m_state->flushed)
            return false;
        int code = ffmpeg().av_read_frame(d.format, d.packet);
        if (code < 0) {
            // The end, or damage from here on: what was decoded is all there is.
            ffmpeg().avcodec_send_packet(d.codec, nullptr);
            drain();
            convert(nullptr);
            // Set once the codec and resampler have been emptied. If that left samples, this call
            // still returns true and the next one returns false; otherwise the loop ends at once.
            m_state->flushed = true;
            continue;
        }
        if (d.packet->stream_index == m_state->stream)
            ffmpeg().avcodec_send_packet(d.codec, d.packet);
        ffmpeg().av_packet_unref(d.packet);
        drain();
    }
    return true;
}

} // namespace engine
