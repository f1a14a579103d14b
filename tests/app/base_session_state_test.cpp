// The session state file on its own: where it lives, and saving it beside other writers of the
// same file.

#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "base/session_state.h"

using lexiscribe::app::SessionState;

class BaseSessionStateTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // The state file's place: $XDG_STATE_HOME/lexiscribe/, else ~/.local/state/lexiscribe/.
  void stateFileFollowsXdgStateHome() {
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const auto restore = qScopeGuard([&saved] { qputenv("XDG_STATE_HOME", saved); });
    qputenv("XDG_STATE_HOME", "/some/state");
    QCOMPARE(SessionState::defaultFile(), QStringLiteral("/some/state/lexiscribe/session.ini"));
    qputenv("XDG_STATE_HOME", "");
    QCOMPARE(SessionState::defaultFile(), QDir::homePath() + QStringLiteral("/.local/state/lexiscribe/session.ini"));
  }

  // The entry page's zoom is written into the same file while the window's store is open; saving the
  // window's session must not take the zoom back to what the file held at the start.
  void saveKeepsKeysWrittenMeanwhile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("session.ini"));
    {
      QSettings before(file, QSettings::IniFormat);
      before.setValue(QStringLiteral("EntryPage/Zoom"), 1.25);
      before.setValue(QStringLiteral("Window/Gone"), 1);
    }
    SessionState state(file);
    {
      QSettings other(file, QSettings::IniFormat);
      other.setValue(QStringLiteral("EntryPage/Zoom"), 2.0);
    }
    state.setValue(QStringLiteral("Window/Width"), 800);
    state.remove(QStringLiteral("Window/Gone"));
    QVERIFY2(state.save(), qPrintable(state.error()));
    const QSettings after(file, QSettings::IniFormat);
    QCOMPARE(after.value(QStringLiteral("EntryPage/Zoom")).toDouble(), 2.0);
    QCOMPARE(after.value(QStringLiteral("Window/Width")).toInt(), 800);
    QVERIFY(!after.contains(QStringLiteral("Window/Gone")));
  }

  // Removing the last key empties the file (QSettings alone would write nothing, leaving the key).
  void removingTheLastKeyReachesTheFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("session.ini"));
    {
      QSettings before(file, QSettings::IniFormat);
      before.setValue(QStringLiteral("EntryPage/Zoom"), 1.25);
    }
    SessionState state(file);
    state.remove(QStringLiteral("EntryPage/Zoom"));
    QVERIFY2(state.save(), qPrintable(state.error()));
    QVERIFY(!SessionState(file).value(QStringLiteral("EntryPage/Zoom")).isValid());
  }
};

QTEST_GUILESS_MAIN(BaseSessionStateTest)
#include "base_session_state_test.moc"
