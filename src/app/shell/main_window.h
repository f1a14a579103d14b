#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "shell/config_files.h"
#include "shell/settings_file.h"
#include "shell/command_line.h"

class QAction;
class QActionGroup;
class QStackedWidget;
class QsciScintilla;

namespace lexiscribe::app {

class Backstage;
class DictionaryWorkspace;
class EditorPage;
class ExportCommands;
class MainActions;
class Ribbon;
class StatusPanels;
class TEditorFrame;
class TfrmUnite;
class TLocalizer;
class TProblemsPanel;
class TSourceTools;
class TRecentFiles;
class SessionState;

// The main window: the ribbon with the application button "File", the tabs "Editor" and "MDict",
// the page area whose front page follows the selected tab, and the status bar `SB`. It runs the
// start-up sequence when first shown and asks about modified documents before it closes.
class TfrmMain : public QMainWindow {
  Q_OBJECT
  Q_PROPERTY(bool MDIView READ MDIView WRITE setMDIView)
  Q_PROPERTY(bool HyperlinkHlt READ HyperlinkHlt WRITE setHyperlinkHlt)
  Q_PROPERTY(QString Language READ Language WRITE setLanguage)
public:
  enum Page { EditorPageIndex = 0, MDictPageIndex = 1 };

  explicit TfrmMain(StartOptions options = {}, QWidget *parent = nullptr);
  ~TfrmMain() override;

  bool MDIView() const;
  void setMDIView(bool value);
  bool HyperlinkHlt() const;
  void setHyperlinkHlt(bool value);
  // The interface language: the name of a language file (without "&"); setting it applies that file.
  // An empty text, or a name no file has, leaves the texts as they are.
  QString Language() const { return m_language; }
  void setLanguage(const QString &value);
  // Where the configuration files are looked for; the standard folders unless set before the window
  // is first shown.
  void setConfigFiles(const TConfigFiles &files) { m_config = files; }
  const TConfigFiles &configFiles() const { return m_config; }
  // Where the window's session is kept (size and place, the headword list's width, the open
  // dictionaries): set before the window is first shown, it is restored then and saved when the window
  // closes. Without one (tests), nothing is remembered. Other parts keep their own keys in it.
  void setSessionState(std::shared_ptr<SessionState> session);
  SessionState *sessionState() const { return m_session.get(); }
  // The settings file as read at start-up (empty before), and what in it could not be used: each
  // is logged, and the status bar's note "SettingsWarnings" lists them.
  const TSettingsFile &settings() const { return m_settings; }
  const QList<TSettingWarning> &settingsWarnings() const { return m_settingsWarnings; }
  // Whether a language file of that name (without "&", letter case ignored) was found.
  bool hasLanguage(const QString &name) const;
  bool readOnlyMode() const { return m_readOnly; }

  MainActions &actions() const { return *m_actions; }
  EditorPage &editorPage() const { return *m_editorPage; }
  StatusPanels &statusPanels() const { return *m_status; }
  Ribbon &ribbon() const { return *m_ribbon; }
  DictionaryWorkspace &dictionaries() const { return *m_dictionaries; }
  ExportCommands &exports() const { return *m_exports; }
  // The documents and dictionaries used last (File page, and "Recent" in both File groups).
  TRecentFiles &recentFiles() const { return *m_recent; }
  // The Problems panel under the editor, and the commands that check and build the current text.
  TProblemsPanel &problemsPanel() const { return *m_problems; }
  TSourceTools &sourceTools() const { return *m_sourceTools; }
  // The combine wizard; null until "Files&&Entries" is first used.
  TfrmUnite *combineWizard() const { return m_unite; }

  // Operations other parts of the program call.
  TEditorFrame *NewDocument();
  TEditorFrame *OpenDocument(const QString &path);
  void SetCurrentView(QsciScintilla *view);
  // Opens a dictionary in a tab of the MDict page (or activates its tab); see DictionaryWorkspace.
  bool OpenDictionaryTab(const QString &path);
  void UpdateStatusBar(QsciScintilla *view);
  // "Files&&Entries": opens the combine wizard, making it on first use.
  void dxBtnDtUniteqClick();

  // A request handed over by a later start (or another program): open the paths, come to the front.
  void openRequest(const QStringList &documents, const QStringList &dictionaries);
  // Files dropped on the window: documents on the Editor page, dictionaries on the MDict page.
  void openDropped(const QStringList &paths);

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void buildRibbon();
  void connectActions();
  void startUp();
  void showBackstage(bool show);
  void selectPage(int index);
  void openDictionaries(const QStringList &paths);
  // The export commands are enabled exactly when they can run; a disabled one's tip says why.
  void updateExportActions();
  void restoreSession();
  void saveSession();
  // The recent-files menu on the File page and in both ribbon File groups.
  void setUpRecentFiles();
  // The editor documents of the last session opened again (missing ones listed in one message).
  void restoreDocuments();
  // Start-up steps that read the configuration files.
  void prepareLanguages();
  void loadSettings();
  void loadLexerLibrary();
  void loadUserStyles();
  void loadAutoReplaceList();
  void loadSpellingDictionaries();
  void reportSettingsWarnings();
  // A language command was chosen: apply its file and remember it in the settings file.
  void LocalizeClick(QAction *command);
  bool applyLanguageFile(const QString &name);
  // The language command of that name (without "&", letter case ignored); null when there is none.
  QAction *languageCommand(const QString &name) const;
  // The lexer-library part of closing: false when the window stays open.
  bool saveLexerLibraryQuery();

  StartOptions m_options;
  std::unique_ptr<MainActions> m_actions;
  Ribbon *m_ribbon = nullptr;
  QStackedWidget *m_central = nullptr;
  QStackedWidget *m_pages = nullptr;
  Backstage *m_backstage = nullptr;
  EditorPage *m_editorPage = nullptr;
  DictionaryWorkspace *m_dictionaries = nullptr;
  ExportCommands *m_exports = nullptr;
  TfrmUnite *m_unite = nullptr;  // a child of the window
  TProblemsPanel *m_problems = nullptr;
  TSourceTools *m_sourceTools = nullptr;
  StatusPanels *m_status = nullptr;
  bool m_started = false;
  bool m_readOnly = false;
  TConfigFiles m_config;
  TSettingsFile m_settings;
  QList<TSettingWarning> m_settingsWarnings;
  QString m_language;
  QString m_lexerLibraryPath;  // where the library was read, if it was
  QActionGroup *m_languageGroup = nullptr;
  TLocalizer *m_localizer = nullptr;
  std::shared_ptr<SessionState> m_session;
  TRecentFiles *m_recent = nullptr;
};

}  // namespace lexiscribe::app
