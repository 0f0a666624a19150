#include "forms/print/jpegwriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace medl {
namespace {

// libjpeg ends the process on an error unless told otherwise: here an
// error jumps back to the encoder.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
  auto* jump = reinterpret_cast<ErrorJump*>(info->err);
  std::longjmp(jump->back, 1);
}

void Silent(j_common_ptr) {}

// One row of the picture as RGB bytes, laid over white.
void RgbRow(const PrintImage& image, int y, std::vector<JSAMPLE>& row) {
  const std::uint32_t* pixel = image.argb.data() + static_cast<std::size_t>(y) * image.width;
  for (int x = 0; x < image.width; ++x) {
    const std::uint32_t p = pixel[x];
    const unsigned alpha = p >> 24;
    for (int k = 0; k < 3; ++k) {
      const unsigned c = (p >> (16 - 8 * k)) & 0xFF;
      row[3 * x + k] = static_cast<JSAMPLE>((c * alpha + 255 * (255 - alpha) + 127) / 255);
    }
  }
}

// The encoding itself, with nothing in it that a jump back would skip the
// destruction of. 0 when it went well.
int Encode(const PrintImage& image, int quality, std::vector<JSAMPLE>& row, unsigned char*& bytes,
           unsigned long& size) {
  jpeg_compress_struct info;
  ErrorJump error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpBack;
  error.manager.output_message = Silent;
  if (setjmp(error.back)) {
    jpeg_destroy_compress(&info);
    return 1;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    RgbRow(image, static_cast<int>(info.next_scanline), row);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return 0;
}

}  // namespace

bool EncodeJpeg(const PrintImage& image, std::string& out, int quality) {
  out.clear();
  if (image.empty() || image.argb.size() < static_cast<std::size_t>(image.width) * image.height) return false;
  std::vector<JSAMPLE> row(static_cast<std::size_t>(image.width) * 3);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  const int failed = Encode(image, quality, row, bytes, size);
  if (failed == 0 && bytes) out.assign(reinterpret_cast<const char*>(bytes), size);
  std::free(bytes);
  return failed == 0 && !out.empty();
}

}  // namespace medl
