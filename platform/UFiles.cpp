#include "platform/UFiles.h"

#include "platform/UErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string Reason(int error) { return std::strerror(error); }
}  // namespace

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

std::string ReadWholeFile(const std::string &path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  if (!in)
    throw EFileError("Unable to open file \"" + path + "\": " + Reason(errno));
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad())
    throw EFileError("Unable to read file \"" + path + "\"");
  return buffer.str();
}

std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

std::vector<std::string> ReadLines(const std::string &path) {
  std::string text = ReadWholeFile(path);
  if (text.rfind("\xEF\xBB\xBF", 0) == 0)
    text.erase(0, 3);
  return SplitLines(text);
}

std::string JoinLinesCRLF(const std::vector<std::string> &lines) {
  std::string text;
  for (const auto &line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void WriteFileAtomic(const std::string &path, const std::string &content) {
  const fs::path target = fs::path(path);
  fs::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";
  std::string tempName = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> nameBuffer(tempName.begin(), tempName.end());
  nameBuffer.push_back('\0');
  const int fd = ::mkstemp(nameBuffer.data());
  if (fd < 0)
    throw EFileError("Unable to write file \"" + path + "\": " + Reason(errno));
  const std::string tempPath(nameBuffer.data());
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    throw EFileError("Unable to write file \"" + path + "\": " + Reason(error));
  };
  size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      fail(errno);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0)
    fail(errno);
  // mkstemp makes the file private; give it the usual permissions of a user's document.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    throw EFileError("Unable to write file \"" + path + "\": " + Reason(error));
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    throw EFileError("Unable to write file \"" + path + "\": " + Reason(error));
  }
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
