/*
 * Builds the page shown over the window behind the application button: a fixed 150-pixel coloured
 * column of tool buttons, with a rich-text label filling the rest. "Back" and Esc both emit
 * backRequested. The owner fills the Language menu and the Recent button through their accessors,
 * and the exit entry takes its text, icon and action from the QAction passed in. The About label
 * is rebuilt on each show, so it follows the language in force at that moment.
 */
#include "shell/backstage.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/icons.h"
#include "base/message_texts.h"

namespace lexiscribe::app {

Backstage::Backstage(QAction *exitAction, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Backstage"));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto *column = new QWidget(this);
  column->setObjectName(QStringLiteral("BackstageMenu"));
  column->setAutoFillBackground(true);
  // The sheet is scoped by object name, so it reaches only the column and its buttons. The checked
  // state shares the hover colour, so a checked entry looks selected.
  column->setStyleSheet(QStringLiteral(
      "#BackstageMenu { background: #2b579a; }"
      "#BackstageMenu QToolButton { color: white; border: none; padding: 8px 18px; text-align: left; }"
      "#BackstageMenu QToolButton:hover, #BackstageMenu QToolButton:checked { background: #3c6bb0; }"));
  auto *menu = new QVBoxLayout(column);
  menu->setContentsMargins(0, 8, 0, 8);
  menu->setSpacing(0);
  // Each entry becomes a full-width button with text beside its icon, added below the previous
  // one. The order of the calls that follow is the order on screen.
  auto addEntry = [column, menu](const QString &name, const QString &text) {
    auto *button = new QToolButton(column);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    menu->addWidget(button);
    return button;
  };
  QToolButton *back = addEntry(QStringLiteral("BackstageBack"), QStringLiteral("Back"));
  back->setIcon(themedIcon(QStringLiteral("go-previous")));
  connect(back, &QToolButton::clicked, this, &Backstage::backRequested);
  QToolButton *about = addEntry(QStringLiteral("BackstageAbout"), QStringLiteral("About"));
  about->setIcon(themedIcon(QStringLiteral("help-about")));
  about->setCheckable(true);
  // About is only drawn as the selected entry; no handler is connected to its clicks.
  about->setChecked(true);
  m_recent = addEntry(QStringLiteral("BackstageRecent"), QStringLiteral("Recent"));
  m_recent->setIcon(themedIcon(QStringLiteral("document-open-recent")));
  // InstantPopup opens the menu on a plain click instead of after press-and-hold.
  m_recent->setPopupMode(QToolButton::InstantPopup);
  QToolButton *language = addEntry(QStringLiteral("BackstageLanguage"), QStringLiteral("Language"));
  language->setIcon(themedIcon(QStringLiteral("preferences-desktop-locale")));
  m_languages = new QMenu(language);
  m_languages->setObjectName(QStringLiteral("LanguageMenu"));
  language->setMenu(m_languages);
  language->setPopupMode(QToolButton::InstantPopup);
  QToolButton *exit = addEntry(QStringLiteral("dxBtnEdExit"), QString());
  exit->setDefaultAction(exitAction);
  // The stretch holds the entries at the top of the column.
  menu->addStretch(1);
  column->setFixedWidth(150);
  layout->addWidget(column);

  auto *text = new QLabel(this);
  m_about = text;
  text->setObjectName(QStringLiteral("AboutText"));
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setMargin(24);
  text->setWordWrap(true);
  text->setTextFormat(Qt::RichText);
  layout->addWidget(text, 1);
}

void Backstage::showEvent(QShowEvent *event) {
  // Built from the application version and the Qt version found at run time.
  m_about->setText(TMessageTexts::of(this).aboutText(QApplication::applicationVersion(), QString::fromLatin1(qVersion())));
  QWidget::showEvent(event);
}

void Backstage::keyPressEvent(QKeyEvent *event) {
  // Esc is consumed here; other keys go on to the base class.
  if (event->key() == Qt::Key_Escape) {
    Q_EMIT backRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace lexiscribe::app
