// The editor frame's one document: both views edit it, and a new text starts a clean history.

#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include "editor/editor_frame.h"

using lexiscribe::app::EditorCommand;
using lexiscribe::app::TEditorFrame;

class EditorFrameDocumentTest : public QObject {
  Q_OBJECT
private slots:
  // Both views edit one document, and setText starts a clean, unmodified history.
  void viewsShareOneDocument() {
    TEditorFrame frame;
    frame.setText("alpha\r\nbeta");
    QVERIFY(!frame.isModified());
    QVERIFY(!frame.isCommandEnabled(EditorCommand::Undo));
    frame.setSplit(true);
    frame.upperView()->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    frame.upperView()->SendScintilla(QsciScintilla::SCI_ADDTEXT, 2UL, "x ");
    QCOMPARE(frame.lowerView()->text(), QStringLiteral("x alpha\r\nbeta"));
    QCOMPARE(frame.text(), QByteArray("x alpha\r\nbeta"));
    QVERIFY(frame.isModified());
  }
};

QTEST_MAIN(EditorFrameDocumentTest)
#include "editor_frame_document_test.moc"
