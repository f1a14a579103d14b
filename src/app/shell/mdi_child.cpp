/*
 * Closes a document window only after the save question set through setCloseQuestion agrees,
 * unless closeWithoutQuestion already decided; a closed window deletes itself.
 */
#include "shell/mdi_child.h"

#include <QCloseEvent>

namespace lexiscribe::app {

TMDIChild::TMDIChild(QWidget *parent) : QMdiSubWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
}

void TMDIChild::closeWithoutQuestion() {
  m_decided = true;
  close();
}

void TMDIChild::closeEvent(QCloseEvent *event) {
  if (!m_decided && m_canClose && !m_canClose()) {
    event->ignore();
    return;
  }
  // Once agreed, a repeated close event does not ask again.
  m_decided = true;
  QMdiSubWindow::closeEvent(event);
}

}  // namespace lexiscribe::app
