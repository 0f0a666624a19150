// The core of the program's PDF files: numbered objects, streams and the
// cross-reference table, written as lines and bytes to a sink of the
// caller's (the grid window's export writes through the import/export file,
// the PDF print surface into memory). It keeps the offset of every object
// and counts the bytes of the stream being written.
//
//   out.Line("%PDF-1.4");
//   out.Object(3); out.Lines({"<< /Type /Page ... >>", "endobj"});
//   out.Trailer(1, 2);   // the catalogue and the document information
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace medl {

class PdfWriter {
 public:
  virtual ~PdfWriter() = default;

  // A line and its CR LF.
  void Line(std::string_view text);
  void Lines(std::initializer_list<std::string_view> lines);
  // Bytes as they are.
  void Bytes(std::string_view bytes);
  // "<number> 0 obj", its offset noted.
  void Object(int number);
  // "stream"; the lines and bytes after it are counted.
  void BeginStream();
  // "endstream"; the counted length less the line end before it.
  std::int64_t EndStream();
  // The cross-reference table of every object written, and the trailer.
  void Trailer(int root, int info);

  std::int64_t Offset() const { return offset_; }

 protected:
  virtual void PutLine(std::string_view line) = 0;  // the line and CR LF
  virtual void PutBytes(std::string_view bytes) = 0;

 private:
  void Count(std::int64_t bytes);
  std::int64_t offset_ = 0;
  bool counting_ = false;
  std::int64_t counted_ = 0;
  std::map<int, std::int64_t> objects_;
};

// A writer into memory.
class PdfBuffer : public PdfWriter {
 public:
  std::string& Data() { return data_; }

 protected:
  void PutLine(std::string_view line) override {
    data_ += line;
    data_ += "\r\n";
  }
  void PutBytes(std::string_view bytes) override { data_ += bytes; }

 private:
  std::string data_;
};

// "<number> 0 R".
std::string PdfRef(int object);

// A text as it goes between the parentheses of a PDF string: a backslash
// doubled, CR and LF as \r and \n, and every parenthesis that has no
// partner escaped; pairs of parentheses stay as they are.
std::string PdfStringText(std::string_view text);

// The bytes deflated (zlib) for a /FlateDecode stream.
std::string PdfDeflate(std::string_view bytes);

}  // namespace medl
