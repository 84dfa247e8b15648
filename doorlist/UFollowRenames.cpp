/*
 * Rewrites the "Door Type" cells of a door list whose style names appear in the data folder's
 * renames file, then words the notice of what changed. FollowStyleRenames loads the renames once
 * and walks every row below the fixed rows. A name it follows is kept in the result, so later rows
 * with that name reuse it and add to its door count. A name it does not follow is not kept, and it
 * is checked again on every row that holds it. FollowedRenamesMessage only formats that result.
 */
#include "doorlist/UFollowRenames.h"

#include "doorlist/UDoorListGrid.h"
#include "platform/UFiles.h"
#include "store/UDoorStyleFiles.h"
#include "store/UStyleRenames.h"

#include <algorithm>

std::vector<TFollowedRename> FollowStyleRenames(TStringGrid &doorListGrid,
                                                const std::string &doorStyleFolder) {
  std::vector<TFollowedRename> followed;
  const std::string renamesFile = StyleRenamesFileOfStyleFolder(doorStyleFolder);
  if (!FileExists(renamesFile))
    return followed;
  const TStyleRenames renames = LoadStyleRenames(renamesFile);
  // A grid too narrow to have the "Door Type" column has nothing to rewrite.
  if (renames.empty() || doorListGrid.ColCount() <= DoorListDoorTypeCol)
    return followed;
  for (int row = doorListGrid.FixedRows(); row < doorListGrid.RowCount(); ++row) {
    const std::string name = doorListGrid.Cell(DoorListDoorTypeCol, row);
    if (name.empty())
      continue;
    // The search runs over the renames followed so far, not over the renames file. A hit skips
    // both RenamedStyle and the file checks.
    auto known = std::find_if(followed.begin(), followed.end(),
                              [&](const TFollowedRename &rename) { return rename.From == name; });
    if (known == followed.end()) {
      // An empty result leaves the row as it is. So does a new name without a style file of its
      // own.
      const std::string to = RenamedStyle(renames, name);
      // A style made again under the old name is that style, not the renamed one.
      if (to.empty() || FileExists(DoorStyleFileName(doorStyleFolder, name)) ||
          !FileExists(DoorStyleFileName(doorStyleFolder, to)))
        continue;
      followed.push_back({name, to, 0});
      known = followed.end() - 1;
    }
    // Example: three rows name "Shaker", renamed to "Shaker Flat". The first row adds {Shaker,
    // Shaker Flat, 0}, and each of the three rows sets its cell and counts, which ends with Doors
    // = 3.
    doorListGrid.SetCell(DoorListDoorTypeCol, row, known->To);
    ++known->Doors;
  }
  return followed;
}

std::string FollowedRenamesMessage(const std::vector<TFollowedRename> &followed) {
  std::string text = "Door styles of this list have been renamed since it was saved. Its doors "
                     "now use the new names:";
  for (const TFollowedRename &rename : followed)
    text += "\n\"" + rename.From + "\" is now \"" + rename.To + "\" (" +
            std::to_string(rename.Doors) + (rename.Doors == 1 ? " door)" : " doors)");
  return text;
}
