#include "movie_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <stdexcept>
#include <string>

namespace novel::testing {

void encodeMovie(const std::filesystem::path& file, const std::vector<Rgb>& frameColours, int frameRate, int width,
                 int height)
{
    auto check = [](int code, const char* what) {
        if (code < 0)
            throw std::runtime_error(std::string("encoding the test movie: ") + what);
    };
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        throw std::runtime_error("no mpeg4 encoder");
    AVFormatContext* format = nullptr;
    check(avformat_alloc_output_context2(&format, nullptr, "matroska", file.c_str()), "muxer");
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, frameRate};
    encoder->framerate = {frameRate, 1};
    encoder->gop_size = 1;
    encoder->bit_rate = 400000;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(encoder, codec, nullptr), "encoder");
    check(avcodec_parameters_from_context(stream->codecpar, encoder), "parameters");
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    check(avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE), "file");
    check(avformat_write_header(format, nullptr), "header");

    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(encoder, packet) == 0) {
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(format, packet), "write");
        }
    };
    AVFrame* frame = av_frame_alloc();
    for (std::size_t i = 0; i < frameColours.size(); ++i) {
        frame->format = encoder->pix_fmt;
        frame->width = width;
        frame->height = height;
        check(av_frame_get_buffer(frame, 0), "frame");
        auto [r, g, b] = frameColours[i];
        // BT.601 limited range, as the decoder will read it.
        int y = 16 + (66 * r + 129 * g + 25 * b + 128) / 256;
        int u = 128 + (-38 * r - 74 * g + 112 * b + 128) / 256;
        int v = 128 + (112 * r - 94 * g - 18 * b + 128) / 256;
        // A faint texture keeps the frames from compressing to nothing, so that a file
        // cut short still holds whole frames.
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                frame->data[0][row * frame->linesize[0] + col] = std::uint8_t(y + ((row * 7 + col * 13) & 7) - 4);
        for (int row = 0; row < height / 2; ++row)
            for (int col = 0; col < width / 2; ++col) {
                frame->data[1][row * frame->linesize[1] + col] = std::uint8_t(u);
                frame->data[2][row * frame->linesize[2] + col] = std::uint8_t(v);
            }
        frame->pts = std::int64_t(i);
        check(avcodec_send_frame(encoder, frame), "send");
        av_frame_unref(frame);
        drain();
    }
    avcodec_send_frame(encoder, nullptr);
    drain();
    check(av_write_trailer(format), "trailer");
    avio_closep(&format->pb);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    avformat_free_context(format);
}

} // namespace novel::testing
