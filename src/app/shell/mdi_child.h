#pragma once

#include <QMdiSubWindow>
#include <functional>

namespace lexiscribe::app {

// A document window of document-window mode. Closing it with its own close box asks the document's
// save question first (through `canClose`); closeWithoutQuestion() is for closes already decided.
class TMDIChild : public QMdiSubWindow {
  Q_OBJECT
public:
  explicit TMDIChild(QWidget *parent = nullptr);
  void setCloseQuestion(std::function<bool()> canClose) { m_canClose = std::move(canClose); }
  void closeWithoutQuestion();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  std::function<bool()> m_canClose;
  bool m_decided = false;
};

}  // namespace lexiscribe::app
