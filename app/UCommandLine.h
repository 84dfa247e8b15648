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

// What stands in the way of opening a window, or an empty text when nothing does: without
// a platform chosen (QT_QPA_PLATFORM or -platform) Qt needs DISPLAY or WAYLAND_DISPLAY,
// and would otherwise end the program with an abort. getEnv reads one environment variable
// ("" when unset).
QString MissingDisplay(const QStringList &arguments, QString (*getEnv)(const char *));
