// The main window's configuration files: the start-up steps that read them, the interface-language
// commands, and the lexer library's question when the window closes.

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include "base/command_guard.h"
#include "base/message_texts.h"
#include "base/save_question.h"
#include "common/files.h"
#include "editor/editor_tools.h"
#include "editor/spell_dictionary.h"
#include "shell/backstage.h"
#include "shell/editor_page.h"
#include "shell/language.h"
#include "shell/main_window.h"
#include "shell/template_editor.h"
#include "shell/window_options.h"

namespace lexiscribe::app {

void TfrmMain::prepareLanguages() {
  QMenu *menu = m_backstage->languageMenu();
  m_languageGroup = new QActionGroup(this);
  m_languageGroup->setExclusive(true);
  for (const QString &path : m_config.languageFiles()) {
    QString caption = TLanguageFile::nameOf(path);
    // The menu shows "&" as an access-key mark; a name with "&" in it keeps it as text.
    auto *command = new QAction(QLatin1Char('&') + caption.replace(QLatin1Char('&'), QStringLiteral("&&")), menu);
    command->setObjectName(QStringLiteral("actLanguage_") + TLanguageFile::nameOf(path));
    command->setData(path);
    command->setCheckable(true);
    m_languageGroup->addAction(command);
    menu->addAction(command);
  }
  menu->setEnabled(!menu->isEmpty());
  connect(m_languageGroup, &QActionGroup::triggered, this, [this](QAction *command) {
    if (runGuarded(this, [this, command] { LocalizeClick(command); })) return;
    // A file that could not be read leaves the language as it was, and the menu shows that one.
    for (QAction *other : m_languageGroup->actions())
      other->setChecked(TLanguageFile::nameOf(other->data().toString()) == m_language);
  });
}

void TfrmMain::loadSettings() {
  // A settings file that is damaged, or written by a newer version, never stops the start: what
  // can be read is applied, the rest keeps its built-in value and is reported once start-up is done.
  m_settings = TSettingsFile(m_config.find(TConfigFiles::settingsName()));
  m_settingsWarnings.clear();
  TTemplateEditor &templateEditor = m_editorPage->templateEditor();
  m_settingsWarnings += m_settings.loadSection(templateEditor.settingsTable()).warnings;
  templateEditor.apply();
  m_settingsWarnings += m_settings.loadSection(windowOptionsTable(*this, *TEditorTools::of(this))).warnings;
}

void TfrmMain::reportSettingsWarnings() {
  auto *note = statusBar()->findChild<QLabel *>(QStringLiteral("SettingsWarnings"));
  if (m_settingsWarnings.isEmpty()) {
    if (note) note->hide();
    return;
  }
  QStringList lines;
  for (const TSettingWarning &warning : std::as_const(m_settingsWarnings)) {
    lines.append(warning.toString());
    qWarning().noquote() << "lexiscribe:" << lines.last();
  }
  // A note beside the panels, not a message box: the start goes on, and the list is one hover away.
  if (!note) {
    note = new QLabel(statusBar());
    note->setObjectName(QStringLiteral("SettingsWarnings"));
    statusBar()->addPermanentWidget(note);
  }
  note->setText(TMessageTexts::of(this).settingsNotApplied(static_cast<int>(m_settingsWarnings.size())));
  note->setToolTip(lines.join(QLatin1Char('\n')));
  note->show();
}

void TfrmMain::loadLexerLibrary() {
  const QString path = m_config.find(TConfigFiles::lexerLibraryName());
  if (path.isEmpty()) return;
  // A library that cannot be read is reported; the built-in lexers stay and start-up goes on.
  runGuarded(this, [this, &path] {
    TEditorTools::of(this)->lexerLibrary().load(path);
    m_lexerLibraryPath = path;
  });
}

void TfrmMain::loadUserStyles() {
  const QString path = m_config.find(TConfigFiles::userStylesName());
  if (path.isEmpty()) return;
  runGuarded(this, [this, &path] { TEditorTools::of(this)->loadUserStyles(path); });
}

void TfrmMain::loadAutoReplaceList() {
  const QString path = m_config.find(TConfigFiles::autoReplaceName());
  if (path.isEmpty()) return;
  // An unreadable list is reported and start-up goes on, so that read-only mode, the spelling
  // dictionaries and the document asked for still come.
  runGuarded(this, [this, &path] {
    const std::string bytes = ReadFileBytes(QFile::encodeName(path).toStdString());
    TEditorTools::of(this)->autoReplace().setEntriesFromText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
  });
}

void TfrmMain::loadSpellingDictionaries() {
  const TSpellingSettings spelling = m_settings.spelling(&m_settingsWarnings);
  if (!spelling.present) return;
  auto dictionary = std::make_unique<TSpellDictionary>();
  bool loaded = false;
  for (const TSpellingEntry &entry : spelling.dictionaries) {
    if (!entry.on) continue;
    QString file = m_settings.resolvePath(entry.file);
    if (!loaded) {
      if (file.endsWith(QLatin1String(".dic"), Qt::CaseInsensitive)) file.chop(4);
      loaded = dictionary->load(file);
    } else {
      dictionary->addDictionary(file);
    }
  }
  // The word lists are read even without a dictionary: they count when one comes.
  if (spelling.skipWords && spelling.skipWords->on) dictionary->loadWords(m_settings.resolvePath(spelling.skipWords->file), false);
  if (spelling.userWords && spelling.userWords->on) dictionary->loadWords(m_settings.resolvePath(spelling.userWords->file), true);
  if (loaded)
    TEditorTools::of(this)->setDictionary(std::move(dictionary));
  else if (TSpellDictionary *current = TEditorTools::of(this)->dictionary())
    current->takeWordsFrom(*dictionary);
}

QAction *TfrmMain::languageCommand(const QString &value) const {
  QString name = value;
  name.remove(QLatin1Char('&'));
  if (name.isEmpty() || !m_languageGroup) return nullptr;
  for (QAction *command : m_languageGroup->actions())
    if (TLanguageFile::nameOf(command->data().toString()).compare(name, Qt::CaseInsensitive) == 0) return command;
  return nullptr;
}

bool TfrmMain::hasLanguage(const QString &name) const { return languageCommand(name) != nullptr; }

void TfrmMain::setLanguage(const QString &value) {
  QString name = value;
  name.remove(QLatin1Char('&'));
  if (name.isEmpty() || !applyLanguageFile(name)) return;
  m_language = name;
}

bool TfrmMain::applyLanguageFile(const QString &name) {
  QAction *command = languageCommand(name);
  if (!command) return false;
  m_localizer->setLanguage(TLanguageFile::read(command->data().toString()), this);
  command->setChecked(true);
  // Texts built before the language was chosen (the first document's "Untitled") are built again.
  m_editorPage->refreshCaptions();
  return true;
}

void TfrmMain::LocalizeClick(QAction *command) {
  const QString name = TLanguageFile::nameOf(command->data().toString());
  m_localizer->setLanguage(TLanguageFile::read(command->data().toString()), this);
  m_editorPage->refreshCaptions();
  m_language = name;
  // Remembered for the next start, in the settings file that was read (or the user's one).
  m_settings.writeValue(windowOptionsSection(), QStringLiteral("Owner.Language"), name,
                        m_config.writePath(TConfigFiles::settingsName()));
}

bool TfrmMain::saveLexerLibraryQuery() {
  TEditorTools &tools = *TEditorTools::of(this);
  if (!tools.isLexerLibraryModified()) return true;
  switch (askSaveQuestion(this, TMessageTexts::of(this).saveChanges(QStringLiteral("LexLib.lxl")), false)) {
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::No: return true;
    case SaveAnswer::Yes:
    case SaveAnswer::All: break;
  }
  const QString path = m_lexerLibraryPath.isEmpty() || !QFileInfo(QFileInfo(m_lexerLibraryPath).absolutePath()).isWritable()
                           ? m_config.writePath(TConfigFiles::lexerLibraryName())
                           : m_lexerLibraryPath;
  // A library that cannot be written is reported and the window stays open.
  return runGuarded(this, [&tools, &path] {
    tools.lexerLibrary().save(path);
    tools.setLexerLibraryModified(false);
  });
}

}  // namespace lexiscribe::app
