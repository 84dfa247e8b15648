#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Texts are UTF-8: limits count characters (code points), and a cut never falls
// inside one.

// The length in bytes of the first `characters` characters of text (all of it when it
// has fewer). A byte that begins no valid sequence counts as one character.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t characters);
// Cuts text to at most `characters` characters.
void CutToCharacters(std::string &text, std::size_t characters);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string &out, char32_t code);

// The text in double quotes, as messages name a file, a name or a value: "Oak". A NUL
// byte in it is shown as \0, so the message goes on past it.
std::string Quoted(std::string_view text);
// The text without the spaces at either end.
std::string TrimBlanks(std::string_view text);

// The offset of the first byte that is not part of a valid UTF-8 sequence (overlong
// forms, surrogates and values past U+10FFFF included); nothing when all of text is valid.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);
