#pragma once

// Helpers for the desktop tests: answering the dialogs the program opens, as a person would.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace shell_test {

// Answers the next `count` modal dialogs in turn: each is handed to `answer` with its number.
// What each dialog was is left in the vector the caller passes (window title and text, buttons).
struct SeenDialog {
  QString objectName;
  QString text;
  QStringList buttons;  // objectNames of the buttons, left to right as shown
};

inline void answerDialogs(int count, std::function<void(QWidget *, int)> answer,
                          std::shared_ptr<QList<SeenDialog>> seen = nullptr) {
  auto *timer = new QTimer(qApp);
  auto answered = std::make_shared<int>(0);
  auto last = std::make_shared<QPointer<QWidget>>();
  timer->setInterval(5);
  // A dialog nobody expected must not hang the test: after a while the helper gives up, closes
  // what is open, and the test's own checks fail.
  auto deadline = std::make_shared<QDeadlineTimer>(30000);
  // The answers belong to the test that asked for them (and may hold its locals): a dialog of a
  // later test is not theirs to answer.
  const QByteArray function = QTest::currentTestFunction();
  const QByteArray tag = QTest::currentDataTag();
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    if (function != QTest::currentTestFunction() || tag != QTest::currentDataTag()) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    QWidget *dialog = QApplication::activeModalWidget();
    if (deadline->hasExpired()) {
      timer->deleteLater();
      if (dialog) static_cast<QDialog *>(dialog)->reject();
      return;
    }
    if (!dialog || !dialog->isVisible() || dialog == last->data()) return;
    *last = dialog;
    if (seen) {
      SeenDialog entry;
      entry.objectName = dialog->objectName();
      if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        entry.text = box->text();
        QList<QAbstractButton *> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
          return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QAbstractButton *button : buttons) entry.buttons.append(button->objectName());
      }
      seen->append(entry);
    }
    const int number = (*answered)++;
    // Stopped at once: a deferred delete may wait out the answer's own dialogs, and the timer must
    // not answer the ones that come after.
    if (*answered == count) {
      timer->stop();
      timer->deleteLater();
    }
    answer(dialog, number);
  });
  timer->start();
}

// Clicks the button with this objectName in a message box.
inline void clickButton(QWidget *dialog, const QString &name) {
  auto *button = dialog->findChild<QAbstractButton *>(name);
  if (button)
    button->click();
  else
    static_cast<QDialog *>(dialog)->reject();
}

// Answers the save questions in turn with the named buttons ("Yes", "No", "Cancel", "All").
inline std::shared_ptr<QList<SeenDialog>> answerQuestions(const QStringList &answers) {
  auto seen = std::make_shared<QList<SeenDialog>>();
  answerDialogs(
      static_cast<int>(answers.size()), [answers](QWidget *dialog, int n) { clickButton(dialog, answers.at(n)); },
      seen);
  return seen;
}

// Confirms a file dialog with this path, or cancels it when path is empty.
inline void answerFileDialog(QWidget *dialog, const QString &path) {
  auto *files = qobject_cast<QFileDialog *>(dialog);
  if (!files || path.isEmpty()) {
    static_cast<QDialog *>(dialog)->reject();
    return;
  }
  files->selectFile(path);
  // QFileDialog::accept checks the name as the button does, and may ask about replacing a file: run
  // it after this answer returns, so the helper can answer that question too.
  QMetaObject::invokeMethod(files, [files] { static_cast<QDialog *>(files)->accept(); }, Qt::QueuedConnection);
}

// Answers a file question by typing Path into its name box and pressing Enter (selectFile would take
// a path whose folders do not exist yet as relative to the question's folder; typing does not).
inline void typeIntoFileDialog(QWidget *dialog, const QString &path) {
  auto *files = qobject_cast<QFileDialog *>(dialog);
  auto *name = files ? files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
  QVERIFY(name);
  name->setText(path);
  QMetaObject::invokeMethod(files, [files] { static_cast<QDialog *>(files)->accept(); }, Qt::QueuedConnection);
}

inline QByteArray readAll(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

inline void writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace shell_test
