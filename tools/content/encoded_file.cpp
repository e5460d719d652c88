#include "encoded_file.h"

#include <stdexcept>

#include "ffmpeg_error.h"

namespace novel::content {

void EncodedFile::OutputDeleter::operator()(AVFormatContext* format) const
{
    if (format && format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
}

void EncodedFile::CodecDeleter::operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }

void EncodedFile::PacketDeleter::operator()(AVPacket* packet) const { av_packet_free(&packet); }

EncodedFile::EncodedFile(const std::filesystem::path& path, const char* muxer, const char* encoder,
                         const char* encoderLabel)
    : name_(path.string())
{
    AVFormatContext* rawFormat = nullptr;
    checkAv(avformat_alloc_output_context2(&rawFormat, nullptr, muxer, name_.c_str()), name_ + ": " + muxer + " muxer");
    format_.reset(rawFormat);
    format_->flags |= AVFMT_FLAG_BITEXACT;
    packet_.reset(av_packet_alloc());
    addStream(encoder, encoderLabel);
}

int EncodedFile::addStream(const char* encoder, const char* encoderLabel)
{
    Stream s;
    s.encoder = avcodec_find_encoder_by_name(encoder);
    if (!s.encoder)
        throw std::runtime_error(name_ + ": FFmpeg has no " + encoderLabel + " encoder");
    s.codec.reset(avcodec_alloc_context3(s.encoder));
    s.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    s.codec->thread_count = 1;
    streams_.push_back(std::move(s));
    return static_cast<int>(streams_.size()) - 1;
}

void EncodedFile::open()
{
    for (auto& s : streams_) {
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        checkAv(avcodec_open2(s.codec.get(), s.encoder, nullptr), name_ + ": opening the encoder");
        s.stream = avformat_new_stream(format_.get(), nullptr);
        if (!s.stream)
            throw std::runtime_error(name_ + ": cannot add a stream");
        checkAv(avcodec_parameters_from_context(s.stream->codecpar, s.codec.get()), name_ + ": stream parameters");
        s.stream->time_base = s.codec->time_base;
    }
    checkAv(avio_open(&format_->pb, name_.c_str(), AVIO_FLAG_WRITE), name_ + ": opening");
    checkAv(avformat_write_header(format_.get(), nullptr), name_ + ": writing the header");
}

void EncodedFile::write(const AVFrame* frame, int stream)
{
    Stream& s = streams_.at(static_cast<std::size_t>(stream));
    checkAv(avcodec_send_frame(s.codec.get(), frame), name_ + ": encoding");
    drain(s);
}

void EncodedFile::finish()
{
    for (auto& s : streams_) {
        checkAv(avcodec_send_frame(s.codec.get(), nullptr), name_ + ": flushing");
        drain(s);
    }
    checkAv(av_write_trailer(format_.get()), name_ + ": writing the trailer");
}

void EncodedFile::drain(Stream& s)
{
    for (;;) {
        const int status = avcodec_receive_packet(s.codec.get(), packet_.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return;
        checkAv(status, name_ + ": encoding");
        av_packet_rescale_ts(packet_.get(), s.codec->time_base, s.stream->time_base);
        packet_->stream_index = s.stream->index;
        checkAv(av_interleaved_write_frame(format_.get(), packet_.get()), name_ + ": writing");
    }
}

} // namespace novel::content
