/*
 * Writes a small MPEG-4 movie in a Matroska file, with one flat colour for each frame. The encoder
 * is configured before the output is opened, and the stream takes its frame rate from it. Each
 * colour is then converted to YUV, painted into a frame and sent in order; finishing comes last.
 */
#include "movie_fixture.h"

#include "support/fixture_encoder.h"

#include <stdexcept>
#include <string>

namespace novel::testing {

void encodeMovie(const std::filesystem::path& file, const std::vector<Rgb>& frameColours, int frameRate, int width,
                 int height)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        throw std::runtime_error("no mpeg4 encoder");
    FixtureEncoder out("the test movie", codec, "matroska", file);
    AVCodecContext* encoder = out.encoder();
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // Timestamps count frames, so at 10 frames a second the frame with pts 3 starts at 0.3
    // seconds.
    encoder->time_base = {1, frameRate};
    encoder->framerate = {frameRate, 1};
    // Each frame is coded on its own, so decoding one needs no other.
    encoder->gop_size = 1;
    encoder->bit_rate = 400000;
    out.stream()->avg_frame_rate = encoder->framerate;
    out.open();

    AVFrame* frame = av_frame_alloc();
    for (std::size_t i = 0; i < frameColours.size(); ++i) {
        frame->format = encoder->pix_fmt;
        frame->width = width;
        frame->height = height;
        out.check(av_frame_get_buffer(frame, 0), "frame");
        auto [r, g, b] = frameColours[i];
        // BT.601 limited range, as the decoder will read it.
        int y = 16 + (66 * r + 129 * g + 25 * b + 128) / 256;
        // Red {220, 20, 20} gives y 85, u 99 and v 216.
        int u = 128 + (-38 * r - 74 * g + 112 * b + 128) / 256;
        int v = 128 + (112 * r - 94 * g - 18 * b + 128) / 256;
        // A faint texture keeps the frames from compressing to nothing, so that a file
        // cut short still holds whole frames.
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                frame->data[0][row * frame->linesize[0] + col] = std::uint8_t(y + ((row * 7 + col * 13) & 7) - 4);
        // Chroma has half the resolution both ways: 16 by 16 samples a plane for a 32 by 32 frame.
        for (int row = 0; row < height / 2; ++row)
            for (int col = 0; col < width / 2; ++col) {
                frame->data[1][row * frame->linesize[1] + col] = std::uint8_t(u);
                frame->data[2][row * frame->linesize[2] + col] = std::uint8_t(v);
            }
        frame->pts = std::int64_t(i);
        out.send(frame);
    }
    av_frame_free(&frame);
    out.finish();
}

} // namespace novel::testing
