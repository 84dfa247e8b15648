#pragma once

#include <optional>
#include <string>
#include <vector>

// Files of the program: UTF-8 without byte-order mark, CR LF after every line;
// readers accept CR LF, LF and CR. Every failure throws EFileError naming the file.

bool FileExists(const std::string &path);
bool DirectoryExists(const std::string &path);
// Creates the folder and its missing parents.
void ForceDirectories(const std::string &path);
void DeleteFileIfExists(const std::string &path);

// Reads only regular files, and opens without blocking: a named pipe, a folder or a device
// at path is refused at once ("... it is a named pipe, not a file").
std::string ReadWholeFile(const std::string &path);
// As ReadWholeFile, but nothing when there is no regular file at path, found by one
// open rather than a look-up before it; a file that is there and cannot be read throws.
std::optional<std::string> ReadWholeFileIfExists(const std::string &path);
// What is wrong with something at path that is no regular file: "it is a folder, not a
// file", "it is a named pipe, not a file", ...; nothing when path is a regular file or
// nothing is there. For the readers that take a missing file as none (ReadWholeFileIfExists)
// and must still tell the user that what is there cannot be read.
std::optional<std::string> NotRegularFileReason(const std::string &path);
// A leading UTF-8 byte-order mark is dropped.
std::vector<std::string> ReadLines(const std::string &path);
// As ReadLines, but nothing when there is no regular file at path (see ReadWholeFileIfExists).
std::optional<std::vector<std::string>> ReadLinesIfExists(const std::string &path);
// Splits at CR LF, LF or CR; a final line break does not give an empty last line.
std::vector<std::string> SplitLines(const std::string &text);
// Every line followed by CR LF.
std::string JoinLinesCRLF(const std::vector<std::string> &lines);

// Writes to a temporary file in the same folder and renames it over the target,
// so a failed write never leaves a half file or loses the old one, and no temporary
// file stays behind. A target the user may not write is refused, as the system would
// refuse writing into it; a replaced file keeps its permissions. A device or pipe named
// as the target is written into. Throws EFileError naming the file and the reason.
void WriteFileAtomic(const std::string &path, const std::string &content);

// The steps of a write at which a test may stand in for a fault of the system.
enum class TWriteStep { Check, Create, Write, Rename };
// Called at each step with the path being written; a non-zero errno fails that step as
// if the system had refused it. For tests of what a failed write leaves (root may write
// anywhere, and a full disk cannot be made to order). Null, the default, means none.
using TWriteFaultHook = int (*)(TWriteStep step, const std::string &path);
void SetWriteFaultHook(TWriteFaultHook hook);

// Names (not paths) of the files in folder whose name ends with suffix (e.g. ".list"),
// sorted by name so every machine lists in the same order.
std::vector<std::string> ListFiles(const std::string &folder, const std::string &suffix);

// The file-name part of a path, and a path joined from folder and name.
std::string ExtractFileName(const std::string &path);
std::string IncludeTrailingPathDelimiter(const std::string &folder);
std::string CurrentFolder();
