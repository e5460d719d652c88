/*
 * Carries raw frames through their encoders into one muxed file. The caller fills in each
 * encoder's settings after construction or addStream(), then calls open() once, write() for the
 * frames and finish() at the end; the order matters because opening fixes the settings and the
 * header needs every stream. All streams share one packet, which drain() reuses to hand encoded
 * data to the muxer. A failing FFmpeg status throws.
 */
#include "encoded_file.h"

#include <stdexcept>

#include "ffmpeg_error.h"

namespace novel::content {

void EncodedFile::OutputDeleter::operator()(AVFormatContext* format) const
{
    // avformat_free_context does not close the output file, so that comes first; pb is still null
    // if open() never got that far.
    if (format && format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
}

void EncodedFile::CodecDeleter::operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }

void EncodedFile::PacketDeleter::operator()(AVPacket* packet) const { av_packet_free(&packet); }

EncodedFile::EncodedFile(const std::filesystem::path& path, const char* muxer, const char* encoder,
                         const char* encoderLabel)
    : m_name(path.string())
{
    AVFormatContext* rawFormat = nullptr;
    checkAv(avformat_alloc_output_context2(&rawFormat, nullptr, muxer, m_name.c_str()),
            m_name + ": " + muxer + " muxer");
    m_format.reset(rawFormat);
    m_format->flags |= AVFMT_FLAG_BITEXACT;
    m_packet.reset(av_packet_alloc());
    addStream(encoder, encoderLabel);
}

int EncodedFile::addStream(const char* encoder, const char* encoderLabel)
{
    Stream s;
    s.encoder = avcodec_find_encoder_by_name(encoder);
    if (!s.encoder)
        throw std::runtime_error(m_name + ": FFmpeg has no " + encoderLabel + " encoder");
    s.codec.reset(avcodec_alloc_context3(s.encoder));
    s.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    s.codec->thread_count = 1;
    m_streams.push_back(std::move(s));
    return static_cast<int>(m_streams.size()) - 1;
}

void EncodedFile::open()
{
    for (auto& s : m_streams) {
        // Has to be set before avcodec_open2: such a muxer wants the codec's setup data in the
        // header, and the parameters copied below carry it there.
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
            s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        checkAv(avcodec_open2(s.codec.get(), s.encoder, nullptr), m_name + ": opening the encoder");
        s.stream = avformat_new_stream(m_format.get(), nullptr);
        if (!s.stream)
            throw std::runtime_error(m_name + ": cannot add a stream");
        checkAv(avcodec_parameters_from_context(s.stream->codecpar, s.codec.get()), m_name + ": stream parameters");
        s.stream->time_base = s.codec->time_base;
    }
    checkAv(avio_open(&m_format->pb, m_name.c_str(), AVIO_FLAG_WRITE), m_name + ": opening");
    checkAv(avformat_write_header(m_format.get(), nullptr), m_name + ": writing the header");
}

void EncodedFile::write(const AVFrame* frame, int stream)
{
    Stream& s = m_streams.at(static_cast<std::size_t>(stream));
    checkAv(avcodec_send_frame(s.codec.get(), frame), m_name + ": encoding");
    drain(s);
}

void EncodedFile::finish()
{
    for (auto& s : m_streams) {
        // A null frame ends the input, so drain() now runs to AVERROR_EOF and delayed packets come
        // out before the trailer.
        checkAv(avcodec_send_frame(s.codec.get(), nullptr), m_name + ": flushing");
        drain(s);
    }
    checkAv(av_write_trailer(m_format.get()), m_name + ": writing the trailer");
}

void EncodedFile::drain(Stream& s)
{
    for (;;) {
        const int status = avcodec_receive_packet(s.codec.get(), m_packet.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return;
        checkAv(status, m_name + ": encoding");
        // Writing the header may change the stream's time base, so each packet is converted: 3 in
        // 1/25 becomes 120 in 1/1000.
        av_packet_rescale_ts(m_packet.get(), s.codec->time_base, s.stream->time_base);
        m_packet->stream_index = s.stream->index;
        checkAv(av_interleaved_write_frame(m_format.get(), m_packet.get()), m_name + ": writing");
    }
}

} // namespace novel::content
