#pragma once

#include "platform/UFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

// The ways a write of one of the program's files fails, put in place for a test of a
// writer: what it leaves (the old file, no temporary file), what it says, and what it
// keeps (an unsaved document stays unsaved).
enum class TWriteFault { ReadOnlyFolder, ReadOnlyFile, FullDisk, FileSizeLimit, VanishedFolder };

inline const TWriteFault AllWriteFaults[] = {TWriteFault::ReadOnlyFolder, TWriteFault::ReadOnlyFile,
                                             TWriteFault::FullDisk, TWriteFault::FileSizeLimit,
                                             TWriteFault::VanishedFolder};

inline std::string WriteFaultName(TWriteFault fault) {
  switch (fault) {
  case TWriteFault::ReadOnlyFolder:
    return "ReadOnlyFolder";
  case TWriteFault::ReadOnlyFile:
    return "ReadOnlyFile";
  case TWriteFault::FullDisk:
    return "FullDisk";
  case TWriteFault::FileSizeLimit:
    return "FileSizeLimit";
  case TWriteFault::VanishedFolder:
    return "VanishedFolder";
  }
  return "?";
}

// The reason the system gives for the fault, as the error message quotes it.
inline std::string WriteFaultReason(TWriteFault fault) {
  switch (fault) {
  case TWriteFault::ReadOnlyFolder:
  case TWriteFault::ReadOnlyFile:
    return std::strerror(EACCES);
  case TWriteFault::FullDisk:
    return std::strerror(ENOSPC);
  case TWriteFault::FileSizeLimit:
    return std::strerror(EFBIG);
  case TWriteFault::VanishedFolder:
    return std::strerror(ENOENT);
  }
  return {};
}

namespace write_faults_detail {
inline TWriteStep Step = TWriteStep::Write;
inline int Error = 0;
inline int Hook(TWriteStep step, const std::string &) { return step == Step ? Error : 0; }
} // namespace write_faults_detail

// Puts one fault in place for writes of `file` while it lives, and undoes it after.
//
// Permissions and the size limit are real. A full disk cannot be made to order, and
// root writes into read-only folders and files, so those stand in through the file
// writer's fault hook at the step where the system would refuse: the same error at the
// same point of the write.
class TWriteFaultScope {
public:
  TWriteFaultScope(TWriteFault fault, const std::string &file)
      : FFault(fault), FFile(file), FFolder(std::filesystem::path(file).parent_path()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(FFile, ec))
      FOldBytes = ReadWholeFile(FFile);
    FEntries = Entries();
    const bool root = ::geteuid() == 0;
    switch (fault) {
    case TWriteFault::ReadOnlyFolder:
      fs::permissions(FFolder,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      if (root)
        Inject(TWriteStep::Create, EACCES);
      break;
    case TWriteFault::ReadOnlyFile:
      fs::permissions(FFile,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      if (root)
        Inject(TWriteStep::Check, EACCES);
      break;
    case TWriteFault::FullDisk:
      Inject(TWriteStep::Write, ENOSPC);
      break;
    case TWriteFault::FileSizeLimit: {
      // As under "ulimit -f": the signal is ignored, as the programs do, so the write
      // fails with EFBIG.
      FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
      ::getrlimit(RLIMIT_FSIZE, &FOldLimit);
      rlimit small = FOldLimit;
      small.rlim_cur = 1;
      ::setrlimit(RLIMIT_FSIZE, &small);
      break;
    }
    case TWriteFault::VanishedFolder:
      fs::remove_all(FFolder);
      FEntries.clear();
      FOldBytes.reset();
      break;
    }
  }
  ~TWriteFaultScope() { Undo(); }
  TWriteFaultScope(const TWriteFaultScope &) = delete;
  TWriteFaultScope &operator=(const TWriteFaultScope &) = delete;

  // Takes the fault away (before the test looks at files or writes its own).
  void Undo() {
    if (FUndone)
      return;
    FUndone = true;
    namespace fs = std::filesystem;
    std::error_code ec;
    SetWriteFaultHook(nullptr);
    switch (FFault) {
    case TWriteFault::ReadOnlyFolder:
      fs::permissions(FFolder, fs::perms::owner_all, fs::perm_options::add, ec);
      break;
    case TWriteFault::ReadOnlyFile:
      fs::permissions(FFile, fs::perms::owner_write, fs::perm_options::add, ec);
      break;
    case TWriteFault::FileSizeLimit:
      ::setrlimit(RLIMIT_FSIZE, &FOldLimit);
      std::signal(SIGXFSZ, FOldSignal);
      break;
    default:
      break;
    }
  }

  // After the failed write: the old file as it was, and nothing new beside it (no
  // temporary file); a vanished folder is not made again.
  void ExpectNothingLost() {
    Undo();
    namespace fs = std::filesystem;
    if (FFault == TWriteFault::VanishedFolder) {
      EXPECT_FALSE(fs::exists(FFolder)) << FFolder;
      return;
    }
    EXPECT_EQ(Entries(), FEntries) << "files beside " << FFile;
    if (FOldBytes)
      EXPECT_EQ(ReadWholeFile(FFile), *FOldBytes) << FFile;
    else
      EXPECT_FALSE(fs::exists(FFile)) << FFile;
  }

  // The message names the file and the system's reason.
  void ExpectReported(const std::string &message) const {
    EXPECT_NE(message.find(FFile), std::string::npos) << message;
    EXPECT_NE(message.find(WriteFaultReason(FFault)), std::string::npos) << message;
  }

private:
  static void Inject(TWriteStep step, int error) {
    write_faults_detail::Step = step;
    write_faults_detail::Error = error;
    SetWriteFaultHook(&write_faults_detail::Hook);
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(FFolder, ec))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TWriteFault FFault;
  std::string FFile;
  std::filesystem::path FFolder;
  std::optional<std::string> FOldBytes;
  std::vector<std::string> FEntries;
  rlimit FOldLimit{};
  void (*FOldSignal)(int) = SIG_DFL;
  bool FUndone = false;
};
