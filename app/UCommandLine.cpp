/*
 * Reads the window program's command line with QCommandLineParser and decides, before any window
 * exists, whether the program can start. ParseCommandLine yields at most one absolute document
 * path or an error text, AsksForHelpOrVersion spots options answered without a window, and
 * MissingDisplay reports when no display is available.
 */
#include "app/UCommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>

void SetUpCommandLineParser(QCommandLineParser &parser) {
  parser.setApplicationDescription(
      "Corvanta works out the cut lists and prices of frame-and-panel doors.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("file", "A door list (.doorlist) to open once Corvanta has started.",
                               "[FILE.doorlist]");
}

TCommandLine ParseCommandLine(const QStringList &arguments) {
  TCommandLine result;
  QCommandLineParser parser;
  SetUpCommandLineParser(parser);
  if (!parser.parse(arguments)) {
    result.Error = parser.errorText();
    return result;
  }
  const QStringList files = parser.positionalArguments();
  // Two or more files are an error rather than opening the first.
  if (files.size() > 1) {
    result.Error = "Only one door list can be opened at a time.";
    return result;
  }
  // An empty argument is ignored and leaves DocumentFile empty.
  if (!files.isEmpty() && !files.first().isEmpty())
    result.DocumentFile = QFileInfo(files.first()).absoluteFilePath();
  return result;
}

bool AsksForHelpOrVersion(const QStringList &arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString &arg = arguments[i];
    // Everything after "--" is a file name, so "-- --help" names a file called --help and is not a
    // help request.
    if (arg == "--")
      break;
    if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
        arg == "--version")
      return true;
  }
  return false;
}

QString MissingDisplay(const QStringList &arguments, QString (*getEnv)(const char *)) {
  if (!getEnv("QT_QPA_PLATFORM").isEmpty() || !getEnv("DISPLAY").isEmpty() ||
      !getEnv("WAYLAND_DISPLAY").isEmpty())
    return {};
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--")
      break;
    // -platform counts whether its value follows in the next argument or after "=".
    if (arguments[i] == "-platform" || arguments[i] == "--platform" ||
        arguments[i].startsWith("-platform=") || arguments[i].startsWith("--platform="))
      return {};
  }
  return "Corvanta needs a graphical display: DISPLAY or WAYLAND_DISPLAY is not set.\n"
         "To work without one, use the batch tool corvanta-cli (see 'corvanta-cli --help').";
}
