#pragma once

#include <string>

// The per-user data folder with a trailing "/": $XDG_DATA_HOME/Corvanta/, or
// ~/.local/share/Corvanta/ when XDG_DATA_HOME is unset or empty.
std::string DefaultDataFolder();

// The paths below a data folder (given with or without its trailing "/").
std::string DoorStyleFolder(const std::string &dataFolder);    // ".../Door Styles/"
std::string SettingsFileName(const std::string &dataFolder);   // ".../Settings.txt"
std::string FinishListFileName(const std::string &dataFolder); // ".../Finish List.txt"
