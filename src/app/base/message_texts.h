#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace lexiscribe::app {

// Texts the program builds when it uses them: "Untitled", the save question, the titles of message
// boxes. They are properties, so an interface-language file sets them as it sets a widget's texts
// ("TMessageTexts.Untitled=..."); "%1" stands for what is filled in. The main window owns one; every
// part of the program asks of() for the texts of the window it shows something in.
class TMessageTexts : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Untitled MEMBER m_untitled)
  Q_PROPERTY(QString SaveChanges MEMBER m_saveChanges)
  Q_PROPERTY(QString ConfirmTitle MEMBER m_confirmTitle)
  Q_PROPERTY(QString ErrorTitle MEMBER m_errorTitle)
  Q_PROPERTY(QString WarningTitle MEMBER m_warningTitle)
  Q_PROPERTY(QString ReplaceFilesTitle MEMBER m_replaceFilesTitle)
  Q_PROPERTY(QString RegexErrorTitle MEMBER m_regexErrorTitle)
  Q_PROPERTY(QString CombineTitle MEMBER m_combineTitle)
  Q_PROPERTY(QString SettingsNotApplied MEMBER m_settingsNotApplied)
  Q_PROPERTY(QString FindTitle MEMBER m_findTitle)
  Q_PROPERTY(QString NotFound MEMBER m_notFound)
  Q_PROPERTY(QString ReplaceTitle MEMBER m_replaceTitle)
  Q_PROPERTY(QString ReplaceOccurrence MEMBER m_replaceOccurrence)
  Q_PROPERTY(QString Replacing MEMBER m_replacing)
  Q_PROPERTY(QString LinkKindUnknown MEMBER m_linkKindUnknown)
  Q_PROPERTY(QString NoEntry MEMBER m_noEntry)
  Q_PROPERTY(QString SoundNoResourceFile MEMBER m_soundNoResourceFile)
  Q_PROPERTY(QString SoundStillOpening MEMBER m_soundStillOpening)
  Q_PROPERTY(QString SoundFailed MEMBER m_soundFailed)
  Q_PROPERTY(QString SoundMissing MEMBER m_soundMissing)
  Q_PROPERTY(QString SoundNoOutput MEMBER m_soundNoOutput)
  Q_PROPERTY(QString SoundNoScratchFolder MEMBER m_soundNoScratchFolder)
  Q_PROPERTY(QString ResourcesMissingNoMdd MEMBER m_resourcesMissingNoMdd)
  Q_PROPERTY(QString ResourcesMissing MEMBER m_resourcesMissing)
  Q_PROPERTY(QString Bookmark MEMBER m_bookmark)
  Q_PROPERTY(QString CreateSyncRange MEMBER m_createSyncRange)
  Q_PROPERTY(QString RemoveSyncRange MEMBER m_removeSyncRange)
  Q_PROPERTY(QString ExpandRange MEMBER m_expandRange)
  Q_PROPERTY(QString CollapseRange MEMBER m_collapseRange)
  Q_PROPERTY(QString LineHint MEMBER m_lineHint)
  Q_PROPERTY(QString PreviewTitle MEMBER m_previewTitle)
  Q_PROPERTY(QString CancelButton MEMBER m_cancelButton)
  Q_PROPERTY(QString PrintTitle MEMBER m_printTitle)
  Q_PROPERTY(QString PrintLongText MEMBER m_printLongText)
  Q_PROPERTY(QString PrintCurrentEntry MEMBER m_printCurrentEntry)
  Q_PROPERTY(QString PrintSelection MEMBER m_printSelection)
  Q_PROPERTY(QString PrintWholeText MEMBER m_printWholeText)
  Q_PROPERTY(QString Printing MEMBER m_printing)
public:
  explicit TMessageTexts(QObject *parent = nullptr);

  // The texts of the window widget belongs to: the nearest ones up its parents; the built-in English
  // texts when there are none (no widget, or one outside any main window).
  static const TMessageTexts &of(const QWidget *widget);

  QString untitled() const { return m_untitled; }
  // "Save changes to NAME?"
  QString saveChanges(const QString &name) const { return m_saveChanges.arg(name); }
  QString confirmTitle() const { return m_confirmTitle; }
  QString errorTitle() const { return m_errorTitle; }
  QString warningTitle() const { return m_warningTitle; }
  QString replaceFilesTitle() const { return m_replaceFilesTitle; }
  QString regexErrorTitle() const { return m_regexErrorTitle; }
  QString combineTitle() const { return m_combineTitle; }
  // The status bar's note that COUNT settings could not be used.
  QString settingsNotApplied(int count) const { return m_settingsNotApplied.arg(count); }
  // The editor's search: the titles of its boxes, "Search string 'TEXT' not found.", the question
  // at each match and the progress of a long replace.
  QString findTitle() const { return m_findTitle; }
  QString notFound(const QString &text) const { return m_notFound.arg(text); }
  QString replaceTitle() const { return m_replaceTitle; }
  QString replaceOccurrence(const QString &text) const { return m_replaceOccurrence.arg(text); }
  QString replacing(const QString &text) const { return m_replacing.arg(text); }
  // The entry page's messages: links that lead nowhere, sounds that cannot be played, resources the
  // page asked for and nothing holds.
  QString linkKindUnknown(const QString &a, const QString &b) const { return m_linkKindUnknown.arg(a, b); }
  QString noEntry(const QString &a) const { return m_noEntry.arg(a); }
  QString soundNoResourceFile(const QString &a) const { return m_soundNoResourceFile.arg(a); }
  QString soundStillOpening(const QString &a, const QString &b) const { return m_soundStillOpening.arg(a, b); }
  QString soundFailed(const QString &a, const QString &b) const { return m_soundFailed.arg(a, b); }
  QString soundMissing(const QString &a, const QString &b) const { return m_soundMissing.arg(a, b); }
  QString soundNoOutput(const QString &a) const { return m_soundNoOutput.arg(a); }
  QString soundNoScratchFolder(const QString &a, const QString &b) const { return m_soundNoScratchFolder.arg(a, b); }
  QString resourcesMissingNoMdd(const QString &a) const { return m_resourcesMissingNoMdd.arg(a); }
  QString resourcesMissing(const QString &a) const { return m_resourcesMissing.arg(a); }
  // The editor's hints and small captions: bookmarks, sync and user ranges, the line a scroll box
  // points at, the print preview's title and the Cancel button of its progress.
  QString bookmark(const QString &a) const { return m_bookmark.arg(a); }
  QString createSyncRange() const { return m_createSyncRange; }
  QString removeSyncRange() const { return m_removeSyncRange; }
  QString expandRange() const { return m_expandRange; }
  QString collapseRange() const { return m_collapseRange; }
  QString lineHint(const QString &a) const { return m_lineHint.arg(a); }
  QString previewTitle(const QString &a) const { return m_previewTitle.arg(a); }
  QString printTitle() const { return m_printTitle; }
  QString printLongText(long pages) const { return m_printLongText.arg(pages); }
  QString printCurrentEntry() const { return m_printCurrentEntry; }
  QString printSelection() const { return m_printSelection; }
  QString printWholeText() const { return m_printWholeText; }
  QString printing(const QString &a) const { return m_printing.arg(a); }
  QString cancelButton() const { return m_cancelButton; }

private:
  QString m_untitled = QStringLiteral("Untitled");
  QString m_saveChanges = QStringLiteral("Save changes to %1?");
  QString m_confirmTitle = QStringLiteral("Confirm");
  QString m_errorTitle = QStringLiteral("lexiscribe");
  QString m_warningTitle = QStringLiteral("lexiscribe");
  QString m_replaceFilesTitle = QStringLiteral("Replace files?");
  QString m_regexErrorTitle = QStringLiteral("Check regular expression");
  QString m_combineTitle = QStringLiteral("Combine");
  QString m_settingsNotApplied = QStringLiteral("Settings not applied: %1");
  QString m_findTitle = QStringLiteral("Find");
  QString m_notFound = QStringLiteral("Search string '%1' not found.");
  QString m_replaceTitle = QStringLiteral("Replace");
  QString m_replaceOccurrence = QStringLiteral("Replace this occurrence of '%1'?");
  QString m_replacing = QStringLiteral("Replacing '%1'...");
  QString m_linkKindUnknown = QStringLiteral("Nothing here opens links of the kind \u201c%1:\u201d: %2");
  QString m_noEntry = QStringLiteral("No entry \u201c%1\u201d in this dictionary.");
  QString m_soundNoResourceFile = QStringLiteral("Cannot play \u201c%1\u201d: this dictionary has no resource file (.mdd).");
  QString m_soundStillOpening = QStringLiteral("Cannot play \u201c%1\u201d yet: %2 is still being opened.");
  QString m_soundFailed = QStringLiteral("Cannot play \u201c%1\u201d: %2");
  QString m_soundMissing = QStringLiteral("Cannot play \u201c%1\u201d: %2 has no such sound.");
  QString m_soundNoOutput = QStringLiteral("Cannot play \u201c%1\u201d: this computer has no audio output.");
  QString m_soundNoScratchFolder = QStringLiteral("Cannot play \u201c%1\u201d: no scratch folder (%2).");
  QString m_resourcesMissingNoMdd = QStringLiteral("Not found (the dictionary has no resource file, nor these files beside it): %1");
  QString m_resourcesMissing = QStringLiteral("Not among the resources, nor beside the dictionary: %1");
  QString m_bookmark = QStringLiteral("Bookmark %1");
  QString m_createSyncRange = QStringLiteral("Create sync range");
  QString m_removeSyncRange = QStringLiteral("Remove sync range");
  QString m_expandRange = QStringLiteral("Expand range");
  QString m_collapseRange = QStringLiteral("Collapse range");
  QString m_lineHint = QStringLiteral("Line %1");
  QString m_previewTitle = QStringLiteral("Preview: %1");
  QString m_cancelButton = QStringLiteral("&Cancel");
  QString m_printTitle = QStringLiteral("Print");
  QString m_printLongText = QStringLiteral("This text fills about %1 pages. What should be printed?");
  QString m_printCurrentEntry = QStringLiteral("Current entry");
  QString m_printSelection = QStringLiteral("Selection");
  QString m_printWholeText = QStringLiteral("Whole text");
  QString m_printing = QStringLiteral("Printing %1...");
};

}  // namespace lexiscribe::app
