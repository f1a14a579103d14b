#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <algorithm>

#include "editor/editor_options.h"

namespace lexiscribe::app {

class TEditorFrame;

// A font as the settings file names its parts: "Name", "Height" (pixels), "Style" (a set of fsBold,
// fsItalic, fsUnderline, fsStrikeOut), "Pitch" (fpDefault, fpFixed, fpVariable) and "Color".
class TFontOptions : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Name READ name WRITE setName)
  Q_PROPERTY(int Height READ height WRITE setHeight)
  Q_PROPERTY(FontStyles Style READ style WRITE setStyle)
  Q_PROPERTY(FontPitch Pitch READ pitch WRITE setPitch)
  Q_PROPERTY(QColor Color READ color WRITE setColor)
public:
  enum FontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
  Q_DECLARE_FLAGS(FontStyles, FontStyle)
  Q_FLAG(FontStyles)
  enum FontPitch { fpDefault, fpFixed, fpVariable };
  Q_ENUM(FontPitch)

  TFontOptions(QFont *font, QColor *color, QObject *parent) : QObject(parent), m_font(font), m_color(color) {}

  QString name() const { return m_font->family(); }
  void setName(const QString &name);
  // A negative height (the character height, in some other programs' files) counts the same.
  int height() const;
  void setHeight(int pixels);
  FontStyles style() const;
  void setStyle(FontStyles style);
  FontPitch pitch() const;
  void setPitch(FontPitch pitch);
  QColor color() const { return *m_color; }
  void setColor(const QColor &color) { *m_color = color; }

private:
  QFont *m_font;
  QColor *m_color;
};

class TTemplateEditor;

// "Gutter.Color", "Gutter.Visible", "Gutter.Width" (the line-number band, in pixels).
class TGutterOptions : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor Color READ color WRITE setColor)
  Q_PROPERTY(bool Visible READ visible WRITE setVisible)
  Q_PROPERTY(int Width READ width WRITE setWidth)
public:
  TGutterOptions(TEditorOptions *options, QObject *parent) : QObject(parent), m_options(options) {}
  QColor color() const { return m_options->gutterColor; }
  void setColor(const QColor &c) { m_options->gutterColor = c; }
  bool visible() const { return m_options->gutterVisible; }
  void setVisible(bool on) { m_options->gutterVisible = on; }
  int width() const { return m_options->gutterWidth; }
  void setWidth(int w) { m_options->gutterWidth = w < 0 ? -1 : w; }

private:
  TEditorOptions *m_options;
};

// "TabList.AsString": the tab stops separated by blanks or commas; the first one sets the width.
class TTabListOptions : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString AsString READ asString WRITE setAsString)
public:
  TTabListOptions(TEditorOptions *options, QObject *parent) : QObject(parent), m_options(options) {}
  QString asString() const { return QString::number(m_options->tabWidth); }
  // A text that starts with no positive number is ignored.
  void setAsString(const QString &text);

private:
  TEditorOptions *m_options;
};

// "LineNumbers.Visible" and "LineNumbers.Font".
class TLineNumbersOptions : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Visible READ visible WRITE setVisible)
  Q_PROPERTY(QObject *Font READ font STORED true)
public:
  TLineNumbersOptions(TEditorOptions *options, QObject *parent);
  bool visible() const { return m_options->lineNumbersVisible; }
  void setVisible(bool on) { m_options->lineNumbersVisible = on; }
  QObject *font() const { return m_font; }

private:
  TEditorOptions *m_options;
  TFontOptions *m_font;
};

// The hidden template editor of the main window: the editor options that every editor view copies.
// Its properties are read from the settings file by their paths; registered frames take the options
// when they register and again whenever apply() runs.
class TTemplateEditor : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor Color READ color WRITE setColor)
  Q_PROPERTY(ReplaceMode ReplaceMode READ replaceMode WRITE setReplaceMode)
  Q_PROPERTY(TabMode TabMode READ tabMode WRITE setTabMode)
  Q_PROPERTY(bool ShowRightMargin READ showRightMargin WRITE setShowRightMargin)
  Q_PROPERTY(QColor RightMarginColor READ rightMarginColor WRITE setRightMarginColor)
  Q_PROPERTY(int RightMargin READ rightMargin WRITE setRightMargin)
  Q_PROPERTY(int BlockIndent READ blockIndent WRITE setBlockIndent)
  Q_PROPERTY(EditorOptions Options READ editorFlags WRITE setEditorFlags)
  Q_PROPERTY(QObject *Gutter READ gutter STORED true)
  Q_PROPERTY(QObject *TabList READ tabList STORED true)
  Q_PROPERTY(QObject *LineNumbers READ lineNumbers STORED true)
  Q_PROPERTY(QObject *Font READ font STORED true)
public:
  enum ReplaceMode { rmInsert, rmOverwrite };
  Q_ENUM(ReplaceMode)
  enum TabMode { tmTabChar, tmSpaces };
  Q_ENUM(TabMode)
  // The options that have a counterpart in our editor; the others are accepted and change nothing.
  enum EditorOption {
    soAutoIndentMode = 0x1,
    soBackUnindent = 0x2,
    soDrawCurLineFocus = 0x4,
    soOverwriteBlocks = 0x8,
    soEnableBlockSel = 0x10,
    soHideSelection = 0x20,
    soHideDynamic = 0x40,
    soGroupUndo = 0x80,
    soDragText = 0x100,
    soCallapseEmptyLines = 0x200,
  };
  Q_DECLARE_FLAGS(EditorOptions, EditorOption)
  Q_FLAG(EditorOptions)

  // The section of the settings file and its keys, in the order they are read.
  static QString sectionName() { return QStringLiteral("TemplateEditor"); }
  static const QStringList &keys();

  explicit TTemplateEditor(QObject *parent = nullptr);

  const TEditorOptions &options() const { return m_options; }
  // Registers a frame: it takes the options now and at every apply(). Frames unregister by dying.
  void registerFrame(TEditorFrame *frame);
  // Copies the options into every registered frame.
  void apply();

  QColor color() const { return m_options.paper; }
  void setColor(const QColor &c) { m_options.paper = c; }
  ReplaceMode replaceMode() const { return m_options.overwrite ? rmOverwrite : rmInsert; }
  void setReplaceMode(ReplaceMode mode) { m_options.overwrite = mode == rmOverwrite; }
  TabMode tabMode() const { return m_options.useTabs ? tmTabChar : tmSpaces; }
  void setTabMode(TabMode mode) { m_options.useTabs = mode == tmTabChar; }
  bool showRightMargin() const { return m_options.showEdge; }
  void setShowRightMargin(bool on) { m_options.showEdge = on; }
  QColor rightMarginColor() const { return m_options.edgeColor; }
  void setRightMarginColor(const QColor &c) { m_options.edgeColor = c; }
  int rightMargin() const { return m_options.edgeColumn; }
  void setRightMargin(int column) { m_options.edgeColumn = std::max(0, column); }
  int blockIndent() const { return m_options.indentWidth; }
  void setBlockIndent(int width) { m_options.indentWidth = std::max(0, width); }
  EditorOptions editorFlags() const;
  void setEditorFlags(EditorOptions flags);
  QObject *gutter() const { return m_gutter; }
  QObject *tabList() const { return m_tabList; }
  QObject *lineNumbers() const { return m_lineNumbers; }
  QObject *font() const { return m_font; }

private:
  TEditorOptions m_options;
  EditorOptions m_otherFlags;  // accepted options without a counterpart, kept so they read back
  TGutterOptions *m_gutter;
  TTabListOptions *m_tabList;
  TLineNumbersOptions *m_lineNumbers;
  TFontOptions *m_font;
  QList<QPointer<TEditorFrame>> m_frames;
};

}  // namespace lexiscribe::app

Q_DECLARE_OPERATORS_FOR_FLAGS(lexiscribe::app::TFontOptions::FontStyles)
Q_DECLARE_OPERATORS_FOR_FLAGS(lexiscribe::app::TTemplateEditor::EditorOptions)
