#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The command line of the window program: "corvanta [FILE.doorlist]", with --help and
// --version.
struct TCommandLine {
  QString DocumentFile; // absolute path of the door list to open, or empty
  QString Error;        // what was wrong with the command line, or empty
};

// The parser with the program's options, for reading and for --help and --version.
void SetUpCommandLineParser(QCommandLineParser &parser);

// Reads arguments (the program name first, Qt's own options already taken out).
// A relative file name is taken from the current folder.
TCommandLine ParseCommandLine(const QStringList &arguments);

// True when the arguments ask only for --help or --version: they are answered
// without a window, so they work where there is no display.
bool AsksForHelpOrVersion(const QStringList &arguments);
