#include "app/UQtDialogs.h"
#include "app/Unit1.h"
#include "platform/UPaths.h"

#include <QApplication>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Corvanta");
  TQtDialogs dialogs(nullptr);
  TForm1 form(DefaultDataFolder(), dialogs);
  // The dialogs stand over the main window once it exists.
  dialogs = TQtDialogs(&form);
  form.show();
  return app.exec();
}
