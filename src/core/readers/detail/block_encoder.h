#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace lexiscribe::detail {

// Writes the blocks of an MDict container: the 8-byte envelope (compression tag, three zero bytes,
// big-endian adler32 of the uncompressed data) followed by the stored bytes or a zlib stream.
class BlockEncoder {
 public:
  // compress false: tag 00 00 00 00 and the data as it is; true: tag 02 00 00 00 and a zlib stream.
  explicit BlockEncoder(bool compress);
  ~BlockEncoder();
  BlockEncoder(const BlockEncoder&) = delete;
  BlockEncoder& operator=(const BlockEncoder&) = delete;

  // Appends the encoded block to out.
  void Encode(std::string_view data, std::string& out);

 private:
  struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const;
  };
  bool m_compress;
  std::unique_ptr<libdeflate_compressor, FreeCompressor> m_compressor;
};

}  // namespace lexiscribe::detail
