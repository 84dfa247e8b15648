#pragma once

#include "platform/UStringGrid.h"

#include <string>
#include <vector>

// A door list saved before a style was renamed names the style by its old name. Its
// doors follow the renames the data folder remembers (store/UStyleRenames), so the list
// computes and its doors find their materials as before.

struct TFollowedRename {
  std::string From;
  std::string To;
  int Doors = 0;
};

// Every door whose "Door Type" names a renamed style that has no file of its own now
// takes the style's new name. The renames followed, in the order first met; none when
// the list names no renamed style. Throws EFileError when the renames file is there but
// cannot be read.
std::vector<TFollowedRename> FollowStyleRenames(TStringGrid &doorListGrid,
                                                const std::string &doorStyleFolder);

// What the user is told once about the doors that followed: one line per style.
std::string FollowedRenamesMessage(const std::vector<TFollowedRename> &followed);
