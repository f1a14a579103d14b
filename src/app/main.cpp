#include <QApplication>
#include <QMainWindow>

#include "editor/editor_frame.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("lexiscribe"));
  QApplication::setApplicationVersion(QStringLiteral(LEXISCRIBE_VERSION));
  QMainWindow window;
  window.setCentralWidget(new lexiscribe::app::TEditorFrame(&window));
  window.resize(900, 640);
  window.show();
  return QApplication::exec();
}
