/*
 * Links the editor's documents to the problems panel and builds dictionaries from their texts.
 * Build settings for each text are kept either in the session store (m_store) or, without one, in
 * the m_settings map for this run. When none are known, defaults come from the text's name, its
 * encoding, its header file and its style-sheet file. A build runs in a fixed order: save the
 * text, ask for settings if needed, check the text through the panel, and on success pack it as a
 * job. The job writes the dictionary and, when a resource folder is set, a resource file beside
 * it. Both finish callbacks do nothing if the window is gone by then.
 */
#include "shell/source_tools.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <memory>

#include "base/message_texts.h"
#include "base/paths.h"
#include "base/session_state.h"
#include "common/error.h"
#include "common/text.h"
#include "editor/editor_frame.h"
#include "editor/problems_panel.h"
#include "readers/custom_mdict.h"
#include "readers/header_file.h"
#include "readers/list_stream.h"
#include "readers/mdd_volumes.h"
#include "readers/mdict_pack.h"
#include "shell/editor_page.h"
#include "shell/main_actions.h"

namespace lexiscribe::app {

namespace {

// The session keys of a text's settings: "Build/<hash of its path>/<field>".
QString settingsGroup(const QString &textPath) {
  // The key uses the first 16 hex digits of the SHA-1 of the UTF-8 path. settingsFor therefore
  // compares the stored "Text" with the path before trusting the group.
  const QByteArray hash = QCryptographicHash::hash(textPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("Build/") + QString::fromLatin1(hash) + QLatin1Char('/');
}

// Plain text shows file names and error messages exactly as written. exec's result is the
// StandardButton that was chosen.
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &name, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault) {
  QMessageBox box(icon, TMessageTexts::of(parent).buildTitle(), text, buttons, parent);
  box.setObjectName(name);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(byDefault);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The header attributes an export left beside the text (NAME_header.ini); none when there is no such
// file or it cannot be read (the build then says what is wrong with it, as pack does).
std::vector<std::pair<std::string, std::string>> headerAttributes(const std::filesystem::path &text) {
  std::error_code error;
  const std::filesystem::path header = HeaderTextFile(text);
  // ReadHeaderFile is called only for an existing regular file; any exception it throws passes to
  // the caller.
  if (!std::filesystem::is_regular_file(header, error)) return {};
  return ReadHeaderFile(header);
}

}  // namespace

TSourceTools::TSourceTools(EditorPage &page, TProblemsPanel &panel, MainActions &actions, QWidget *window,
                           std::function<void(const QString &)> openInMDict)
    : QObject(window), m_page(page), m_panel(panel), m_window(window), m_openInMDict(std::move(openInMDict)) {
  // When the panel asks for a document, the page switches to it only if that document is still
  // open and not already current.
  m_panel.setActivator([this](TEditorFrame *doc) {
    if (m_page.currentDocument() != doc && m_page.documents().contains(doc)) m_page.activateDocument(doc);
  });
  connect(actions.nextProblem, &QAction::triggered, &m_panel, &TProblemsPanel::next);
  connect(actions.previousProblem, &QAction::triggered, &m_panel, &TProblemsPanel::previous);
}

bool TSourceTools::settingsFor(const QString &textPath, TBuildSettings &settings) const {
  // Without a store, settings last only as long as this object.
  if (!m_store) {
    const auto it = m_settings.constFind(textPath);
    if (it == m_settings.cend()) return false;
    settings = it.value();
    return true;
  }
  const QString group = settingsGroup(textPath);
  // A missing group reads as an empty Text, which never equals the path, so it counts as unknown.
  if (m_store->value(group + QStringLiteral("Text")).toString() != textPath) return false;
  settings.output = m_store->value(group + QStringLiteral("Output")).toString();
  settings.title = m_store->value(group + QStringLiteral("Title")).toString();
  settings.description = m_store->value(group + QStringLiteral("Description")).toString();
  // Keys that are absent read as UTF-8, compressed and key info not encrypted.
  settings.encoding = m_store->value(group + QStringLiteral("Encoding"), QStringLiteral("UTF-8")).toString();
  settings.styleSheet = m_store->value(group + QStringLiteral("StyleSheet")).toString();
  settings.resourceFolder = m_store->value(group + QStringLiteral("ResourceFolder")).toString();
  settings.compress = m_store->value(group + QStringLiteral("Compress"), true).toBool();
  settings.encryptKeyInfo = m_store->value(group + QStringLiteral("EncryptKeyInfo"), false).toBool();
  return true;
}

void TSourceTools::rememberSettings(const QString &textPath, const TBuildSettings &settings) {
  if (!m_store) {
    m_settings.insert(textPath, settings);
    return;
  }
  const QString group = settingsGroup(textPath);
  m_store->setValue(group + QStringLiteral("Text"), textPath);
  m_store->setValue(group + QStringLiteral("Output"), settings.output);
  m_store->setValue(group + QStringLiteral("Title"), settings.title);
  m_store->setValue(group + QStringLiteral("Description"), settings.description);
  m_store->setValue(group + QStringLiteral("Encoding"), settings.encoding);
  m_store->setValue(group + QStringLiteral("StyleSheet"), settings.styleSheet);
  m_store->setValue(group + QStringLiteral("ResourceFolder"), settings.resourceFolder);
  m_store->setValue(group + QStringLiteral("Compress"), settings.compress);
  m_store->setValue(group + QStringLiteral("EncryptKeyInfo"), settings.encryptKeyInfo);
  // Kept at once: the settings are not lost when the program ends some other way than by closing.
  if (!m_store->save()) qWarning("%s", qPrintable(m_store->error()));
}

// For /d/words.txt the output is /d/words.mdx and the title is words. For a.b.txt,
// completeBaseName keeps "a.b".
TBuildSettings TSourceTools::defaultSettings(const QString &textPath, const QString &documentEncoding) {
  TBuildSettings settings;
  const QFileInfo text(textPath);
  settings.output = text.absoluteDir().absoluteFilePath(text.completeBaseName() + QStringLiteral(".mdx"));
  settings.title = text.completeBaseName();
  // An 8-bit text is packed in its own encoding; a Unicode one as UTF-8.
  for (const char *known : {"GBK", "GB18030", "Big5", "ISO8859-1"})
    if (documentEncoding.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) settings.encoding = QLatin1String(known);
  try {
    // The header is read after the document's encoding, so a header Encoding overrides it.
    for (const auto &[name, value] : headerAttributes(toPath(textPath))) {
      if (name == "Title") settings.title = QString::fromStdString(value);
      if (name == "Description") settings.description = QString::fromStdString(value);
      if (name == "Encoding") settings.encoding = QString::fromStdString(value);
    }
  } catch (const std::exception &) {
    // A damaged header file gives no defaults; the build names its fault.
  }
  std::error_code error;
  // A style sheet is filled in only when its file exists beside the text.
  if (const std::filesystem::path style = StyleSheetTextFile(toPath(textPath)); std::filesystem::is_regular_file(style, error))
    settings.styleSheet = QString::fromStdString(style.string());
  return settings;
}

TCheckOptions TSourceTools::checkOptions(const QString &textPath) const {
  TCheckOptions options;
  // The editor holds the text as UTF-8, whatever its file's encoding.
  options.Encoding = "UTF-8";
  // An unsaved text has no file, so no companion, folder or text folder can be derived.
  if (textPath.isEmpty()) return options;
  const std::filesystem::path text = toPath(textPath);
  // A resource file found beside the text is passed to the check, so references into it can be
  // resolved.
  if (std::filesystem::path companion = TMddVolumes::CompanionOf(text); !companion.empty())
    options.ResourceFiles.push_back(std::move(companion));
  TBuildSettings settings;
  if (settingsFor(textPath, settings) && !settings.resourceFolder.isEmpty())
    options.ResourceFolder = toPath(settings.resourceFolder);
  options.TextFolder = text.parent_path();
  return options;
}

void TSourceTools::checkCurrent() {
  TEditorFrame *doc = m_page.currentDocument();
  // While the panel is busy with a check or a job, nothing new is started.
  if (!doc || m_panel.isBusy()) return;
  m_panel.check(doc, checkOptions(doc->filePath()));
}

void TSourceTools::build(bool askSettings) {
  TEditorFrame *doc = m_page.currentDocument();
  if (!doc || m_panel.isBusy()) return;
  const TMessageTexts &texts = TMessageTexts::of(m_window);
  // The build reads the file: the text is saved first.
  if (!doc->filePath().isEmpty() && doc->isModified()) {
    if (ask(m_window, QMessageBox::Question, QStringLiteral("saveBeforeBuild"),
            texts.saveBeforeBuild(QFileInfo(doc->filePath()).fileName()), QMessageBox::Yes | QMessageBox::Cancel,
            QMessageBox::Yes) != QMessageBox::Yes)
      return;
  }
  if ((doc->filePath().isEmpty() || doc->isModified()) && !m_page.SaveDocument(doc, false)) return;
  // The absolute path makes the settings key the same however the file was opened.
  const QString textPath = QFileInfo(doc->filePath()).absoluteFilePath();
  TBuildSettings settings;
  const bool known = settingsFor(textPath, settings);
  // Defaults are not remembered unless the dialog below is accepted.
  if (!known) settings = defaultSettings(textPath, doc->encoding().name);
  // The dialog appears on request or on a text's first build. Cancelled stops without storing.
  // Save stores the settings and stops. Any other result stores them and builds.
  if (askSettings || !known) {
    TfrmBuild dialog(textPath, settings, m_window);
    const int result = dialog.exec();
    if (result == TfrmBuild::Cancelled) return;
    settings = dialog.settings();
    rememberSettings(textPath, settings);
    if (result == TfrmBuild::Save) return;
  }
  const QString file = QFileInfo(textPath).fileName();
  // The check finishes later, so the callback first tests whether the window still exists.
  QPointer<QWidget> window(m_window);
  m_panel.check(doc, checkOptions(textPath),
                [this, window, textPath, settings, file](Job::Outcome outcome, const TCheckSummary &summary,
                                                          const QString &error) {
                  if (!window) return;
                  const TMessageTexts &texts = TMessageTexts::of(window);
                  // A failed check shows its error. Any other outcome that is not Done ends
                  // silently.
                  if (outcome == Job::Outcome::Failed) {
                    ask(window, QMessageBox::Critical, QStringLiteral("buildFailed"), error, QMessageBox::Ok, QMessageBox::Ok);
                    return;
                  }
                  if (outcome != Job::Outcome::Done) return;
                  // Errors always stop the build. Warnings ask first, with No as the default
                  // answer.
                  if (summary.Errors > 0) {
                    ask(window, QMessageBox::Warning, QStringLiteral("buildStopped"), texts.buildStopped(file, summary.Errors),
                        QMessageBox::Ok, QMessageBox::Ok);
                    return;
                  }
                  if (summary.Warnings > 0 &&
                      ask(window, QMessageBox::Question, QStringLiteral("buildWarnings"),
                          texts.buildWarnings(summary.Warnings, file), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No) != QMessageBox::Yes)
                    return;
                  // The entry count from the check is carried into the final report.
                  pack(textPath, settings, summary.Entries);
                });
}

void TSourceTools::pack(const QString &textPath, const TBuildSettings &settings, std::uint64_t entries) {
  const std::filesystem::path text = toPath(textPath);
  const std::filesystem::path output = toPath(settings.output);
  const std::filesystem::path styleSheet = settings.styleSheet.isEmpty() ? std::filesystem::path() : toPath(settings.styleSheet);
  const std::filesystem::path folder = settings.resourceFolder.isEmpty() ? std::filesystem::path() : toPath(settings.resourceFolder);
  // For example, /d/words.mdx gives /d/words.mdd.
  std::filesystem::path resources = output;
  resources.replace_extension(".mdd");
  // The options as pack sets them from the same settings, so both build the same bytes.
  MDictWriterOptions options;
  options.Encoding = settings.encoding.toStdString();
  options.Title = settings.title.toStdString();
  options.Description = settings.description.toStdString();
  options.Compression = settings.compress ? BlockCompression::Zlib : BlockCompression::Stored;
  options.EncryptKeyInfo = settings.encryptKeyInfo;
  // Shared because both the work and the finish callback copy these pointers and must see the same
  // list and timer.
  auto skipped = std::make_shared<std::vector<TSkippedItem>>();
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  // The work gets its own copy of options (mutable), so it can add the header rules and the style
  // sheet.
  Job::Work work = [text, output, styleSheet, folder, resources, options, skipped](const TProgressProc &progress,
                                                                                   std::stop_token stop) mutable {
    // The letter-case, strip and direction rules of NAME_header.ini, as pack reads them.
    for (const auto &[name, value] : headerAttributes(text)) {
      // Only "Yes" or "true" in any ASCII case, or "1", count as true. A rule missing from the
      // header keeps its default.
      const bool yes = EqualsIgnoreAsciiCase(value, "Yes") || EqualsIgnoreAsciiCase(value, "true") || value == "1";
      if (name == "KeyCaseSensitive") options.KeyCaseSensitive = yes;
      if (name == "StripKey") options.StripKey = yes;
      if (name == "Left2Right") options.Left2Right = yes;
    }
    if (!styleSheet.empty()) {
      TListStream lines(styleSheet);
      for (std::string line; lines.Next(line);) {
        // Every line, the last one included, ends in CRLF.
        options.StyleSheet += line;
        options.StyleSheet += "\r\n";
      }
    }
    // Takes title, compression and encryption from options before options is moved into
    // PackSourceText below. Encoding and description are not taken.
    MDictWriterOptions resourceOptions;
    resourceOptions.Kind = MDictKind::Mdd;
    resourceOptions.Title = options.Title;
    resourceOptions.Compression = options.Compression;
    resourceOptions.EncryptKeyInfo = options.EncryptKeyInfo;
    PackSourceText(text, output, std::move(options), progress, nullptr, stop);
    // The resource file is written only when a folder is set, and the items it skipped are kept
    // for the report.
    if (!folder.empty())
      *skipped = PackResourceFolder(folder, resources, std::move(resourceOptions), progress, nullptr, stop);
  };
  const TMessageTexts &texts = TMessageTexts::of(m_window);
  const QString outputName = QFileInfo(settings.output).fileName();
  QPointer<QWidget> window(m_window);
  const QString outputPath = settings.output;
  m_panel.runJob(texts.building(outputName), std::move(work),
                 [this, window, outputPath, outputName, entries, skipped, timer](Job::Outcome outcome, const QString &error) {
                   if (!window) return;
                   const TMessageTexts &texts = TMessageTexts::of(window);
                   if (outcome == Job::Outcome::Cancelled) {
                     // A cancelled job changes only the summary line and shows no box.
                     m_panel.summary()->setText(texts.buildCancelled(outputName));
                     return;
                   }
                   if (outcome != Job::Outcome::Done) {
                     m_panel.summary()->setText(error);
                     ask(window, QMessageBox::Critical, QStringLiteral("buildFailed"), error, QMessageBox::Ok, QMessageBox::Ok);
                     return;
                   }
                   // One decimal in the user's locale. For example, 2345 ms gives "2.3", or "2,3"
                   // where a comma is the decimal mark.
                   const QString seconds = QLocale().toString(static_cast<double>(timer->elapsed()) / 1000.0, 'f', 1);
                   // The size is read from the finished output file.
                   QString report = texts.buildDone(outputName, entries, QLocale().formattedDataSize(QFileInfo(outputPath).size()), seconds);
                   m_panel.summary()->setText(report);
                   // Each skipped item adds a line "path: reason" to the box, but not to the
                   // summary line.
                   if (!skipped->empty()) {
                     report += QLatin1Char('\n') + texts.buildSkipped(skipped->size());
                     for (const TSkippedItem &item : *skipped)
                       report += QStringLiteral("\n%1: %2").arg(QString::fromStdString(item.Path.string()),
                                                                QString::fromStdString(item.Reason));
                   }
                   report += QStringLiteral("\n\n") + texts.openBuilt();
                   // The output is opened only if the user says Yes and an opener was given.
                   if (ask(window, QMessageBox::Information, QStringLiteral("buildDone"), report,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes &&
                       m_openInMDict)
                     m_openInMDict(outputPath);
                 });
}

}  // namespace lexiscribe::app
