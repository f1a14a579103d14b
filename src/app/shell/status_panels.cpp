/*
 * Builds the status bar's three fixed-width panels and the encoding button, and switches between
 * the panels and a single search message. The panels are ordinary bar widgets, so showMessage
 * hides them and clearMessage brings them back, while the encoding button is added as permanent
 * and stays in view; m_searching only records which of the two displays is meant.
 */
#include "shell/status_panels.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

namespace lexiscribe::app {

// Parented to the bar, so it is deleted with it; the labels are named SBPanel1 to SBPanel3.
StatusPanels::StatusPanels(QStatusBar *bar) : QObject(bar), m_bar(bar) {
  setObjectName(QStringLiteral("StatusPanels"));
  for (int i = 0; i < 3; ++i) {
    auto *label = new QLabel(bar);
    label->setObjectName(QStringLiteral("SBPanel%1").arg(i + 1));
    label->setFixedWidth(100);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    // Normal (not permanent) widgets: a status message hides them, which is the search display.
    bar->addWidget(label);
    m_panels[i] = label;
  }
  m_encoding = new QToolButton(bar);
  m_encoding->setObjectName(QStringLiteral("SBEncoding"));
  m_encoding->setAutoRaise(true);
  m_encoding->setPopupMode(QToolButton::InstantPopup);
  m_encoding->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_encoding->setText(QStringLiteral("UTF-8"));
  bar->addPermanentWidget(m_encoding);
}

void StatusPanels::setPanels(const QString &caret, const QString &modified, const QString &insertMode) {
  m_panels[0]->setText(caret);
  m_panels[1]->setText(modified);
  m_panels[2]->setText(insertMode);
}

void StatusPanels::showSearch(const QString &text) {
  m_searching = true;
  m_bar->showMessage(m_searchPrefix + text);
}

void StatusPanels::endSearch() {
  m_searching = false;
  m_bar->clearMessage();
}

// index must be 0, 1 or 2.
QString StatusPanels::panelText(int index) const { return m_panels[index]->text(); }
QString StatusPanels::searchText() const { return m_bar->currentMessage(); }

}  // namespace lexiscribe::app
