#include "ogg_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <stdexcept>

namespace novel::testing {

std::vector<std::byte> encodeOggTone(double seconds, int sampleRate)
{
    auto check = [](int code, const char* what) {
        if (code < 0)
            throw std::runtime_error(std::string("encoding the test tone: ") + what);
    };
    const AVCodec* codec = avcodec_find_encoder_by_name("libvorbis");
    if (!codec)
        throw std::runtime_error("no vorbis encoder");
    AVFormatContext* format = nullptr;
    check(avformat_alloc_output_context2(&format, nullptr, "ogg", nullptr), "muxer");
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    encoder->sample_rate = sampleRate;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&encoder->ch_layout, 1);
    encoder->bit_rate = 48000;
    encoder->time_base = {1, sampleRate};
    check(avcodec_open2(encoder, codec, nullptr), "encoder");
    check(avcodec_parameters_from_context(stream->codecpar, encoder), "parameters");
    stream->time_base = encoder->time_base;
    check(avio_open_dyn_buf(&format->pb), "buffer");
    check(avformat_write_header(format, nullptr), "header");

    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(encoder, packet) == 0) {
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(format, packet), "write");
        }
    };
    int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    long total = std::lround(seconds * sampleRate);
    AVFrame* frame = av_frame_alloc();
    for (long at = 0; at < total; at += frameSize) {
        frame->nb_samples = int(std::min<long>(frameSize, total - at));
        frame->format = encoder->sample_fmt;
        frame->sample_rate = sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        check(av_frame_get_buffer(frame, 0), "frame");
        auto* samples = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
            samples[i] = 0.3f * float(std::sin(2 * M_PI * 440.0 * double(at + i) / sampleRate));
        frame->pts = at;
        check(avcodec_send_frame(encoder, frame), "send");
        av_frame_unref(frame);
        drain();
    }
    avcodec_send_frame(encoder, nullptr);
    drain();
    check(av_write_trailer(format), "trailer");
    std::uint8_t* buffer = nullptr;
    int size = avio_close_dyn_buf(format->pb, &buffer);
    std::vector<std::byte> out(reinterpret_cast<std::byte*>(buffer), reinterpret_cast<std::byte*>(buffer) + size);
    av_free(buffer);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    avformat_free_context(format);
    return out;
}

} // namespace novel::testing
