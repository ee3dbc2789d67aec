// Where the tool's text goes: standard output (or a string), in UTF-8, written in blocks of whole
// lines.
// In a Windows console the text is written as UTF-16 instead, so that the degree sign and any
// other non-ASCII character read correctly whatever the console's code page (932 in Japan);
// redirected output stays UTF-8, the same bytes as on Linux.
#pragma once

#include <cstdio>
#include <string>

namespace tavrel_cli {

class TextWriter {
 public:
  explicit TextWriter(std::FILE* file);
  // Into a string (a server's response body): the same bytes a file or pipe gets on Linux.
  explicit TextWriter(std::string& into);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void write(const std::string& text);
  // From here on the text's own line ends are written as they are: on Windows a file or pipe
  // is no longer given CR LF for LF (a format that sets CR LF itself).
  void exactLineEnds();
  // Writes what is buffered; false if any write failed.
  bool flush();

 private:
  void writeLines(bool all);

  std::FILE* file_ = nullptr;
  std::string* into_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
  bool console_ = false;  // a Windows console: written as UTF-16
};

}  // namespace tavrel_cli
