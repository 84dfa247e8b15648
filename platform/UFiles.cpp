#include "platform/UFiles.h"

#include "platform/UErrors.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string Reason(int error) { return std::strerror(error); }
} // namespace

bool FileExists(const std::string &path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

bool DirectoryExists(const std::string &path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(fs::path(path), ec);
}

void ForceDirectories(const std::string &path) {
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  if (ec || !DirectoryExists(path))
    throw EFileError("Unable to create folder \"" + path + "\": " + ec.message());
}

void DeleteFileIfExists(const std::string &path) {
  std::error_code ec;
  fs::remove(fs::path(path), ec);
  if (ec)
    throw EFileError("Unable to delete file \"" + path + "\": " + ec.message());
}

namespace {

// The file's bytes from one open and, for a file that does not change meanwhile, one
// read. Nothing when it cannot be opened (errno says why) or is no regular file.
std::optional<std::string> ReadOpenedFile(const std::string &path, bool &notRegular) {
  notRegular = false;
  int fd;
  // Without blocking: opening a named pipe nobody writes would wait for ever, and a
  // device may wait for its line; neither is a file to read.
  do
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    notRegular = true;
    errno = error;
    return std::nullopt;
  }
  // One byte more than the size: a read that comes back short once the size is reached
  // is the end, so the usual file takes a single read call.
  const size_t size = static_cast<size_t>(info.st_size);
  std::string text(size + 1, '\0');
  size_t length = 0;
  for (;;) {
    if (length == text.size())
      text.resize(text.size() * 2);
    const ssize_t n = ::read(fd, text.data() + length, text.size() - length);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      const int error = errno;
      ::close(fd);
      throw EFileError("Unable to read file \"" + path + "\": " + Reason(error));
    }
    const size_t asked = text.size() - length;
    length += static_cast<size_t>(n);
    if (n == 0 || (size > 0 && static_cast<size_t>(n) < asked && length >= size))
      break;
  }
  ::close(fd);
  text.resize(length);
  return text;
}

std::vector<std::string> SplitLinesOf(std::string_view text) {
  std::vector<std::string> lines;
  const char *p = text.data();
  const char *const end = p + text.size();
  // Room for lines of some sixteen characters up front, without a counting pass.
  lines.reserve(text.size() / 16 + 1);
  while (p != end) {
    // memchr for the LF, then for a CR before it: both scan many bytes at a time.
    const char *lineFeed = static_cast<const char *>(std::memchr(p, '\n', end - p));
    const char *stop = lineFeed != nullptr ? lineFeed : end;
    if (const void *cr = std::memchr(p, '\r', stop - p))
      stop = static_cast<const char *>(cr);
    lines.emplace_back(p, stop);
    if (stop == end)
      break;
    p = stop + 1;
    if (*stop == '\r' && p != end && *p == '\n')
      ++p;
  }
  return lines;
}

// Every leading mark, as the writers drop every one: a file reads the same before and
// after it is saved again.
std::string_view WithoutByteOrderMark(std::string_view text) {
  while (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  return text;
}

} // namespace

std::optional<std::string> NotRegularFileReason(const std::string &path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
    return std::nullopt;
  if (S_ISDIR(info.st_mode))
    return "it is a folder, not a file";
  if (S_ISFIFO(info.st_mode))
    return "it is a named pipe, not a file";
  if (S_ISSOCK(info.st_mode))
    return "it is a socket, not a file";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
    return "it is a device, not a file";
  return "it is not a regular file";
}

std::string ReadWholeFile(const std::string &path) {
  bool notRegular = false;
  if (auto text = ReadOpenedFile(path, notRegular))
    return std::move(*text);
  if (notRegular)
    throw EFileError("Unable to read file \"" + path + "\": " +
                     NotRegularFileReason(path).value_or("it is not a regular file"));
  const int error = errno;
  throw EFileError("Unable to open file \"" + path + "\": " + Reason(error));
}

std::optional<std::string> ReadWholeFileIfExists(const std::string &path) {
  bool notRegular = false;
  if (auto text = ReadOpenedFile(path, notRegular))
    return text;
  const int error = errno;
  // Asking the folder again only on this rare path keeps the usual case to one open;
  // a file that is there and cannot be opened is an error, not a missing file.
  if (notRegular || !FileExists(path))
    return std::nullopt;
  throw EFileError("Unable to open file \"" + path + "\": " + Reason(error));
}

std::vector<std::string> SplitLines(const std::string &text) { return SplitLinesOf(text); }

std::vector<std::string> ReadLines(const std::string &path) {
  return SplitLinesOf(WithoutByteOrderMark(ReadWholeFile(path)));
}

std::optional<std::vector<std::string>> ReadLinesIfExists(const std::string &path) {
  const auto text = ReadWholeFileIfExists(path);
  if (!text)
    return std::nullopt;
  return SplitLinesOf(WithoutByteOrderMark(*text));
}

std::string JoinLinesCRLF(const std::vector<std::string> &lines) {
  std::string text;
  for (const auto &line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

namespace {

TWriteFaultHook WriteFaultHook = nullptr;

// The fault a test stands in for at this step, or 0.
int InjectedFault(TWriteStep step, const std::string &path) {
  return WriteFaultHook != nullptr ? WriteFaultHook(step, path) : 0;
}

[[noreturn]] void ThrowWriteError(const std::string &path, int error) {
  throw EFileError("Unable to write file \"" + path + "\": " + Reason(error));
}

// Writes all of content to fd; the errno of the failing write, or 0.
int WriteAllTo(int fd, const std::string &content, const std::string &path) {
  size_t written = 0;
  while (written < content.size()) {
    if (const int fault = InjectedFault(TWriteStep::Write, path))
      return fault;
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    written += static_cast<size_t>(n);
  }
  return 0;
}

// A device or a pipe named as the target (/dev/null, a FIFO) is written into: renaming a
// file over it would replace the device node instead of feeding it.
void WriteIntoSpecialFile(const std::string &path, const std::string &content) {
  int fd;
  do
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    ThrowWriteError(path, errno);
  const int error = WriteAllTo(fd, content, path);
  if (::close(fd) != 0 && error == 0 && errno != EINTR)
    ThrowWriteError(path, errno);
  if (error != 0)
    ThrowWriteError(path, error);
}

} // namespace

void SetWriteFaultHook(TWriteFaultHook hook) { WriteFaultHook = hook; }

void WriteFileAtomic(const std::string &path, const std::string &content) {
  // A link is followed, so the file it names is replaced (or made, when the link names a
  // file not there yet) and the link stays a link.
  std::string targetPath = path;
  for (int hops = 0;; ++hops) {
    struct stat linkInfo {};
    if (::lstat(targetPath.c_str(), &linkInfo) != 0 || !S_ISLNK(linkInfo.st_mode))
      break;
    if (hops == 40)
      ThrowWriteError(path, ELOOP);
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink(targetPath.c_str(), buffer.data(), PATH_MAX);
    if (length < 0)
      ThrowWriteError(path, errno);
    fs::path next(std::string(buffer.data(), static_cast<size_t>(length)));
    if (next.is_relative())
      next = fs::path(targetPath).parent_path() / next;
    targetPath = next.string();
  }

  struct stat old {};
  const bool replaces = ::stat(targetPath.c_str(), &old) == 0;
  if (replaces && S_ISDIR(old.st_mode))
    ThrowWriteError(path, EISDIR);
  if (replaces && !S_ISREG(old.st_mode)) {
    WriteIntoSpecialFile(targetPath, content);
    return;
  }
  // The rename needs only the folder's permission: a file the user may not write must
  // be refused here, or it would be replaced all the same.
  if (replaces) {
    int fault = InjectedFault(TWriteStep::Check, path);
    if (fault == 0 && ::faccessat(AT_FDCWD, targetPath.c_str(), W_OK, AT_EACCESS) != 0)
      fault = errno;
    if (fault != 0)
      ThrowWriteError(path, fault);
  }

  const fs::path target = fs::path(targetPath);
  fs::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";
  std::string tempName = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> nameBuffer(tempName.begin(), tempName.end());
  nameBuffer.push_back('\0');
  if (const int fault = InjectedFault(TWriteStep::Create, path))
    ThrowWriteError(path, fault);
  const int fd = ::mkstemp(nameBuffer.data());
  if (fd < 0)
    ThrowWriteError(path, errno);
  const std::string tempPath(nameBuffer.data());
  // From here every way out that does not rename removes the temporary file.
  auto fail = [&](int error, bool open) {
    if (open)
      ::close(fd);
    ::unlink(tempPath.c_str());
    ThrowWriteError(path, error);
  };
  if (const int error = WriteAllTo(fd, content, path))
    fail(error, true);
  if (::fsync(fd) != 0)
    fail(errno, true);
  if (replaces) {
    // A replaced file keeps its owner and its permissions; the owner can only be kept
    // where the system lets us, which is all a user can ask for.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // A group the user is not in: the file gets the user's own.
    }
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    // mkstemp makes the file private; give it the usual permissions of a user's document.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (::close(fd) != 0)
    fail(errno, false);
  if (const int fault = InjectedFault(TWriteStep::Rename, path))
    fail(fault, false);
  if (::rename(tempPath.c_str(), targetPath.c_str()) != 0)
    fail(errno, false);
}

std::vector<std::string> ListFiles(const std::string &folder, const std::string &suffix) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec);
  if (ec)
    return names;
  for (const auto &entry : it) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError))
      continue;
    const std::string name = entry.path().filename().string();
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ExtractFileName(const std::string &path) {
  const auto pos = path.find_last_of("/\\:");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string IncludeTrailingPathDelimiter(const std::string &folder) {
  if (folder.empty() || folder.back() == '/')
    return folder;
  return folder + "/";
}

std::string CurrentFolder() {
  std::error_code ec;
  const auto path = fs::current_path(ec);
  return ec ? std::string() : path.string();
}
