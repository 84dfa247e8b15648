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
  if (files.size() > 1) {
    result.Error = "Only one door list can be opened at a time.";
    return result;
  }
  if (!files.isEmpty() && !files.first().isEmpty())
    result.DocumentFile = QFileInfo(files.first()).absoluteFilePath();
  return result;
}

bool AsksForHelpOrVersion(const QStringList &arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString &arg = arguments[i];
    if (arg == "--")
      break;
    if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
        arg == "--version")
      return true;
  }
  return false;
}
