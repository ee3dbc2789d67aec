/*
 * Gathers text in a buffer and passes it on in blocks of whole lines to a file, to a Windows
 * console as UTF-16, or to a caller's string. printf and write append, and call writeLines once
 * the buffer reaches BlockSize; flush also sends an unfinished last line. A failure is remembered
 * in failed_ while later text is still accepted, so flush is where a caller learns of it.
 */
#include "tavrel/text_writer.h"

#include <cstdarg>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace tavrel_cli {
namespace {

constexpr std::size_t BlockSize = 1 << 16;

#ifdef _WIN32
// GetConsoleMode succeeds only on a console, so a redirected file or a pipe gives nullptr.
HANDLE consoleOf(std::FILE* file) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  DWORD mode;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) ? h : nullptr;
}

bool writeConsole(std::FILE* file, const std::string& utf8) {
  HANDLE h = consoleOf(file);
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  // A console needs CR LF, as the C runtime's text mode gives redirected output.
  std::wstring lines;
  for (wchar_t c : wide) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  DWORD written = 0;
  return h != nullptr &&
         WriteConsoleW(h, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) &&
         written == lines.size();
}
#endif

}  // namespace

TextWriter::TextWriter(std::FILE* file) : file_(file) {
#ifdef _WIN32
  // Earlier stdio output must come out before text written straight to the console.
  std::fflush(file_);
  console_ = consoleOf(file_) != nullptr;
#endif
}

// The string is borrowed and must outlive the writer, whose destructor still appends to it.
TextWriter::TextWriter(std::string& into) : into_(&into) {}

TextWriter::~TextWriter() { flush(); }

void TextWriter::exactLineEnds() {
#ifdef _WIN32
  // Text already buffered goes out under the old mode before it changes.
  flush();
  if (into_ != nullptr) return;
  if (!console_) _setmode(_fileno(file_), _O_BINARY);
#endif
}

void TextWriter::printf(const char* format, ...) {
  char small[512];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // vsnprintf uses up its va_list, so the second pass, for text of 512 bytes or more, needs its
  // own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    failed_ = true;
  } else if (static_cast<std::size_t>(n) < sizeof small) {
    buffer_.append(small, static_cast<std::size_t>(n));
  } else {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), format, again);
    buffer_.append(big.data(), static_cast<std::size_t>(n));
  }
  va_end(again);
  if (buffer_.size() >= BlockSize) writeLines(false);
}

void TextWriter::write(const std::string& text) {
  buffer_ += text;
  if (buffer_.size() >= BlockSize) writeLines(false);
}

bool TextWriter::flush() {
  writeLines(true);
  if (file_ != nullptr && std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

// Whole lines only, unless `all`: a character is never split between two writes.
void TextWriter::writeLines(bool all) {
  const std::size_t end = all ? buffer_.size() : buffer_.rfind('\n') + 1;
  if (end == 0) return;  // no whole line yet (rfind gave npos)
  const std::string block = buffer_.substr(0, end);
  // Removed before the write, so a failed block is not tried again.
  buffer_.erase(0, end);
  if (into_ != nullptr) {
    *into_ += block;
    return;
  }
#ifdef _WIN32
  if (console_) {
    if (!writeConsole(file_, block)) failed_ = true;
    return;
  }
#endif
  if (std::fwrite(block.data(), 1, block.size(), file_) != block.size()) failed_ = true;
}

}  // namespace tavrel_cli
