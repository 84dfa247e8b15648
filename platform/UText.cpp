/*
 * Reads and writes UTF-8 texts by code point. SequenceLength checks one encoded sequence,
 * rejecting overlong forms, surrogates and values past U+10FFFF. The prefix, cut and validation
 * functions walk a text with it, while Quoted, TrimBlanks and AppendUtf8 work byte by byte.
 */
#include "platform/UText.h"

namespace {

// The length of the valid sequence that starts at text[i], or 0 when none does.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80)
    return 1;
  std::size_t length;
  // Only the lead bytes E0, ED, F0 and F4 narrow this range; every later byte must lie in 80 to
  // BF.
  unsigned char low = 0x80, high = 0xBF; // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0; // no overlong form
    else if (lead == 0xED)
      high = 0x9F; // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F; // nothing past U+10FFFF
  } else {
    // This covers continuation bytes, C0 and C1 (always overlong two-byte leads), and F5 and
    // above.
    return 0;
  }
  // A sequence cut short by the end of the text is invalid.
  if (text.size() - i < length)
    return 0;
  if (byte(i + 1) < low || byte(i + 1) > high)
    return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
      return 0;
  return length;
}

} // namespace

std::size_t Utf8PrefixLength(std::string_view text, std::size_t characters) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < characters && i < text.size(); ++n) {
    const std::size_t length = SequenceLength(text, i);
    // An invalid byte counts as one character, so the walk always moves on. For example, "é" is C3
    // A9, so one character gives 2 bytes.
    i += length == 0 ? 1 : length;
  }
  return i;
}

void CutToCharacters(std::string &text, std::size_t characters) {
  // Most texts are far shorter than the limit in bytes already.
  if (text.size() > characters)
    text.resize(Utf8PrefixLength(text, characters));
}

std::optional<std::size_t> FirstInvalidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(text, i);
    if (length == 0)
      return i;
    i += length;
  }
  return std::nullopt;
}

std::string Quoted(std::string_view text) {
  // A NUL shown as "\0": in a message it would end the text where it stands.
  std::string quoted = "\"";
  for (const char c : text)
    if (c == '\0')
      quoted += "\\0";
    else
      quoted += c;
  return quoted + "\"";
}

std::string TrimBlanks(std::string_view text) {
  // Only spaces are trimmed, not tabs. A text of spaces alone gives "".
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void AppendUtf8(std::string &out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // Here U+00E9 gives C3 A9: E9 >> 6 is 3, so C0 | 3 = C3, and E9 & 3F is 29, so 80 | 29 = A9.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}
