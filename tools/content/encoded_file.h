// Streams encoded into one media file through FFmpeg's libraries (a movie's picture and
// its sound, or one clip). The muxer and the encoders run bit-exact on one thread, so
// the same frames always give the same bytes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    const std::string& name() const { return m_name; }
    // A further stream, before open(); returns its index for codec() and write().
    int addStream(const char* encoder, const char* encoderLabel);
    // The encoder's settings, to fill in before open().
    AVCodecContext* codec(int stream = 0) { return m_streams.at(static_cast<std::size_t>(stream)).codec.get(); }

    // Opens the encoders, adds their streams and writes the file's header.
    void open();
    // Encodes one frame and writes the packets the encoder has ready.
    void write(const AVFrame* frame, int stream = 0);
    // Flushes the encoders and writes the file's trailer.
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

    struct Stream {
        const AVCodec* encoder = nullptr;
        std::unique_ptr<AVCodecContext, CodecDeleter> codec;
        AVStream* stream = nullptr;
    };

    void drain(Stream& stream);

    std::string m_name;
    std::unique_ptr<AVFormatContext, OutputDeleter> m_format;
    std::vector<Stream> m_streams;
    std::unique_ptr<AVPacket, PacketDeleter> m_packet;
};

// Frees a frame the caller fills for EncodedFile::write.
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace novel::content
