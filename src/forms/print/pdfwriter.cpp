/*
 * Writes a PDF through the PutLine and PutBytes that a subclass supplies, keeping the byte offset
 * of everything written so far. Object records where each numbered object starts, and Trailer
 * turns those offsets into the cross-reference table, so every byte must pass through Line or
 * Bytes for the offsets to hold. BeginStream and EndStream count a stream's bytes separately.
 * PdfRef, PdfStringText and PdfDeflate shape the pieces that go in.
 */
#include "forms/print/pdfwriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace medl {

void PdfWriter::Line(std::string_view text) {
  PutLine(text);
  // Two more bytes for the line end, the CR LF that PutLine writes.
  Count(static_cast<std::int64_t>(text.size()) + 2);
}

void PdfWriter::Lines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) Line(line);
}

void PdfWriter::Bytes(std::string_view bytes) {
  if (!bytes.empty()) PutBytes(bytes);
  Count(static_cast<std::int64_t>(bytes.size()));
}

void PdfWriter::Object(int number) {
  // The offset is taken before the header line, where the object begins; a number given twice
  // keeps only the later offset.
  objects_[number] = offset_;
  Line(std::to_string(number) + " 0 obj");
}

void PdfWriter::BeginStream() {
  Line("stream");
  counting_ = true;
  counted_ = 0;
}

std::int64_t PdfWriter::EndStream() {
  counting_ = false;
  Line("endstream");
  // The count holds the stream's bytes and the line end written after them: 100 bytes followed by
  // Line("") count 102, so this returns 100.
  return std::max<std::int64_t>(counted_ - 2, 0);
}

void PdfWriter::Trailer(int root, int info) {
  const std::int64_t xref = offset_;
  Line("xref");
  Line("0 1");
  Line("0000000000 65535 f");
  for (auto it = objects_.begin(); it != objects_.end();) {
    auto end = it;
    int count = 0;
    while (end != objects_.end() && end->first == it->first + count) ++end, ++count;
    Line(std::to_string(it->first) + " " + std::to_string(count));
    for (; it != end; ++it) {
      char entry[24];
      // Ten digits, the generation and "n" make 18 characters, and 20 with the line end, the fixed
      // size of an entry.
      std::snprintf(entry, sizeof entry, "%010lld 00000 n", static_cast<long long>(it->second));
      Line(entry);
    }
  }
  // One past the highest number, which counts the free object 0.
  const int size = objects_.empty() ? 1 : objects_.rbegin()->first + 1;
  Lines({"trailer", "  << ", "     /Root " + PdfRef(root), "     /Info " + PdfRef(info),
         "     /Size " + std::to_string(size), "  >>", "startxref", std::to_string(xref), "%%EOF", ""});
}

void PdfWriter::Count(std::int64_t bytes) {
  offset_ += bytes;
  if (counting_) counted_ += bytes;
}

std::string PdfRef(int object) { return std::to_string(object) + " 0 R"; }

std::string PdfStringText(std::string_view text) {
  if (text.find_first_of("()\\\r\n") == std::string_view::npos) return std::string(text);
  // A parenthesis with a partner stays; the others are escaped.
  std::vector<bool> escape(text.size(), false);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') {
      open.push_back(i);
    } else if (text[i] == ')') {
      if (open.empty()) escape[i] = true;
      else open.pop_back();
    }
  }
  // Each "(" left open is escaped too: "a)(b" becomes a\)\(b.
  for (std::size_t i : open) escape[i] = true;
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') s += "\\\\";
    else if (c == '\r') s += "\\r";
    else if (c == '\n') s += "\\n";
    else if (escape[i]) s += std::string("\\") + c;
    else s += c;
  }
  return s;
}

std::string PdfDeflate(std::string_view bytes) {
  // One deflater for the program's life, reset for each stream: making one
  // costs some 300 KB of fresh memory, more than a page's text takes to pack.
  // The fastest level: the text of a list repeats itself enough.
  struct Deflater {
    z_stream z{};
    bool ok = deflateInit(&z, Z_BEST_SPEED) == Z_OK;
    ~Deflater() {
      if (ok) deflateEnd(&z);
    }
  };
  static Deflater deflater;
  if (!deflater.ok || deflateReset(&deflater.z) != Z_OK) return {};
  z_stream& z = deflater.z;
  // deflateBound sizes the output so that one Z_FINISH call packs it all; any other result gives
  // an empty string.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return {};
  out.resize(z.total_out);
  return out;
}

}  // namespace medl
