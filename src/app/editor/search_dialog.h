#pragma once

#include "editor/search.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace lexiscribe::app {

// The find dialog, or with withReplace the replace dialog: text combos that offer the history,
// the search options and the buttons. The dialog only collects; TEditorTools does the searching.
class TSearchDialog : public QDialog {
  Q_OBJECT
public:
  TSearchDialog(bool withReplace, QWidget *parent);

  void setHistories(const QStringList &findHistory, const QStringList &replaceHistory);
  void setOptions(const TSearchOptions &options);
  TSearchOptions options() const;
  QString findText() const;
  QString replaceText() const;
  void setFindText(const QString &text);

signals:
  void findRequested();
  void replaceRequested();
  void replaceAllRequested();

private:
  QComboBox *m_find = nullptr;
  QComboBox *m_replace = nullptr;
  QCheckBox *m_case = nullptr, *m_words = nullptr, *m_regex = nullptr, *m_backward = nullptr,
            *m_entire = nullptr, *m_selected = nullptr, *m_prompt = nullptr;
};

}  // namespace lexiscribe::app
