#include "app/UCommandLine.h"
#include "app/UQtDialogs.h"
#include "app/Unit1.h"
#include "platform/UPaths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {
QStringList Arguments(int argc, char **argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}
} // namespace

int main(int argc, char **argv) {
  // A save past the file-size limit then fails with EFBIG and is shown like any other
  // failed write, instead of the signal ending the program and leaving a temporary file.
  std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication::setApplicationName("Corvanta");
  QCoreApplication::setApplicationVersion(CORVANTA_VERSION);

  // --help and --version need no window, and so no display.
  if (AsksForHelpOrVersion(Arguments(argc, argv))) {
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    SetUpCommandLineParser(parser);
    parser.process(core); // prints the answer and ends the program
    return 0;
  }

  // Qt would abort with a hint about reinstalling; say what is really missing instead.
  const QString noDisplay = MissingDisplay(Arguments(argc, argv), [](const char *name) {
    return QString::fromLocal8Bit(qgetenv(name));
  });
  if (!noDisplay.isEmpty()) {
    std::fprintf(stderr, "corvanta: %s\n", qPrintable(noDisplay));
    return 1;
  }

  QApplication app(argc, argv);
  // The window names the installed desktop entry, so docks show its icon.
  QGuiApplication::setDesktopFileName("example.corvanta.Corvanta");
  const TCommandLine commandLine = ParseCommandLine(QCoreApplication::arguments());
  if (!commandLine.Error.isEmpty()) {
    std::fprintf(stderr, "corvanta: %s\nTry 'corvanta --help'.\n", qPrintable(commandLine.Error));
    return 2;
  }

  TQtDialogs dialogs(nullptr);
  TForm1 form(DefaultDataFolder(), dialogs);
  // The dialogs stand over the main window once it exists.
  dialogs = TQtDialogs(&form);
  // Opened as File > Open opens it, once the start-up is done.
  form.StartDocument = commandLine.DocumentFile.toStdString();
  form.show();
  return app.exec();
}
