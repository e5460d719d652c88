/*
 * Encodes interleaved float samples by cutting them into frames with one plane per channel and
 * passing these to an EncodedFile. The stream is set up before the file is opened and fed
 * afterwards; encodeVorbisFile runs that order for a file with sound alone, ending with finish.
 */
#include "vorbis_encoder.h"

#include <algorithm>
#include <memory>

#include "encoded_file.h"
#include "ffmpeg_error.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace novel::content {

void setUpVorbis(EncodedFile& file, int stream, int sampleRate, int channels)
{
    AVCodecContext* codec = file.codec(stream);
    codec->sample_rate = sampleRate;
    av_channel_layout_default(&codec->ch_layout, channels);
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->time_base = AVRational {1, sampleRate};
    // With this flag the encoder goes by global_quality instead of a target bit rate.
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = 3 * FF_QP2LAMBDA; // quality 3: small files, clean enough for soft tones
}

void writeVorbis(EncodedFile& file, int stream, const std::vector<float>& samples, int sampleRate, int channels)
{
    const std::string& name = file.name();
    AVCodecContext* codec = file.codec(stream);
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    // A frame_size of 0 means the codec takes any length.
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    const int totalFrames = static_cast<int>(samples.size()) / channels;
    // The last frame may be shorter: 2500 frames in steps of 1024 give 1024, 1024 and 452.
    for (int start = 0; start < totalFrames; start += frameSize) {
        const int count = std::min(frameSize, totalFrames - start);
        // Drops the previous buffer and resets the fields, so count, format and layout are set
        // again before the new buffer is allocated.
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
        // Time runs in units of 1/sampleRate, so the start index is the timestamp.
        frame->pts = start;
        file.write(frame.get(), stream);
    }
}

void encodeVorbisFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                      int channels)
{
    EncodedFile file(path, "ogg", "libvorbis", "libvorbis");
    setUpVorbis(file, 0, sampleRate, channels);
    file.open();
    writeVorbis(file, 0, samples, sampleRate, channels);
    file.finish();
}

} // namespace novel::content
