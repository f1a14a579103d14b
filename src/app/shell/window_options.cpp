/*
 * Builds the settings table for the main window's combined options section, routing each key to
 * the window, to the shared editor tools or to the tools' auto-replace options. The setters hold
 * references to the window, the tools and the auto-replace object, so the table is only usable
 * while those live. Keys this window has no use for are still listed, as ignored entries, rather
 * than left out.
 */
#include "shell/window_options.h"

#include "base/settings_table.h"
#include "editor/editor_tools.h"
#include "editor/key_mapping.h"
#include "shell/main_window.h"

namespace lexiscribe::app {

QString windowOptionsSection() { return QStringLiteral("SyntAutoReplace1"); }

TSettingsTable windowOptionsTable(TfrmMain &window, TEditorTools &tools) {
  // Taken once as a reference, so the auto-replace setters below change the tools' own object.
  TAutoReplace &replace = tools.autoReplace();
  // Owner.Language is checked with hasLanguage, so a name without a language file is refused
  // before setLanguage runs.
  QList<TSettingEntry> entries{
      setting::text(
          QStringLiteral("Owner.Language"), QString(), [&window](const QString &name) { window.setLanguage(name); },
          [&window](const QString &name) { return window.hasLanguage(name); }, QStringLiteral("the name of a language file")),
      setting::boolean(QStringLiteral("Owner.MDIView"), QStringLiteral("False"), [&window](bool on) { window.setMDIView(on); }),
      setting::boolean(QStringLiteral("Owner.HyperlinkHlt"), QStringLiteral("True"),
                       [&window](bool on) { window.setHyperlinkHlt(on); }),
      // Toolbars and the structure tree of other programs' windows; this window has none of them.
      setting::ignored(QStringLiteral("Toolbar1.Visible")),
      setting::ignored(QStringLiteral("Toolbar2.Visible")),
      setting::ignored(QStringLiteral("Toolbar3.Visible")),
      setting::ignored(QStringLiteral("Toolbar4.Visible")),
      setting::ignored(QStringLiteral("SyntaxTreeView1.Width")),
      setting::text(
          QStringLiteral("SyntKeyMapping1.AsString"), QString(),
          [&tools](const QString &text) {
            // Parses again and applies only a mapping that parses, so a value that fails leaves
            // the current key mapping in place.
            if (const std::optional<TKeyMapping> mapping = TKeyMapping::fromString(text)) tools.setKeyMapping(*mapping);
          },
          [](const QString &text) { return TKeyMapping::fromString(text).has_value(); },
          QStringLiteral("entries Command=Keys separated by |")),
      setting::list(QStringLiteral("SyntFindDialog1.History"), [&tools](const QStringList &items) { tools.setFindHistory(items); }),
      setting::list(QStringLiteral("SyntReplaceDialog1.History"),
                    [&tools](const QStringList &items) { tools.setReplaceHistory(items); }),
      setting::boolean(QStringLiteral("Enabled"), QStringLiteral("True"), [&replace](bool on) { replace.enabled = on; }),
      setting::text(QStringLiteral("Separator"), QString(),
                    [&replace](const QString &text) { replace.separators = text; }),
      setting::boolean(QStringLiteral("IgnoreCase"), QStringLiteral("True"), [&replace](bool on) { replace.ignoreCase = on; }),
      setting::boolean(QStringLiteral("MaintainCase"), QStringLiteral("True"), [&replace](bool on) { replace.maintainCase = on; }),
      // The correction keys and case check of other programs' auto-replace lists.
      setting::ignored(QStringLiteral("CorrCurKey")),
      setting::ignored(QStringLiteral("CorrAllKey")),
      setting::ignored(QStringLiteral("CaseConsistancy")),
  };
  // Named by windowOptionsSection() so the table and its callers agree on the section's name.
  return TSettingsTable(windowOptionsSection(), std::move(entries));
}

}  // namespace lexiscribe::app
