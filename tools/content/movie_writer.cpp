/*
 * Paints a four-second title animation frame by frame and encodes it with its soundtrack into one
 * WebM file. Each RGBA picture is drawn from its frame index alone, converted to YUV 4:2:0 and
 * handed to the encoder stamped with that index. Both streams are configured before the file is
 * opened; the sound follows the last picture, and finishing comes last.
 */
#include "movie_writer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "canvas.h"
#include "encoded_file.h"
#include "ffmpeg_error.h"
#include "music.h"
#include "vorbis_encoder.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace novel::content {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 24;
constexpr int kFrames = 4 * kFps;

struct ScaleDeleter {
    void operator()(SwsContext* scale) const { sws_freeContext(scale); }
};

Canvas paintFrame(FontSet& fonts, int index)
{
    // Drawn on a 640 by 360 plan and scaled, so the shapes stay where they were meant.
    constexpr float k = static_cast<float>(kWidth) / 640.0f;
    const float t = static_cast<float>(index) / kFps;
    Canvas c(kWidth, kHeight, {0, 0, 0, 255});
    c.verticalGradient({12, 14, 45}, {70, 45, 90});
    c.rect(0, static_cast<int>(250 * k), kWidth, static_cast<int>(110 * k), {25, 35, 70});
    for (int i = 0; i < 18; ++i) {
        // Each lantern rises at its own pace from the water line and sways a little.
        const float speed = 25.0f + static_cast<float>((i * 37) % 30);
        // The multiply-and-remainder terms scatter the lanterns without a random source, so every
        // run paints the same frames. Lantern 1 sways around x = 91 and climbs 32 plan units a
        // second, from y = 257 at the start.
        const float x = 20.0f + static_cast<float>((i * 71) % 600) + 8.0f * std::sin(t * 1.5f + static_cast<float>(i));
        const float y = 270.0f - speed * t - static_cast<float>((i * 13) % 40);
        c.glow(x * k, y * k, 30 * k, {255, 170, 60, 70});
        c.ellipse(x * k, y * k, 7 * k, 9 * k, {255, 190, 90, 240});
        c.ellipse(x * k, (300.0f + static_cast<float>((i * 7) % 40)) * k, 6 * k, 2 * k,
                  {255, 190, 90, 90}); // reflection
    }
    // The title is invisible for the first second, then fades in until 2.5 s; at frame 42 (1.75 s)
    // alpha is 0.5, stored as 127.
    const float titleAlpha = std::clamp((t - 1.0f) / 1.5f, 0.0f, 1.0f);
    c.text(fonts, "Lanterns of Umikaze", static_cast<int>(44 * k), kWidth / 2, static_cast<int>(120 * k),
           {255, 240, 210, static_cast<std::uint8_t>(titleAlpha * 255)}, Align::Centre);
    return c;
}

} // namespace

void writeIntroMovie(const ContentWriter& out)
{
    const auto path = out.pathOf("StreamingAssets/intro.webm");
    std::filesystem::create_directories(path.parent_path());
    EncodedFile file(path, "webm", "libvpx", "libvpx (VP8)");
    const std::string& name = file.name();
    AVCodecContext* codec = file.codec();
    codec->width = kWidth;
    codec->height = kHeight;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, which lets the loop below use the plain frame index as the timestamp.
    codec->time_base = AVRational {1, kFps};
    codec->framerate = AVRational {kFps, 1};
    codec->gop_size = kFps * 2;
    codec->bit_rate = 2500000;
    av_opt_set(codec->priv_data, "deadline", "good", 0);
    av_opt_set(codec->priv_data, "cpu-used", "4", 0);
    const int sound = file.addStream("libvorbis", "libvorbis");
    setUpVorbis(file, sound, kAudioRate, 2);
    file.open();

    // Source and target sizes match, so only the pixel format changes.
    std::unique_ptr<SwsContext, ScaleDeleter> scale(sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGBA, kWidth, kHeight,
                                                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT,
                                                                   nullptr, nullptr, nullptr));
    if (!scale)
        throw std::runtime_error(name + ": no colour converter");
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    checkAv(av_frame_get_buffer(frame.get(), 0), name + ": frame buffer");

    FontSet fonts(contentFontPath());
    for (int i = 0; i < kFrames; ++i) {
        const Canvas picture = paintFrame(fonts, i);
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame its own buffer in that case, so sws_scale does not overwrite a picture in use.
        checkAv(av_frame_make_writable(frame.get()), name + ": frame");
        const std::uint8_t* source[] = {picture.rgba().data()};
        const int stride[] = {kWidth * 4};
        sws_scale(scale.get(), source, stride, 0, kHeight, frame->data, frame->linesize);
        frame->pts = i;
        file.write(frame.get());
    }
    // The length comes from the frame count, 96 / 24 = 4.0 s, so sound and picture stay equal if
    // kFrames changes.
    writeVorbis(file, sound, introSoundtrack(static_cast<double>(kFrames) / kFps), kAudioRate, 2);
    file.finish();
}

} // namespace novel::content
