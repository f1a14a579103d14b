#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "shell/command_line.h"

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
  // Reads as an empty text; writing keeps nothing (no interface language can be chosen yet).
  QString Language() const { return QString(); }
  void setLanguage(const QString &) {}
  bool readOnlyMode() const { return m_readOnly; }

  MainActions &actions() const { return *m_actions; }
  EditorPage &editorPage() const { return *m_editorPage; }
  StatusPanels &statusPanels() const { return *m_status; }
  Ribbon &ribbon() const { return *m_ribbon; }
  DictionaryWorkspace &dictionaries() const { return *m_dictionaries; }
  ExportCommands &exports() const { return *m_exports; }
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
  StatusPanels *m_status = nullptr;
  bool m_started = false;
  bool m_readOnly = false;
};

}  // namespace lexiscribe::app
