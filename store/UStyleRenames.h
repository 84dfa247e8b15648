#pragma once

#include <string>
#include <utility>
#include <vector>

// A style renamed in the style editor leaves door lists that still name it by its old
// name: lists saved before the rename, and the doors an Undo gives their old name back.
// The data folder remembers every rename in "Style Renames.txt", one "old=new" line per
// renamed style (blanks written as "|SPACE|", as in a style file's name line), so those
// doors still find their style. Chains are kept short: renaming B to C also moves an
// "A=B" line to "A=C".

using TStyleRenames = std::vector<std::pair<std::string, std::string>>; // old name, new name

// The data folder's "Style Renames.txt".
std::string StyleRenamesFileName(const std::string &dataFolder);
// The renames file that belongs to a style folder ("<data folder>/Door Styles/"), so
// every reader of the style folder finds the renames beside it.
std::string StyleRenamesFileOfStyleFolder(const std::string &doorStyleFolder);

// The file's renames; none when there is no file. Lines without "=" or with an empty
// name are skipped, as are later lines for a name already read. Throws EFileError when
// the file is there but cannot be read.
TStyleRenames LoadStyleRenames(const std::string &fileName);
TStyleRenames ParseStyleRenames(const std::string &text);
// The file's text: one CR LF line per rename.
std::string StyleRenamesText(const TStyleRenames &renames);
// Writes the renames through a temporary file; throws EFileError when it cannot.
void SaveStyleRenames(const std::string &fileName, const TStyleRenames &renames);

// Notes that the style from is now called to: what led to from leads to to, and a line
// for to itself goes, as that name is a style again. A rename back to an old name
// leaves no line that leads in a circle.
void AddStyleRename(TStyleRenames &renames, const std::string &from, const std::string &to);
// Drops the lines that lead to a deleted style.
void DropStyleRenamesTo(TStyleRenames &renames, const std::string &style);

// The name a style was renamed to, or "" when it never was.
std::string RenamedStyle(const TStyleRenames &renames, const std::string &name);
