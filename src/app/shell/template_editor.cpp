/*
 * Maps the keys of the settings file's template-editor section onto one shared TEditorOptions and
 * pushes those options to every live editor frame. The entries of settingsTable() write straight
 * into m_options (the Options key through setEditorFlags), so reading the section changes the
 * options in place, and apply() then copies them to the registered frames. Option flags without a
 * counterpart are kept aside so that editorFlags() returns what was read.
 */
#include "shell/template_editor.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <cmath>

#include "base/settings_table.h"
#include "editor/editor_frame.h"

namespace lexiscribe::app {

namespace {

// The tab stops separated by blanks or commas; the first one is the tab width (1 to 256).
std::optional<int> firstTabStop(const QString &text) {
  // Static so the pattern is compiled once; it splits on runs of whitespace or commas, so "4, 8
  // 12" gives 4, 8 and 12.
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  const QStringList stops = text.trimmed().split(separators, Qt::SkipEmptyParts);
  bool ok = false;
  // value(0) yields an empty string for an empty list, which fails toInt, so blank text is
  // refused; only the first stop is used, so "4 8" gives 4.
  const int first = stops.value(0).toInt(&ok);
  if (!ok || first <= 0 || first > 256) return std::nullopt;
  return first;
}

// A font's parts, "KEY.Name", "KEY.Height" (pixels; a negative height, the character height in some
// other programs' files, counts the same), "KEY.Style", "KEY.Pitch" and "KEY.Color".
void addFontEntries(QList<TSettingEntry> &entries, const QString &key, QFont &font, QColor &color, int builtInPixels) {
  using T = TTemplateEditor;
  entries.append(setting::text(key + QStringLiteral(".Name"), QStringLiteral("Courier New"),
                               [&font](const QString &name) { font.setFamily(name.trimmed()); },
                               [](const QString &name) { return !name.trimmed().isEmpty(); }, QStringLiteral("a font name")));
  // The setter converts pixels to points at 96 pixels per inch: 13 pixels become 9.75 points, 9
  // pixels become 6.75.
  TSettingEntry height = setting::integer(key + QStringLiteral(".Height"), QString::number(builtInPixels),
                                         [&font](int pixels) { font.setPointSizeF(pixels * 72.0 / 96.0); });
  height.form = QStringLiteral("a height in pixels from 1 to 400");
  height.check = [](const QString &text) -> std::optional<QVariant> {
    bool ok = false;
    // The absolute value lets -13 pass as 13; zero, values over 400 and non-numbers are refused.
    const int pixels = std::abs(text.toInt(&ok, 10));
    return ok && pixels > 0 && pixels <= 400 ? std::optional<QVariant>(pixels) : std::nullopt;
  };
  entries.append(std::move(height));
  entries.append(setting::flags(key + QStringLiteral(".Style"), QStringLiteral("[]"), QMetaEnum::fromType<T::FontStyles>(),
                                [&font](int value) {
                                  // Each style bit maps to one font attribute and a clear bit
                                  // turns its attribute off, so "[]" gives a plain font.
                                  const T::FontStyles style(value);
                                  font.setBold(style.testFlag(T::fsBold));
                                  font.setItalic(style.testFlag(T::fsItalic));
                                  font.setUnderline(style.testFlag(T::fsUnderline));
                                  font.setStrikeOut(style.testFlag(T::fsStrikeOut));
                                }));
  entries.append(setting::enumeration(key + QStringLiteral(".Pitch"), QStringLiteral("fpFixed"),
                                      QMetaEnum::fromType<T::FontPitch>(), [&font](int pitch) {
                                        font.setFixedPitch(pitch == T::fpFixed);
                                        // fpFixed asks for a typewriter face, fpVariable for a
                                        // sans-serif one, and fpDefault leaves the hint open.
                                        font.setStyleHint(pitch == T::fpFixed      ? QFont::TypeWriter
                                                          : pitch == T::fpVariable ? QFont::SansSerif
                                                                                   : QFont::AnyStyle);
                                      }));
  entries.append(setting::colour(key + QStringLiteral(".Color"), QString(),
                                 [&color](const QColor &value) { color = value; }));
}

}  // namespace

TTemplateEditor::TTemplateEditor(QObject *parent) : QObject(parent), m_options(TEditorOptions::defaults()) {
  setObjectName(sectionName());
}

TSettingsTable TTemplateEditor::settingsTable() {
  // Every setter below captures m_options or this by reference, so the returned table must not be
  // used after this editor is gone.
  TEditorOptions &o = m_options;
  // Gutter.Width folds every negative value to -1, RightMargin and BlockIndent clamp negatives to
  // 0, and a tab list that fails firstTabStop keeps the current tab width.
  QList<TSettingEntry> entries{
      setting::colour(QStringLiteral("Color"), QString(), [&o](const QColor &c) { o.paper = c; }),
      setting::enumeration(QStringLiteral("ReplaceMode"), QStringLiteral("rmInsert"), QMetaEnum::fromType<ReplaceMode>(),
                           [&o](int mode) { o.overwrite = mode == rmOverwrite; }),
      setting::ignored(QStringLiteral("UndoLimit")),
      setting::enumeration(QStringLiteral("TabMode"), QStringLiteral("tmTabChar"), QMetaEnum::fromType<TabMode>(),
                           [&o](int mode) { o.useTabs = mode == tmTabChar; }),
      setting::boolean(QStringLiteral("ShowRightMargin"), QStringLiteral("False"), [&o](bool on) { o.showEdge = on; }),
      setting::colour(QStringLiteral("RightMarginColor"), QString(), [&o](const QColor &c) { o.edgeColor = c; }),
      setting::integer(QStringLiteral("RightMargin"), QStringLiteral("80"), [&o](int column) { o.edgeColumn = std::max(0, column); }),
      setting::integer(QStringLiteral("BlockIndent"), QStringLiteral("0"), [&o](int width) { o.indentWidth = std::max(0, width); }),
      setting::ignored(QStringLiteral("CollapseLevel")),
      setting::flags(QStringLiteral("Options"), QStringLiteral("[soAutoIndentMode, soBackUnindent]"),
                     QMetaEnum::fromType<EditorOptions>(), [this](int flags) { setEditorFlags(EditorOptions(flags)); }),
      setting::colour(QStringLiteral("Gutter.Color"), QString(), [&o](const QColor &c) { o.gutterColor = c; }),
      setting::boolean(QStringLiteral("Gutter.Visible"), QStringLiteral("True"), [&o](bool on) { o.gutterVisible = on; }),
      setting::integer(QStringLiteral("Gutter.Width"), QStringLiteral("-1"), [&o](int w) { o.gutterWidth = w < 0 ? -1 : w; }),
      setting::text(
          QStringLiteral("TabList.AsString"), QStringLiteral("4"),
          [&o](const QString &text) { o.tabWidth = firstTabStop(text).value_or(o.tabWidth); },
          [](const QString &text) { return firstTabStop(text).has_value(); },
          QStringLiteral("tab stops (the first from 1 to 256) separated by blanks or commas")),
      setting::boolean(QStringLiteral("LineNumbers.Visible"), QStringLiteral("True"), [&o](bool on) { o.lineNumbersVisible = on; }),
  };
  // The two fonts get different built-in heights: 9 pixels for line numbers, 13 for the text.
  addFontEntries(entries, QStringLiteral("LineNumbers.Font"), o.lineNumbersFont, o.lineNumbersColor, 9);
  addFontEntries(entries, QStringLiteral("Font"), o.font, o.textColor, 13);
  return TSettingsTable(sectionName(), std::move(entries));
}

void TTemplateEditor::registerFrame(TEditorFrame *frame) {
  // A QPointer turns null when its frame is destroyed; pruning those first keeps dead entries from
  // piling up, and the contains check keeps a frame from being listed twice.
  m_frames.removeAll(nullptr);
  if (!m_frames.contains(frame)) m_frames.append(frame);
  frame->setEditorOptions(m_options);
}

void TTemplateEditor::apply() {
  // Dead frames are dropped before the loop so no null pointer is dereferenced.
  m_frames.removeAll(nullptr);
  for (const QPointer<TEditorFrame> &frame : std::as_const(m_frames)) frame->setEditorOptions(m_options);
}

TTemplateEditor::EditorOptions TTemplateEditor::editorFlags() const {
  // Starts from the flags without a counterpart and sets the three mapped ones from the options,
  // so the value reads back: after setEditorFlags(0x11) this returns 0x10 | 0x1 = 0x11.
  EditorOptions flags = m_otherFlags;
  flags.setFlag(soAutoIndentMode, m_options.autoIndent);
  flags.setFlag(soBackUnindent, m_options.backUnindent);
  flags.setFlag(soDrawCurLineFocus, m_options.caretLine);
  return flags;
}

void TTemplateEditor::setEditorFlags(EditorOptions flags) {
  m_options.autoIndent = flags.testFlag(soAutoIndentMode);
  m_options.backUnindent = flags.testFlag(soBackUnindent);
  m_options.caretLine = flags.testFlag(soDrawCurLineFocus);
  // Strips the three mapped bits so only the others are kept, e.g. 0x11 leaves 0x10.
  m_otherFlags = flags & ~EditorOptions(soAutoIndentMode | soBackUnindent | soDrawCurLineFocus);
}

}  // namespace lexiscribe::app
