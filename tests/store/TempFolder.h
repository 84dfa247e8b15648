/*
 * Test fixture base giving each test its own folder under the system temporary folder, named from
 * the suite and test names. SetUp removes anything left by an earlier run and makes the folder
 * fresh. TearDown gives back owner permissions and then removes the folder, with every error
 * ignored so cleanup never fails a test.
 */
#pragma once

#include "platform/UFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A fresh folder per test under the system's temporary folder, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    Folder = std::filesystem::temp_directory_path() /
             (std::string("corvanta-store-") + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override {
    // Give back write permission first, so read-only test folders can be removed.
    std::error_code ec;
    // The error_code overloads keep TearDown from throwing on a missing or unreadable entry.
    for (auto &entry : std::filesystem::recursive_directory_iterator(Folder, ec))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Folder, ec);
  }
  std::string Path(const std::string &name) const { return (Folder / name).string(); }
  // Folder path with a trailing slash, for calls that take a folder prefix rather than a file
  // name.
  std::string FolderPath() const { return Folder.string() + "/"; }

  std::filesystem::path Folder;
};
