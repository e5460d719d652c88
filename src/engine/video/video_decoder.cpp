/*
 * Plays a movie through FFmpeg, decoding one frame ahead of game time. open() checks the file,
 * sets up the decoder and puts the first frame on screen. advance() then moves frames from
 * `pending` to `shown` as they fall due, and decodeNext() refills `pending` from the file. These
 * methods share one State, whose endOfFrames and hasPending flags tell duration() and ended() that
 * the last frame is up. scan() stands apart: it opens the file itself and walks the packets
 * without a State.
 */
#include "engine/video/video_decoder.h"

#include "engine/core/debug_log.h"
#include "engine/platform/ffmpeg_error.h"
#include "engine/platform/ffmpeg_library.h"
#include "engine/render/picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <string>
#include <utility>

namespace engine {

struct VideoDecoder::State {
    std::filesystem::path file;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* shown = nullptr;   // the frame on screen
    AVFrame* pending = nullptr; // the next frame, not due yet
    int stream = -1;
    double timeBase = 0;
    double startTime = 0;
    double containerDuration = 0; // 0 when the container does not say
    double shownTime = 0;
    double pendingTime = 0;
    bool hasPending = false;
    bool endOfInput = false;  // no more packets to send
    bool endOfFrames = false; // the decoder has given its last frame
    bool converted = false;
    std::vector<std::uint8_t> rgba;

    // A refused open ends here too, with some pointers still null, which these FFmpeg calls
    // accept. State is created only after ffmpegLoaded() has passed, because the cleanup itself
    // needs the library.
    ~State()
    {
        ffmpeg().sws_freeContext(scaler);
        ffmpeg().av_frame_free(&pending);
        ffmpeg().av_frame_free(&shown);
        ffmpeg().av_packet_free(&packet);
        ffmpeg().avcodec_free_context(&codec);
        ffmpeg().avformat_close_input(&format);
    }

    // Seconds from the stream's start, or -1 without a time stamp. With a time base of 1/1000 and
    // a start at 2 s, stamp 2500 gives 2.5 - 2 = 0.5. A stamp before the start also comes out
    // negative, and decodeNext() treats it as missing.
    double secondsOf(const AVFrame* frame) const
    {
        std::int64_t stamp = frame->best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE)
            return -1;
        return double(stamp) * timeBase - startTime;
    }
};

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file)
{
    auto refuse = [&](const std::string& why) {
        DebugLog::log("Movie could not be opened: " + file.string() + " (" + why + ")");
        return std::unique_ptr<VideoDecoder>();
    };
    if (!ffmpegLoaded())
        return refuse("no movie decoder (FFmpeg is not loaded)");
    // Damaged movies are reported in one line of our own; the libraries stay quiet.
    ffmpeg().av_log_set_level(AV_LOG_QUIET);
    auto s = std::make_unique<State>();
    s->file = file;
    if (int code = ffmpeg().avformat_open_input(&s->format, file.c_str(), nullptr, nullptr); code < 0)
        return refuse(ffmpegErrorText(code));
    // The frame size the container declares is checked before anything is decoded (the
    // stream probe below already decodes): one frame beyond the limit takes gigabytes.
    for (unsigned i = 0; i < s->format->nb_streams; ++i) {
        const AVCodecParameters* declared = s->format->streams[i]->codecpar;
        if (declared->codec_type == AVMEDIA_TYPE_VIDEO &&
            (std::uint32_t(declared->width) > kMaxPictureSide || std::uint32_t(declared->height) > kMaxPictureSide))
            return refuse("frame size " + std::to_string(declared->width) + "x" + std::to_string(declared->height) +
                          " is over the limit of " + std::to_string(kMaxPictureSide) + "x" +
                          std::to_string(kMaxPictureSide));
    }
    if (int code = ffmpeg().avformat_find_stream_info(s->format, nullptr); code < 0)
        return refuse(ffmpegErrorText(code));
    const AVCodec* codecType = nullptr;
    s->stream = ffmpeg().av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codecType, 0);
    if (s->stream < 0 || !codecType)
        return refuse("no video stream");
    AVStream* stream = s->format->streams[s->stream];
    s->codec = ffmpeg().avcodec_alloc_context3(codecType);
    if (!s->codec || ffmpeg().avcodec_parameters_to_context(s->codec, stream->codecpar) < 0)
        return refuse("no decoder for its video");
    s->codec->thread_count = 0; // as many as the machine has
    if (ffmpeg().avcodec_open2(s->codec, codecType, nullptr) < 0)
        return refuse("no decoder for its video");
    if (s->codec->width <= 0 || s->codec->height <= 0)
        return refuse("no picture size");
    // The probe and the decoder can settle on a size other than the declared one, so the limit is
    // applied again to the size that will be used.
    if (std::uint32_t(s->codec->width) > kMaxPictureSide || std::uint32_t(s->codec->height) > kMaxPictureSide)
        return refuse("frame size " + std::to_string(s->codec->width) + "x" + std::to_string(s->codec->height) +
                      " is over the limit of " + std::to_string(kMaxPictureSide) + "x" +
                      std::to_string(kMaxPictureSide));

    s->timeBase = av_q2d(stream->time_base);
    s->startTime = stream->start_time != AV_NOPTS_VALUE ? double(stream->start_time) * s->timeBase : 0;
    // The stream's length counts in its own time base, the container's in microseconds
    // (AV_TIME_BASE): 12500000 there means 12.5 s. With neither, the length stays 0 and duration()
    // goes by the frame shown.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        s->containerDuration = double(stream->duration) * s->timeBase;
    else if (s->format->duration != AV_NOPTS_VALUE && s->format->duration > 0)
        s->containerDuration = double(s->format->duration) / AV_TIME_BASE;
    s->packet = ffmpeg().av_packet_alloc();
    s->shown = ffmpeg().av_frame_alloc();
    s->pending = ffmpeg().av_frame_alloc();
    if (!s->packet || !s->shown || !s->pending)
        return refuse("out of memory");

    AVRational rate = ffmpeg().av_guess_frame_rate(s->format, stream, nullptr);
    double frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    // Copied out here because the move below leaves `s` null.
    int width = s->codec->width, height = s->codec->height;

    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder(std::move(s)));
    decoder->m_width = width;
    decoder->m_height = height;
    decoder->m_frameRate = frameRate;
    if (!decoder->decodeNext())
        return refuse("no frame could be decoded");
    // The first frame is on screen from the start, whatever its time stamp.
    State& st = *decoder->m_state;
    ffmpeg().av_frame_move_ref(st.shown, st.pending);
    st.shownTime = std::max(0.0, st.pendingTime);
    st.hasPending = false;
    // The result is not needed: for a movie of one frame this call sets endOfFrames and leaves
    // hasPending false, which is what ended() looks for.
    decoder->decodeNext();
    return decoder;
}

VideoDecoder::Scan VideoDecoder::scan(const std::filesystem::path& file)
{
    Scan out;
    if (!ffmpegLoaded())
        return out;
    ffmpeg().av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* format = nullptr;
    if (ffmpeg().avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return out;
    struct Close {
        AVFormatContext*& format;
        ~Close() { ffmpeg().avformat_close_input(&format); }
    } close {format};
    out.opened = true;
    out.container = format->iformat && format->iformat->name ? format->iformat->name : "";
    // The movie reader opens single pictures through its image demuxers.
    const std::string_view name = out.container;
    out.stillPicture = name.starts_with("image2") || name.ends_with("_pipe") || name == "gif" || name == "apng";
    if (ffmpeg().avformat_find_stream_info(format, nullptr) < 0) {
        out.readError = "no stream information";
        return out;
    }
    const int stream = ffmpeg().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0)
        return out;
    const AVStream* video = format->streams[stream];
    const double timeBase = av_q2d(video->time_base);
    const double start = video->start_time != AV_NOPTS_VALUE ? double(video->start_time) * timeBase : 0;
    if (video->duration != AV_NOPTS_VALUE && video->duration > 0)
        out.containerDuration = double(video->duration) * timeBase;
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        out.containerDuration = double(format->duration) / AV_TIME_BASE;
    AVPacket* packet = ffmpeg().av_packet_alloc();
    if (!packet)
        return out;
    for (;;) {
        int code = ffmpeg().av_read_frame(format, packet);
        if (code < 0) {
            if (code != AVERROR_EOF)
                out.readError = ffmpegErrorText(code);
            break;
        }
        // Packets come in decoding order, so the last one read need not end last: of time stamps
        // 0, 3, 1, 2 the second packet ends latest. Hence the maximum. A packet without a duration
        // counts as ending at its stamp.
        if (packet->stream_index == stream && packet->pts != AV_NOPTS_VALUE)
            out.videoEnd = std::max(
                out.videoEnd, double(packet->pts + std::max<std::int64_t>(packet->duration, 0)) * timeBase - start);
        ffmpeg().av_packet_unref(packet);
    }
    ffmpeg().av_packet_free(&packet);
    return out;
}

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// Defined here because deleting the State needs its full type, which the header only declares.
VideoDecoder::~VideoDecoder() = default;

// Decodes the next frame into `pending`; false at the end of the movie. A damaged
// packet ends the movie there, so a bad file still reaches its end.
bool VideoDecoder::decodeNext()
{
    State& s = *m_state;
    s.hasPending = false;
    // The decoder is asked for a frame first and gets a new packet only when it answers EAGAIN.
    // One packet may yield no frame or several, so the loop runs until a frame comes or the movie
    // ends.
    while (!s.endOfFrames) {
        int code = ffmpeg().avcodec_receive_frame(s.codec, s.pending);
        if (code == 0) {
            double stamp = s.secondsOf(s.pending);
            // Without a time stamp a frame follows the one before it.
            s.pendingTime = stamp >= 0 ? stamp : s.shownTime + 1.0 / m_frameRate;
            s.hasPending = true;
            return true;
        }
        if (code == AVERROR_EOF) {
            s.endOfFrames = true;
            break;
        }
        if (code != AVERROR(EAGAIN)) {
            DebugLog::log("Movie is damaged, it ends here: " + s.file.string() + " (" + ffmpegErrorText(code) + ")");
            s.endOfFrames = true;
            break;
        }
        if (s.endOfInput) {
            s.endOfFrames = true;
            break;
        }
        code = ffmpeg().av_read_frame(s.format, s.packet);
        if (code < 0) {
            // Any read failure counts as the end of input. The null packet makes the decoder hand
            // out the frames it still holds, so they are shown before endOfFrames is set.
            s.endOfInput = true;
            ffmpeg().avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.stream) {
            code = ffmpeg().avcodec_send_packet(s.codec, s.packet);
            // Invalid data drops just this packet and reading goes on. Other errors end the input,
            // and the frames already held are still drained.
            if (code < 0 && code != AVERROR(EAGAIN) && code != AVERROR_INVALIDDATA) {
                DebugLog::log("Movie is damaged, it ends here: " + s.file.string() + " (" + ffmpegErrorText(code) +
                              ")");
                s.endOfInput = true;
                ffmpeg().avcodec_send_packet(s.codec, nullptr);
            }
        }
        ffmpeg().av_packet_unref(s.packet);
    }
    return false;
}

void VideoDecoder::advance(double dt)
{
    if (dt <= 0)
        return;
    State& s = *m_state;
    m_time += dt;
    // Several frames can fall due in one step, and the last of them stays. With frames at 0.04,
    // 0.08 and 0.12 s and m_time at 0.10, the one at 0.08 is shown and 0.12 waits.
    while (s.hasPending && s.pendingTime <= m_time) {
        // av_frame_move_ref overwrites its target without releasing it, so the old picture has to
        // be let go first or its buffers leak.
        ffmpeg().av_frame_unref(s.shown);
        ffmpeg().av_frame_move_ref(s.shown, s.pending);
        // Must precede decodeNext(), which times an unstamped frame from shownTime: at 25 frames a
        // second, 1.00 gives 1.04.
        s.shownTime = s.pendingTime;
        s.converted = false;
        m_changed = true;
        decodeNext();
    }
}

// Once the shown frame is the last, the longer length counts: a container saying 10 s and a last
// frame at 9.98 with 25 frames a second give 10.02. Before that it is the container's length or,
// when that is 0, the end of the frame shown, which grows as the movie plays.
double VideoDecoder::duration() const
{
    const State& s = *m_state;
    double lastFrameEnd = s.shownTime + 1.0 / m_frameRate;
    if (s.endOfFrames && !s.hasPending)
        return std::max(s.containerDuration, lastFrameEnd);
    return s.containerDuration > 0 ? s.containerDuration : lastFrameEnd;
}

bool VideoDecoder::ended() const
{
    const State& s = *m_state;
    // The flags matter because duration() may still grow while frames are left; the time test
    // gives the last frame its full stay.
    return s.endOfFrames && !s.hasPending && m_time >= duration();
}

const std::uint8_t* VideoDecoder::frameRgba()
{
    State& s = *m_state;
    if (s.converted)
        return s.rgba.data();
    AVFrame* frame = s.shown;
    s.rgba.resize(std::size_t(m_width) * m_height * 4);
    // The context is reused while size and format stay the same and replaced when they change, so
    // a movie that changes its frame size midway still fills width * height.
    s.scaler =
        ffmpeg().sws_getCachedContext(s.scaler, frame->width, frame->height, AVPixelFormat(frame->format), m_width,
                                      m_height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (s.scaler) {
        std::uint8_t* planes[1] = {s.rgba.data()};
        int strides[1] = {m_width * 4};
        ffmpeg().sws_scale(s.scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    }
    s.converted = true;
    return s.rgba.data();
}

bool VideoDecoder::frameChanged() { return std::exchange(m_changed, false); }

} // namespace engine
