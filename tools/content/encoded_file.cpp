#include "encoded_file.h"

#include <stdexcept>

#include "ffmpeg_error.h"

namespace novel::content {

void EncodedFile::OutputDeleter::operator()(AVFormatContext* format) const {
    if (format && format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
}

void EncodedFile::CodecDeleter::operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }

void EncodedFile::PacketDeleter::operator()(AVPacket* packet) const { av_packet_free(&packet); }

EncodedFile::EncodedFile(const std::filesystem::path& path, const char* muxer, const char* encoder,
                         const char* encoderLabel)
    : name_(path.string()) {
    encoder_ = avcodec_find_encoder_by_name(encoder);
    if (!encoder_) throw std::runtime_error(name_ + ": FFmpeg has no " + encoderLabel + " encoder");

    AVFormatContext* rawFormat = nullptr;
    checkAv(avformat_alloc_output_context2(&rawFormat, nullptr, muxer, name_.c_str()),
            name_ + ": " + muxer + " muxer");
    format_.reset(rawFormat);
    format_->flags |= AVFMT_FLAG_BITEXACT;

    codec_.reset(avcodec_alloc_context3(encoder_));
    codec_->flags |= AV_CODEC_FLAG_BITEXACT;
    codec_->thread_count = 1;
    packet_.reset(av_packet_alloc());
}

void EncodedFile::open() {
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    checkAv(avcodec_open2(codec_.get(), encoder_, nullptr), name_ + ": opening the encoder");

    stream_ = avformat_new_stream(format_.get(), nullptr);
    if (!stream_) throw std::runtime_error(name_ + ": cannot add a stream");
    checkAv(avcodec_parameters_from_context(stream_->codecpar, codec_.get()), name_ + ": stream parameters");
    stream_->time_base = codec_->time_base;
    checkAv(avio_open(&format_->pb, name_.c_str(), AVIO_FLAG_WRITE), name_ + ": opening");
    checkAv(avformat_write_header(format_.get(), nullptr), name_ + ": writing the header");
}

void EncodedFile::write(const AVFrame* frame) {
    checkAv(avcodec_send_frame(codec_.get(), frame), name_ + ": encoding");
    drain();
}

void EncodedFile::finish() {
    checkAv(avcodec_send_frame(codec_.get(), nullptr), name_ + ": flushing");
    drain();
    checkAv(av_write_trailer(format_.get()), name_ + ": writing the trailer");
}

void EncodedFile::drain() {
    for (;;) {
        const int status = avcodec_receive_packet(codec_.get(), packet_.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
        checkAv(status, name_ + ": encoding");
        av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        checkAv(av_interleaved_write_frame(format_.get(), packet_.get()), name_ + ": writing");
    }
}

} // namespace novel::content
