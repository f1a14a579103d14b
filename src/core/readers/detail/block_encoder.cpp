/*
 * Builds container blocks for writing. The constructor allocates a libdeflate compressor only when
 * compressing, and each Encode appends the envelope and then the payload to the caller's buffer,
 * so several blocks can be concatenated.
 */
#include "readers/detail/block_encoder.h"
#include "readers/detail/block_codec.h"

#include <libdeflate.h>
#include <zlib.h>

#include "common/byte_order.h"
#include "common/error.h"

namespace lexiscribe::detail {

namespace {

// libdeflate's default level: about zlib's level 6 ratio at several times its speed.
constexpr int kCompressionLevel = 6;

}  // namespace

void BlockEncoder::FreeCompressor::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

BlockEncoder::BlockEncoder(bool compress) : m_compress(compress) {
  if (m_compress) {
    m_compressor.reset(libdeflate_alloc_compressor(kCompressionLevel));
    if (!m_compressor) throw Error(ErrorKind::Io, "out of memory for the zlib compressor");
  }
}

BlockEncoder::~BlockEncoder() = default;

void BlockEncoder::Encode(std::string_view data, std::string& out) {
  out.push_back(m_compress ? '\x02' : '\x00');
  out.append(3, '\0');
  // The checksum always covers the uncompressed data, whichever tag is written.
  AppendBigEndian(out, Adler32(data), 4);
  if (!m_compress) {
    out.append(data);
    return;
  }
  const std::size_t start = out.size();
  const std::size_t bound = libdeflate_zlib_compress_bound(m_compressor.get(), data.size());
  // The buffer is grown to libdeflate's worst-case bound for the compressed stream and then cut
  // back to the size actually produced.
  out.resize(start + bound);
  const std::size_t size =
      libdeflate_zlib_compress(m_compressor.get(), data.data(), data.size(), out.data() + start, bound);
  if (size == 0) throw Error(ErrorKind::Io, "zlib compression failed");
  out.resize(start + size);
}

}  // namespace lexiscribe::detail
