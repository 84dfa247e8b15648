#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The batch tool: reads a ".doorlist", computes the cut list and the price list as
// before an export, and writes the CSV bytes of one list (or all three) as the export
// writes them. The error list goes to err, exactly as the error list dialog shows it.
// The shop lists and the cutting plans can also be made from a part list ("--parts").
//
// Exit status: 0 written and no door failed; 1 written but a door failed or a part could
// not be planned (each such part named on err); 2 nothing written (usage error, missing
// or invalid door list, part list or stock file, file that cannot be written), with one
// line on err naming the file and the reason.

inline constexpr int CliExitOk = 0;
inline constexpr int CliExitDoorErrors = 1;
inline constexpr int CliExitFailed = 2;

// args are the arguments after the program name.
int RunCli(const std::vector<std::string> &args, std::FILE *out, std::FILE *err);

std::string CliUsage();
