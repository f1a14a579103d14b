#include "shell/template_editor.h"

#include <QRegularExpression>
#include <cmath>

#include "editor/editor_frame.h"

namespace lexiscribe::app {

void TFontOptions::setName(const QString &name) {
  if (!name.trimmed().isEmpty()) m_font->setFamily(name.trimmed());
}

int TFontOptions::height() const {
  if (m_font->pixelSize() > 0) return m_font->pixelSize();
  return static_cast<int>(std::lround(m_font->pointSizeF() * 96.0 / 72.0));
}

void TFontOptions::setHeight(int pixels) {
  pixels = std::abs(pixels);
  if (pixels > 0 && pixels <= 400) m_font->setPointSizeF(pixels * 72.0 / 96.0);
}

TFontOptions::FontStyles TFontOptions::style() const {
  FontStyles s;
  s.setFlag(fsBold, m_font->bold());
  s.setFlag(fsItalic, m_font->italic());
  s.setFlag(fsUnderline, m_font->underline());
  s.setFlag(fsStrikeOut, m_font->strikeOut());
  return s;
}

void TFontOptions::setStyle(FontStyles style) {
  m_font->setBold(style.testFlag(fsBold));
  m_font->setItalic(style.testFlag(fsItalic));
  m_font->setUnderline(style.testFlag(fsUnderline));
  m_font->setStrikeOut(style.testFlag(fsStrikeOut));
}

TFontOptions::FontPitch TFontOptions::pitch() const {
  if (m_font->styleHint() == QFont::TypeWriter || m_font->fixedPitch()) return fpFixed;
  return m_font->styleHint() == QFont::AnyStyle ? fpDefault : fpVariable;
}

void TFontOptions::setPitch(FontPitch pitch) {
  m_font->setFixedPitch(pitch == fpFixed);
  m_font->setStyleHint(pitch == fpFixed ? QFont::TypeWriter : pitch == fpVariable ? QFont::SansSerif : QFont::AnyStyle);
}

void TTabListOptions::setAsString(const QString &text) {
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  const QStringList stops = text.trimmed().split(separators, Qt::SkipEmptyParts);
  bool ok = false;
  const int first = stops.value(0).toInt(&ok);
  if (ok && first > 0 && first <= 256) m_options->tabWidth = first;
}

TLineNumbersOptions::TLineNumbersOptions(TEditorOptions *options, QObject *parent)
    : QObject(parent), m_options(options),
      m_font(new TFontOptions(&options->lineNumbersFont, &options->lineNumbersColor, this)) {}

const QStringList &TTemplateEditor::keys() {
  static const QStringList list{
      QStringLiteral("Color"),        QStringLiteral("ReplaceMode"),         QStringLiteral("UndoLimit"),
      QStringLiteral("TabMode"),      QStringLiteral("ShowRightMargin"),     QStringLiteral("RightMarginColor"),
      QStringLiteral("RightMargin"),  QStringLiteral("BlockIndent"),         QStringLiteral("CollapseLevel"),
      QStringLiteral("Options"),      QStringLiteral("Gutter.Color"),        QStringLiteral("Gutter.Visible"),
      QStringLiteral("Gutter.Width"), QStringLiteral("TabList.AsString"),    QStringLiteral("LineNumbers.Visible"),
      QStringLiteral("LineNumbers.Font"), QStringLiteral("Font")};
  return list;
}

TTemplateEditor::TTemplateEditor(QObject *parent)
    : QObject(parent), m_options(TEditorOptions::defaults()), m_gutter(new TGutterOptions(&m_options, this)),
      m_tabList(new TTabListOptions(&m_options, this)), m_lineNumbers(new TLineNumbersOptions(&m_options, this)),
      m_font(new TFontOptions(&m_options.font, &m_options.textColor, this)) {
  setObjectName(sectionName());
}

void TTemplateEditor::registerFrame(TEditorFrame *frame) {
  m_frames.removeAll(nullptr);
  if (!m_frames.contains(frame)) m_frames.append(frame);
  frame->setEditorOptions(m_options);
}

void TTemplateEditor::apply() {
  m_frames.removeAll(nullptr);
  for (const QPointer<TEditorFrame> &frame : std::as_const(m_frames)) frame->setEditorOptions(m_options);
}

TTemplateEditor::EditorOptions TTemplateEditor::editorFlags() const {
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
  m_otherFlags = flags & ~EditorOptions(soAutoIndentMode | soBackUnindent | soDrawCurLineFocus);
}

}  // namespace lexiscribe::app
