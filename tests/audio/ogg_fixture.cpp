/*
 * Encodes a mono 440 Hz sine to Ogg Vorbis with FFmpeg's libraries and returns the finished file
 * as bytes. The order matters: settings go into the codec context before open(), frames follow one
 * by one, and finish() comes before the bytes are taken.
 */
#include "ogg_fixture.h"

#include "support/fixture_encoder.h"

#include <cmath>
#include <stdexcept>

namespace novel::testing {

std::vector<std::byte> encodeOggTone(double seconds, int sampleRate)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libvorbis");
    // FFmpeg can be built without libvorbis, so the lookup may find nothing.
    if (!codec)
        throw std::runtime_error("no vorbis encoder");
    FixtureEncoder out("the test tone", codec, "ogg");
    AVCodecContext* encoder = out.encoder();
    encoder->sample_rate = sampleRate;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&encoder->ch_layout, 1);
    encoder->bit_rate = 48000;
    encoder->time_base = {1, sampleRate};
    out.open();

    // Read after open(), since opening the encoder sets the frame size; 0 means that any size will
    // do.
    int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    long total = std::lround(seconds * sampleRate);
    AVFrame* frame = av_frame_alloc();
    for (long at = 0; at < total; at += frameSize) {
        // The last frame is shorter: half a second at 22050 Hz is 11025 samples, in frames of 1024
        // ten full ones and one of 785.
        frame->nb_samples = int(std::min<long>(frameSize, total - at));
        frame->format = encoder->sample_fmt;
        frame->sample_rate = sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        // The buffer is sized from the sample count, format and channel layout, so these must be
        // set first.
        out.check(av_frame_get_buffer(frame, 0), "frame");
        auto* samples = reinterpret_cast<float*>(frame->data[0]);
        // The phase counts from the start of the tone, not of the frame, so the wave runs on
        // across frames without a click.
        for (int i = 0; i < frame->nb_samples; ++i)
            samples[i] = 0.3f * float(std::sin(2 * M_PI * 440.0 * double(at + i) / sampleRate));
        // With a time base of one sample, the timestamp is simply the number of the first sample.
        frame->pts = at;
        out.send(frame);
    }
    av_frame_free(&frame);
    out.finish();
    return out.takeBytes();
}

} // namespace novel::testing
