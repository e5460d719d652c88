#pragma once
// FixtureEncoder: one stream encoded with the media libraries for a test fixture, into a
// file or into memory. Header-only, so only the test programs that encode fixtures link
// the media libraries. Every failure throws std::runtime_error naming the fixture and
// the step.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace novel::testing {

class FixtureEncoder {
public:
    // `what` names the fixture in errors ("the test tone"). An empty `file` keeps the
    // encoded bytes in memory for takeBytes().
    FixtureEncoder(std::string what, const AVCodec* codec, const char* muxer, const std::filesystem::path& file = {})
        : m_what(std::move(what)), m_codec(codec), m_file(file)
    {
        check(avformat_alloc_output_context2(&m_format, nullptr, muxer, m_file.empty() ? nullptr : m_file.c_str()),
              "muxer");
        m_stream = avformat_new_stream(m_format, nullptr);
        m_encoder = avcodec_alloc_context3(codec);
        m_packet = av_packet_alloc();
    }
    ~FixtureEncoder()
    {
        if (m_format && m_format->pb) {
            if (m_file.empty()) {
                std::uint8_t* buffer = nullptr;
                avio_close_dyn_buf(m_format->pb, &buffer);
                av_free(buffer);
            } else {
                avio_closep(&m_format->pb);
            }
        }
        av_packet_free(&m_packet);
        avcodec_free_context(&m_encoder);
        avformat_free_context(m_format);
    }
    FixtureEncoder(const FixtureEncoder&) = delete;
    FixtureEncoder& operator=(const FixtureEncoder&) = delete;

    // The settings to fill in before open().
    AVCodecContext* encoder() { return m_encoder; }
    AVStream* stream() { return m_stream; }

    // Throws when `code` is a failure, naming the fixture and `step`.
    void check(int code, const char* step) const
    {
        if (code < 0)
            throw std::runtime_error("encoding " + m_what + ": " + step);
    }

    // Opens the encoder and the output and writes the header.
    void open()
    {
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
            m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(m_encoder, m_codec, nullptr), "encoder");
        check(avcodec_parameters_from_context(m_stream->codecpar, m_encoder), "parameters");
        m_stream->time_base = m_encoder->time_base;
        if (m_file.empty())
            check(avio_open_dyn_buf(&m_format->pb), "buffer");
        else
            check(avio_open(&m_format->pb, m_file.c_str(), AVIO_FLAG_WRITE), "file");
        check(avformat_write_header(m_format, nullptr), "header");
    }

    // Encodes one frame; the frame's data is released after, so it can be filled again.
    void send(AVFrame* frame)
    {
        check(avcodec_send_frame(m_encoder, frame), "send");
        av_frame_unref(frame);
        drain();
    }

    // Flushes the encoder and writes the trailer.
    void finish()
    {
        avcodec_send_frame(m_encoder, nullptr);
        drain();
        check(av_write_trailer(m_format), "trailer");
    }

    // The bytes encoded into memory, after finish().
    std::vector<std::byte> takeBytes()
    {
        std::uint8_t* buffer = nullptr;
        int size = avio_close_dyn_buf(m_format->pb, &buffer);
        m_format->pb = nullptr;
        std::vector<std::byte> out(reinterpret_cast<std::byte*>(buffer), reinterpret_cast<std::byte*>(buffer) + size);
        av_free(buffer);
        return out;
    }

private:
    void drain()
    {
        while (avcodec_receive_packet(m_encoder, m_packet) == 0) {
            av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            check(av_interleaved_write_frame(m_format, m_packet), "write");
        }
    }

    std::string m_what;
    const AVCodec* m_codec;
    std::filesystem::path m_file;
    AVFormatContext* m_format = nullptr;
    AVStream* m_stream = nullptr;
    AVCodecContext* m_encoder = nullptr;
    AVPacket* m_packet = nullptr;
};

} // namespace novel::testing
