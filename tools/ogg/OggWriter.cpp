/*
 * Encodes interleaved float samples into an in-memory Ogg Vorbis file with libvorbis. encoder_t
 * owns the codec and stream structures and clears them in its destructor, so an exception still
 * releases what was set up. EncodeVorbis writes the three header packets and flushes them onto
 * their own pages. It then feeds samples in chunks, drains finished blocks into packets and pages,
 * and ends with an empty write that marks end of stream.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace ogg {

namespace {

// The encoder's structures, cleared in reverse order of setup.
struct encoder_t {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Set only after dsp, block and stream are initialised; the destructor clears those three only
  // when it is true.
  bool analysing = false;

  encoder_t() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~encoder_t() {
    if (analysing) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

}  // namespace

std::vector<unsigned char> EncodeVorbis(const std::vector<float>& samples, int channels, int rate,
                                        const tags_t& tags, float quality) {
  // Frame i, channel c sits at i*channels + c, so the size must be a multiple of channels.
  if (channels < 1 || channels > 8 || samples.size() % static_cast<std::size_t>(channels) != 0)
    throw std::runtime_error("ogg::EncodeVorbis: bad channel count or sample count");
  encoder_t e;
  if (vorbis_encode_init_vbr(&e.info, channels, rate, quality) != 0)
    throw std::runtime_error("ogg::EncodeVorbis: the Vorbis encoder refused its setup");
  for (const auto& [key, value] : tags) vorbis_comment_add_tag(&e.comment, key.c_str(), value.c_str());
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, 0x4b455354);
  e.analysing = true;

  std::vector<unsigned char> file;
  auto put = [&file](const ogg_page& page) {
    file.insert(file.end(), page.header, page.header + page.header_len);
    file.insert(file.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&e.stream, &page) != 0) put(page);

  constexpr std::size_t kChunk = 4096;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  std::size_t pos = 0;
  bool done = false;
  while (!done) {
    // The last chunk may be shorter; n reaches 0 once every frame has been handed over.
    const std::size_t n = std::min(kChunk, frames - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(pos + i) * channels + c];
      vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
      vorbis_analysis(&e.block, nullptr);
      vorbis_bitrate_addblock(&e.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&e.dsp, &packet) != 0) {
        ogg_stream_packetin(&e.stream, &packet);
        while (ogg_stream_pageout(&e.stream, &page) != 0) {
          put(page);
          // The page carrying the end-of-stream flag ends the outer loop.
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    // Also stops after the zero-length write; any pages still held are flushed after the loop.
    if (n == 0) done = true;
  }
  while (ogg_stream_flush(&e.stream, &page) != 0) put(page);
  return file;
}

}  // namespace ogg
