// One stream encoded into one media file through FFmpeg's libraries. The muxer and the
// encoder run bit-exact on one thread, so the same frames always give the same bytes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace novel::content {

class EncodedFile {
public:
    // Sets up the `muxer` ("webm", "ogg") for `path` and a context for the encoder
    // called `encoder`; `encoderLabel` names it in the error when FFmpeg lacks it.
    EncodedFile(const std::filesystem::path& path, const char* muxer, const char* encoder, const char* encoderLabel);

    // The path as the errors name it.
    const std::string& name() const { return name_; }
    // The encoder's settings, to fill in before open().
    AVCodecContext* codec() { return codec_.get(); }

    // Opens the encoder, adds its stream and writes the file's header.
    void open();
    // Encodes one frame and writes the packets the encoder has ready.
    void write(const AVFrame* frame);
    // Flushes the encoder and writes the file's trailer.
    void finish();

private:
    struct OutputDeleter {
        void operator()(AVFormatContext* format) const;
    };
    struct CodecDeleter {
        void operator()(AVCodecContext* codec) const;
    };
    struct PacketDeleter {
        void operator()(AVPacket* packet) const;
    };

    void drain();

    std::string name_;
    const AVCodec* encoder_ = nullptr;
    std::unique_ptr<AVFormatContext, OutputDeleter> format_;
    std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    AVStream* stream_ = nullptr;
};

// Frees a frame the caller fills for EncodedFile::write.
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace novel::content
