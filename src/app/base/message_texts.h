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
  Q_PROPERTY(QString BuildTitle MEMBER m_buildTitle)
  Q_PROPERTY(QString BuildOutputNotMdx MEMBER m_buildOutputNotMdx)
  Q_PROPERTY(QString BuildNoSuchFile MEMBER m_buildNoSuchFile)
  Q_PROPERTY(QString BuildNoSuchFolder MEMBER m_buildNoSuchFolder)
  Q_PROPERTY(QString SaveBeforeBuild MEMBER m_saveBeforeBuild)
  Q_PROPERTY(QString BuildStopped MEMBER m_buildStopped)
  Q_PROPERTY(QString BuildWarnings MEMBER m_buildWarnings)
  Q_PROPERTY(QString Building MEMBER m_building)
  Q_PROPERTY(QString BuildDone MEMBER m_buildDone)
  Q_PROPERTY(QString BuildSkipped MEMBER m_buildSkipped)
  Q_PROPERTY(QString OpenBuilt MEMBER m_openBuilt)
  Q_PROPERTY(QString BuildCancelled MEMBER m_buildCancelled)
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
  Q_PROPERTY(QString GotoLineTitle MEMBER m_gotoLineTitle)
  Q_PROPERTY(QString GotoLineLabel MEMBER m_gotoLineLabel)
  Q_PROPERTY(QString GotoHeadwordTitle MEMBER m_gotoHeadwordTitle)
  Q_PROPERTY(QString GotoHeadwordLabel MEMBER m_gotoHeadwordLabel)
  Q_PROPERTY(QString NoHeadword MEMBER m_noHeadword)
  Q_PROPERTY(QString ReopenDiscards MEMBER m_reopenDiscards)
  Q_PROPERTY(QString NotExactlyInEncoding MEMBER m_notExactlyInEncoding)
  Q_PROPERTY(QString NotEncodable MEMBER m_notEncodable)
  Q_PROPERTY(QString FileChanged MEMBER m_fileChanged)
  Q_PROPERTY(QString FileChangedModified MEMBER m_fileChangedModified)
  Q_PROPERTY(QString FileNewerOnDisk MEMBER m_fileNewerOnDisk)
  Q_PROPERTY(QString RecoverQuestion MEMBER m_recoverQuestion)
  Q_PROPERTY(QString RecoverDetails MEMBER m_recoverDetails)
  Q_PROPERTY(QString RecoveryNotWritten MEMBER m_recoveryNotWritten)
  Q_PROPERTY(QString DocumentsNotReopened MEMBER m_documentsNotReopened)
  Q_PROPERTY(QString NoRecentFiles MEMBER m_noRecentFiles)
  Q_PROPERTY(QString WebNavigationRefused MEMBER m_webNavigationRefused)
  Q_PROPERTY(QString NoBrowser MEMBER m_noBrowser)
  Q_PROPERTY(QString FileAndPath MEMBER m_fileAndPath)
  Q_PROPERTY(QString NextButton MEMBER m_nextButton)
  Q_PROPERTY(QString CombineButton MEMBER m_combineButton)
  Q_PROPERTY(QString LockedIntro MEMBER m_lockedIntro)
  Q_PROPERTY(QString LockedIntroCodeKnown MEMBER m_lockedIntroCodeKnown)
  Q_PROPERTY(QString DeviceIdWord MEMBER m_deviceIdWord)
  Q_PROPERTY(QString EmailWord MEMBER m_emailWord)
  Q_PROPERTY(QString DeviceIdLabel MEMBER m_deviceIdLabel)
  Q_PROPERTY(QString EmailLabel MEMBER m_emailLabel)
  Q_PROPERTY(QString AboutText MEMBER m_aboutText)
  Q_PROPERTY(QString PreviewFindingHeadwords MEMBER m_previewFindingHeadwords)
  Q_PROPERTY(QString FindHits MEMBER m_findHits)
  Q_PROPERTY(QString FindSearching MEMBER m_findSearching)
  Q_PROPERTY(QString FindDone MEMBER m_findDone)
  Q_PROPERTY(QString FindNoHits MEMBER m_findNoHits)
  Q_PROPERTY(QString FindStopped MEMBER m_findStopped)
  Q_PROPERTY(QString FindLimit MEMBER m_findLimit)
  Q_PROPERTY(QString FindTabBusy MEMBER m_findTabBusy)
  Q_PROPERTY(QString FindTabClosed MEMBER m_findTabClosed)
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
  // The editor's entry preview while it gathers the text's headwords for a redirect or a link.
  QString previewFindingHeadwords() const { return m_previewFindingHeadwords; }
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
  // A page's script going to a web address by itself; a clicked web link with nothing to open it.
  QString webNavigationRefused(const QString &a) const { return m_webNavigationRefused.arg(a); }
  QString noBrowser(const QString &a) const { return m_noBrowser.arg(a); }
  // A dictionary view's status bar: "File: NAME;  Path: FOLDER".
  QString fileAndPath(const QString &a, const QString &b) const { return m_fileAndPath.arg(a, b); }
  // The combine wizard's forward button: on every page but the last, and on the last.
  QString nextButton() const { return m_nextButton; }
  QString combineButton() const { return m_combineButton; }
  // The "Locked dictionary" question: its text (FILE, then the word for the user id) with or without
  // a known code, the words for the user id and the field's label.
  QString lockedIntro(const QString &a, const QString &b) const { return m_lockedIntro.arg(a, b); }
  QString lockedIntroCodeKnown(const QString &a, const QString &b) const { return m_lockedIntroCodeKnown.arg(a, b); }
  QString userIdWord(bool deviceId) const { return deviceId ? m_deviceIdWord : m_emailWord; }
  QString userIdLabel(bool deviceId) const { return deviceId ? m_deviceIdLabel : m_emailLabel; }
  // The About page (rich text): the program's version, then Qt's.
  QString aboutText(const QString &a, const QString &b) const { return m_aboutText.arg(a, b); }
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
  // Go to line and go to headword: their boxes' titles and labels (the last line's number), and
  // "No entry “WORD” in this text."
  QString gotoLineTitle() const { return m_gotoLineTitle; }
  QString gotoLineLabel(long long lines) const { return m_gotoLineLabel.arg(lines); }
  QString gotoHeadwordTitle() const { return m_gotoHeadwordTitle; }
  QString gotoHeadwordLabel() const { return m_gotoHeadwordLabel; }
  QString noHeadword(const QString &word) const { return m_noHeadword.arg(word); }
  // Encodings: reading a changed document again in another one (file, encoding), bytes that have no
  // meaning in the chosen one (file, encoding), and a character the chosen one cannot hold
  // (encoding, character, line) when saving.
  QString reopenDiscards(const QString &file, const QString &encoding) const { return m_reopenDiscards.arg(file, encoding); }
  QString notExactlyInEncoding(const QString &file, const QString &encoding) const {
    return m_notExactlyInEncoding.arg(file, encoding);
  }
  QString notEncodable(const QString &encoding, const QString &character, long long line) const {
    return m_notEncodable.arg(encoding, character).arg(line);
  }
  // Files changed by another program: the reload questions, and the question before saving over one.
  QString fileChanged(const QString &a) const { return m_fileChanged.arg(a); }
  QString fileChangedModified(const QString &a) const { return m_fileChangedModified.arg(a); }
  QString fileNewerOnDisk(const QString &a) const { return m_fileNewerOnDisk.arg(a); }
  // Work kept safe: the question about recovery copies at start-up (COUNT documents) and what its
  // answers do, a copy that could not be written, documents of the last session that did not open
  // again, and the recent-files menu when it is empty.
  QString recoverQuestion(int count) const { return m_recoverQuestion.arg(count); }
  QString recoverDetails() const { return m_recoverDetails; }
  QString recoveryNotWritten(const QString &a) const { return m_recoveryNotWritten.arg(a); }
  QString documentsNotReopened() const { return m_documentsNotReopened; }
  QString noRecentFiles() const { return m_noRecentFiles; }
  // Building a dictionary from the editor: the dialog's title and its faults (a path), the question
  // before the text is saved (file), a build stopped by errors (file, count), the question when there
  // are warnings (count, file), the panel's message while it packs (file), the report (file,
  // entries, size, seconds), resource items not packed (count), the offer to open the result, and a
  // cancelled build (file).
  QString buildTitle() const { return m_buildTitle; }
  QString buildOutputNotMdx(const QString &a) const { return m_buildOutputNotMdx.arg(a); }
  QString buildNoSuchFile(const QString &a) const { return m_buildNoSuchFile.arg(a); }
  QString buildNoSuchFolder(const QString &a) const { return m_buildNoSuchFolder.arg(a); }
  QString saveBeforeBuild(const QString &a) const { return m_saveBeforeBuild.arg(a); }
  QString buildStopped(const QString &file, qulonglong errors) const { return m_buildStopped.arg(file).arg(errors); }
  QString buildWarnings(qulonglong warnings, const QString &file) const { return m_buildWarnings.arg(warnings).arg(file); }
  QString building(const QString &a) const { return m_building.arg(a); }
  QString buildDone(const QString &file, qulonglong entries, const QString &size, const QString &seconds) const {
    return m_buildDone.arg(file).arg(entries).arg(size, seconds);
  }
  QString buildSkipped(qulonglong count) const { return m_buildSkipped.arg(count); }
  QString openBuilt() const { return m_openBuilt; }
  QString buildCancelled(const QString &a) const { return m_buildCancelled.arg(a); }
  // Find in entries: COUNT hits (a tab's bar, a dictionary's heading), the list's summary while the
  // search runs (QUERY, COUNT) and when it has ended (QUERY, COUNT, entries searched), or without
  // hits (QUERY); what is added when it was stopped or reached the list's limit; a tab that was busy
  // with other work or has been closed.
  QString findHits(qsizetype count) const { return m_findHits.arg(count); }
  QString findSearching(const QString &query, qsizetype count) const {
    return m_findSearching.arg(query, QString::number(count));
  }
  QString findDone(const QString &query, qsizetype count, qint64 searched) const {
    return m_findDone.arg(query, QString::number(count), QString::number(searched));
  }
  QString findNoHits(const QString &query) const { return m_findNoHits.arg(query); }
  QString findStopped() const { return m_findStopped; }
  QString findLimit(qint64 limit) const { return m_findLimit.arg(limit); }
  QString findTabBusy() const { return m_findTabBusy; }
  QString findTabClosed() const { return m_findTabClosed; }

private:
  QString m_buildTitle = QStringLiteral("Build");
  QString m_buildOutputNotMdx = QStringLiteral("The output must be an .mdx file other than the text: %1");
  QString m_buildNoSuchFile = QStringLiteral("There is no file %1.");
  QString m_buildNoSuchFolder = QStringLiteral("There is no folder %1.");
  QString m_saveBeforeBuild = QStringLiteral("%1 has changes. Save them and build?");
  QString m_buildStopped = QStringLiteral("The build of %1 stopped: the check found %2 error(s), listed under Problems.");
  QString m_buildWarnings = QStringLiteral("The check found %1 warning(s) in %2, listed under Problems. Build anyway?");
  QString m_building = QStringLiteral("Building %1 ...");
  QString m_buildDone = QStringLiteral("%1 built: %2 entries, %3, in %4 s.");
  QString m_buildSkipped = QStringLiteral("%1 item(s) of the resource folder were not packed.");
  QString m_openBuilt = QStringLiteral("Open it on the MDict tab?");
  QString m_buildCancelled = QStringLiteral("The build was cancelled; %1 is as it was.");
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
  QString m_gotoLineTitle = QStringLiteral("Go to Line");
  QString m_gotoLineLabel = QStringLiteral("Line (1-%1):");
  QString m_gotoHeadwordTitle = QStringLiteral("Go to Headword");
  QString m_gotoHeadwordLabel = QStringLiteral("Headword:");
  QString m_noHeadword = QStringLiteral("No entry \u201c%1\u201d in this text.");
  QString m_reopenDiscards = QStringLiteral("Reading %1 again as %2 discards your changes. Go on?");
  QString m_notExactlyInEncoding = QStringLiteral(
      "Some bytes of %1 are not %2: they show as \ufffd and are saved so. Read it as %2 anyway?");
  QString m_notEncodable = QStringLiteral(
      "cannot be saved as %1: \u201c%2\u201d (line %3) has no form there. Choose another encoding in the status bar.");
  QString m_fileChanged = QStringLiteral("%1 was changed by another program. Reload it?");
  QString m_fileChangedModified =
      QStringLiteral("%1 was changed by another program. Reload it and lose the changes made here?");
  QString m_fileNewerOnDisk =
      QStringLiteral("%1 was changed by another program since it was read here. Save over that version?");
  QString m_recoverQuestion =
      QStringLiteral("The last run ended with unsaved changes in %1 document(s). Recover them?");
  QString m_recoverDetails =
      QStringLiteral("Yes opens them with the changes, No discards the changes, Cancel asks again at the next start.");
  QString m_recoveryNotWritten = QStringLiteral("No recovery copy could be written: %1");
  QString m_documentsNotReopened = QStringLiteral("Some documents of the last session could not be opened again:");
  QString m_noRecentFiles = QStringLiteral("No recent files");
  QString m_webNavigationRefused =
      QStringLiteral("The page tried to open %1 by itself; only a link you click opens in the browser.");
  QString m_noBrowser = QStringLiteral("No web browser is set up to open %1 (xdg-open found none).");
  QString m_fileAndPath = QStringLiteral("File: %1;  Path: %2");
  QString m_nextButton = QStringLiteral("&Next");
  QString m_combineButton = QStringLiteral("&Combine");
  QString m_lockedIntro = QStringLiteral("<b>%1</b> is locked to its owner. Enter the %2 it was registered for and "
                                         "the registration code (32 hexadecimal digits).");
  QString m_lockedIntroCodeKnown =
      QStringLiteral("<b>%1</b> is locked to its owner. Its registration code was found; enter the %2 it was "
                     "registered for.");
  QString m_deviceIdWord = QStringLiteral("device id");
  QString m_emailWord = QStringLiteral("e-mail address");
  QString m_previewFindingHeadwords = QStringLiteral("Finding the headwords of this text\u2026");
  QString m_deviceIdLabel = QStringLiteral("&Device id:");
  QString m_emailLabel = QStringLiteral("&E-mail address:");
  QString m_aboutText = QStringLiteral(
      "<h2>About</h2><p><b>lexiscribe %1</b></p>"
      "<p>A workbench for MDict dictionaries: browse <tt>.mdx</tt> and <tt>.mdd</tt> files, "
      "export them, combine several dictionaries into one, and edit dictionary source text "
      "in a syntax-highlighting editor.</p>"
      "<p>Qt %2, QScintilla. Icons from the Adwaita icon theme (CC-BY-SA 3.0) where the "
      "desktop has none.</p>");
  QString m_findHits = QStringLiteral("%1 hits");
  QString m_findSearching = QStringLiteral("Finding \u201c%1\u201d in entries\u2026 %2 hits so far");
  QString m_findDone = QStringLiteral("\u201c%1\u201d: %2 hits in %3 entries");
  QString m_findNoHits = QStringLiteral("No entry holds \u201c%1\u201d.");
  QString m_findStopped = QStringLiteral("(stopped)");
  QString m_findLimit = QStringLiteral("(the first %1 hits of a dictionary are kept)");
  QString m_findTabBusy = QStringLiteral("not searched: the tab is busy with other work");
  QString m_findTabClosed = QStringLiteral("(tab closed)");
};

}  // namespace lexiscribe::app
