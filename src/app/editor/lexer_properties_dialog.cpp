/*
 * Shows a QScintilla lexer's styles for editing and keeps the edits in its own copies until
 * applyTo. The constructor copies each described style from 0 to 127 into m_looks, whose indices
 * match the list rows. Choosing a row calls showStyle to load the checkboxes and colour swatches.
 * The checkboxes and colour buttons write into the look of the current row, and applyTo copies
 * every look into a lexer.
 */
#include "editor/lexer_properties_dialog.h"

#include <Qsci/qscilexer.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lexiscribe::app {
namespace {
// A 16 by 16 square filled with the colour, used as a button icon to show the current value.
QIcon swatch(const QColor &c) {
  QPixmap pm(16, 16);
  pm.fill(c);
  return QIcon(pm);
}
}  // namespace

TLexerPropertiesDialog::TLexerPropertiesDialog(const QsciLexer *lexer, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("lexerPropertiesDialog"));
  // lexer must not be null: its language names the title and its styles fill the list.
  setWindowTitle(tr("Lexer Properties: %1").arg(QString::fromLatin1(lexer->language())));
  // Styles without a description are left out. Each look's index equals its list row, which the
  // edit lambda, showStyle and pickColor rely on.
  for (int st = 0; st < 128; ++st)
    if (!lexer->description(st).isEmpty())
      m_looks.append({st, lexer->description(st), lexer->color(st), lexer->paper(st), lexer->font(st)});

  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lstStyles"));
  for (const Look &l : std::as_const(m_looks))
    m_list->addItem(l.name);
  m_bold = new QCheckBox(tr("&Bold"), this);
  m_bold->setObjectName(QStringLiteral("cbBold"));
  m_italic = new QCheckBox(tr("&Italic"), this);
  m_italic->setObjectName(QStringLiteral("cbItalic"));
  m_underline = new QCheckBox(tr("&Underline"), this);
  m_underline->setObjectName(QStringLiteral("cbUnderline"));
  m_color = new QPushButton(tr("&Text colour..."), this);
  m_color->setObjectName(QStringLiteral("btnColor"));
  m_paper = new QPushButton(tr("Bac&kground..."), this);
  m_paper->setObjectName(QStringLiteral("btnPaper"));

  auto *side = new QVBoxLayout;
  for (QWidget *w : {static_cast<QWidget *>(m_bold), static_cast<QWidget *>(m_italic),
                     static_cast<QWidget *>(m_underline), static_cast<QWidget *>(m_color),
                     static_cast<QWidget *>(m_paper)})
    side->addWidget(w);
  side->addStretch();
  auto *row = new QHBoxLayout;
  row->addWidget(m_list, 1);
  row->addLayout(side);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);

  // Applies a change to the look of the selected row. With no selection (row -1) a toggle changes
  // nothing.
  auto edit = [this](auto change) {
    const int row = m_list->currentRow();
    if (row < 0)
      return;
    change(m_looks[row]);
  };
  connect(m_bold, &QCheckBox::toggled, this, [edit](bool on) { edit([on](Look &l) { l.font.setBold(on); }); });
  connect(m_italic, &QCheckBox::toggled, this, [edit](bool on) { edit([on](Look &l) { l.font.setItalic(on); }); });
  connect(m_underline, &QCheckBox::toggled, this, [edit](bool on) { edit([on](Look &l) { l.font.setUnderline(on); }); });
  connect(m_color, &QPushButton::clicked, this, [this] { pickColor(false); });
  connect(m_paper, &QPushButton::clicked, this, [this] { pickColor(true); });
  // Connected before setCurrentRow(0), so the first style's values show as soon as the dialog
  // opens.
  connect(m_list, &QListWidget::currentRowChanged, this, &TLexerPropertiesDialog::showStyle);
  m_list->setCurrentRow(0);
}

void TLexerPropertiesDialog::showStyle(int row) {
  if (row < 0 || row >= m_looks.size())
    return;
  const Look &l = m_looks[row];
  // The blockers stop setChecked from firing toggled, which would otherwise write the shown values
  // back into the look.
  const QSignalBlocker b1(m_bold), b2(m_italic), b3(m_underline);
  m_bold->setChecked(l.font.bold());
  m_italic->setChecked(l.font.italic());
  m_underline->setChecked(l.font.underline());
  m_color->setIcon(swatch(l.color));
  m_paper->setIcon(swatch(l.paper));
}

// Edits the colour or paper of the selected look through a reference. A cancelled dialog returns
// an invalid colour and the look stays as it was. showStyle then refreshes the swatches.
void TLexerPropertiesDialog::pickColor(bool paper) {
  const int row = m_list->currentRow();
  if (row < 0)
    return;
  QColor &c = paper ? m_looks[row].paper : m_looks[row].color;
  const QColor chosen = QColorDialog::getColor(c, this);
  if (chosen.isValid()) {
    c = chosen;
    showStyle(row);
  }
}

// Sets colour, paper and font for every listed style, edited or not; end-of-line fill is not set.
// The lexer must use the same style numbers as the one the dialog was built from.
void TLexerPropertiesDialog::applyTo(QsciLexer *lexer) const {
  for (const Look &l : m_looks) {
    lexer->setColor(l.color, l.style);
    lexer->setPaper(l.paper, l.style);
    lexer->setFont(l.font, l.style);
  }
}

}  // namespace lexiscribe::app
