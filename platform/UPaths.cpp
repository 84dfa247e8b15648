/*
 * Builds the program's data paths: the per-user data folder taken from the environment, and the
 * fixed folder and file names joined below a given data folder. Each result comes from
 * IncludeTrailingPathDelimiter, so a data folder given with or without its "/" gives the same
 * path.
 */
#include "platform/UPaths.h"

#include "platform/UFiles.h"

#include <cstdlib>

std::string DefaultDataFolder() {
  const char *xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else {
    const char *home = std::getenv("HOME");
    // With HOME unset as well, the base becomes "./.local/share", relative to the current folder.
    base = std::string(home != nullptr ? home : ".") + "/.local/share";
  }
  return IncludeTrailingPathDelimiter(base) + "Corvanta/";
}

std::string DoorStyleFolder(const std::string &dataFolder) {
  return IncludeTrailingPathDelimiter(dataFolder) + "Door Styles/";
}

std::string SettingsFileName(const std::string &dataFolder) {
  return IncludeTrailingPathDelimiter(dataFolder) + "Settings.txt";
}

std::string FinishListFileName(const std::string &dataFolder) {
  return IncludeTrailingPathDelimiter(dataFolder) + "Finish List.txt";
}
