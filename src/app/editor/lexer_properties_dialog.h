#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>

class QCheckBox;
class QListWidget;
class QPushButton;
class QsciLexer;

namespace lexiscribe::app {

// The lexer's styles in a list; the chosen style's colours, bold, italic and underline can be
// changed. Nothing reaches the lexer before the dialog is confirmed (applyTo).
class TLexerPropertiesDialog : public QDialog {
  Q_OBJECT
public:
  TLexerPropertiesDialog(const QsciLexer *lexer, QWidget *parent);
  // Writes the edited styles into lexer (one of the same language).
  void applyTo(QsciLexer *lexer) const;

private:
  struct Look {
    int style;
    QString name;
    QColor color, paper;
    QFont font;
  };
  void showStyle(int row);
  void pickColor(bool paper);

  QList<Look> m_looks;
  QListWidget *m_list = nullptr;
  QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr;
  QPushButton *m_color = nullptr, *m_paper = nullptr;
};

}  // namespace lexiscribe::app
