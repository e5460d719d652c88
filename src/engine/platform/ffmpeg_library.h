#pragma once
// FFmpeg, from the media plug-in (media_plugin.h), opened the first time a movie or a
// sound is decoded instead of when the program starts. Its libraries bring well over a hundred others with them, all bound
// at load time, which made every launch wait tens of milliseconds before its first
// frame although most runs (headless ones above all) never decode a thing.
//
// Call ffmpegLoaded() at the door of an operation, then the functions through
// ffmpeg(): ffmpeg().avformat_open_input(...). Main thread only.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {

// Every FFmpeg function the engine calls.
// clang-format off: one function a line, which the formatter would pack.
#define NOVEL_FFMPEG_FUNCTIONS(X)                                                                                      \
    X(av_channel_layout_default)                                                                                       \
    X(av_channel_layout_uninit)                                                                                        \
    X(av_find_best_stream)                                                                                             \
    X(av_frame_alloc)                                                                                                  \
    X(av_frame_free)                                                                                                   \
    X(av_frame_move_ref)                                                                                               \
    X(av_frame_unref)                                                                                                  \
    X(av_freep)                                                                                                        \
    X(av_guess_frame_rate)                                                                                             \
    X(av_log_set_level)                                                                                                \
    X(av_malloc)                                                                                                       \
    X(av_packet_alloc)                                                                                                 \
    X(av_packet_free)                                                                                                  \
    X(av_packet_unref)                                                                                                 \
    X(av_read_frame)                                                                                                   \
    X(av_strerror)                                                                                                     \
    X(avcodec_alloc_context3)                                                                                          \
    X(avcodec_free_context)                                                                                            \
    X(avcodec_open2)                                                                                                   \
    X(avcodec_parameters_to_context)                                                                                   \
    X(avcodec_receive_frame)                                                                                           \
    X(avcodec_send_packet)                                                                                             \
    X(avformat_alloc_context)                                                                                          \
    X(avformat_close_input)                                                                                            \
    X(avformat_find_stream_info)                                                                                       \
    X(avformat_open_input)                                                                                             \
    X(avio_alloc_context)                                                                                              \
    X(avio_context_free)                                                                                               \
    X(swr_alloc_set_opts2)                                                                                             \
    X(swr_convert)                                                                                                     \
    X(swr_free)                                                                                                        \
    X(swr_get_out_samples)                                                                                             \
    X(swr_init)                                                                                                        \
    X(sws_freeContext)                                                                                                 \
    X(sws_getCachedContext)                                                                                            \
    X(sws_scale)
// clang-format on
struct FfmpegApi {
#define NOVEL_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    NOVEL_FFMPEG_FUNCTIONS(NOVEL_FFMPEG_POINTER)
#undef NOVEL_FFMPEG_POINTER
};

// Loads the libraries on first call. False, with one log line the first time, when a
// library or a function is missing; nothing can be decoded then.
bool ffmpegLoaded();
// The functions; only after ffmpegLoaded() returned true.
const FfmpegApi& ffmpeg();

} // namespace engine
