#pragma once

#include "shop/UShopParts.h"

#include <string>
#include <vector>

// Reading the combined part list back from its CSV form, as the export and
// "corvanta-cli --list parts" write it: the header "Part,Width,Length,Count,Doors" (the
// "Doors" field may be left out, for a list made by hand; a last "Material" field names the
// part's material, empty or left out for the default stock), then one line per part. Sizes
// are measurement texts in either units ("2 1/4", "16.5"), or numbers in the exponent
// form the list writes for extreme values ("6.25E-16"); the count a whole number
// above 0; "Doors" line numbers separated by "," (may be empty). Lines are split at
// CR LF, LF or CR; fields follow the export's quoting. Empty lines are skipped, and the
// list ends at an empty line that follows parts, so a file holding the take-off below
// the part list (the window's "Shop Lists" export) reads too. Sizes are read as they
// are, whatever their sign: a planner checks them.

// Throws EDocumentError naming sourceName and the line number for a malformed line
// (a header that is not the part list's, a wrong number of fields, an unclosed quote,
// an unknown part, a size, count or door number that cannot be read).
std::vector<TShopPart> ParseShopPartsCsv(const std::string &text, const std::string &sourceName);
// The same for a file; throws EFileError naming the file when it cannot be read.
std::vector<TShopPart> ReadShopPartsCsv(const std::string &fileName);
