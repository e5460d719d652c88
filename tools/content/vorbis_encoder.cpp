#include "vorbis_encoder.h"

#include <algorithm>
#include <memory>

#include "ffmpeg_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace novel::content {
namespace {

struct OutputDeleter {
    void operator()(AVFormatContext* format) const {
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};
struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

void drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet, const std::string& name) {
    for (;;) {
        const int status = avcodec_receive_packet(codec, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
        checkAv(status, name + ": encoding");
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        checkAv(av_interleaved_write_frame(format, packet), name + ": writing");
    }
}

} // namespace

void encodeVorbisFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                      int channels) {
    const std::string name = path.string();
    const AVCodec* encoder = avcodec_find_encoder_by_name("libvorbis");
    if (!encoder) throw std::runtime_error(name + ": FFmpeg has no libvorbis encoder");

    AVFormatContext* rawFormat = nullptr;
    checkAv(avformat_alloc_output_context2(&rawFormat, nullptr, "ogg", name.c_str()), name + ": ogg muxer");
    std::unique_ptr<AVFormatContext, OutputDeleter> format(rawFormat);
    format->flags |= AVFMT_FLAG_BITEXACT;

    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(encoder));
    codec->sample_rate = sampleRate;
    av_channel_layout_default(&codec->ch_layout, channels);
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->time_base = AVRational{1, sampleRate};
    codec->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    codec->global_quality = 3 * FF_QP2LAMBDA; // quality 3: small files, clean enough for soft tones
    codec->thread_count = 1;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    checkAv(avcodec_open2(codec.get(), encoder, nullptr), name + ": opening the encoder");

    AVStream* stream = avformat_new_stream(format.get(), nullptr);
    if (!stream) throw std::runtime_error(name + ": cannot add a stream");
    checkAv(avcodec_parameters_from_context(stream->codecpar, codec.get()), name + ": stream parameters");
    stream->time_base = codec->time_base;
    checkAv(avio_open(&format->pb, name.c_str(), AVIO_FLAG_WRITE), name + ": opening");
    checkAv(avformat_write_header(format.get(), nullptr), name + ": writing the header");

    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    const int totalFrames = static_cast<int>(samples.size()) / channels;
    for (int start = 0; start < totalFrames; start += frameSize) {
        const int count = std::min(frameSize, totalFrames - start);
        av_frame_unref(frame.get());
        frame->nb_samples = count;
        frame->format = codec->sample_fmt;
        frame->sample_rate = sampleRate;
        checkAv(av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout), name + ": layout");
        checkAv(av_frame_get_buffer(frame.get(), 0), name + ": frame buffer");
        for (int ch = 0; ch < channels; ++ch) {
            auto* plane = reinterpret_cast<float*>(frame->data[ch]);
            for (int i = 0; i < count; ++i)
                plane[i] = samples[static_cast<std::size_t>((start + i) * channels + ch)];
        }
        frame->pts = start;
        checkAv(avcodec_send_frame(codec.get(), frame.get()), name + ": encoding");
        drain(codec.get(), format.get(), stream, packet.get(), name);
    }
    checkAv(avcodec_send_frame(codec.get(), nullptr), name + ": flushing");
    drain(codec.get(), format.get(), stream, packet.get(), name);
    checkAv(av_write_trailer(format.get()), name + ": writing the trailer");
}

} // namespace novel::content
