// Dictionaries locked to their owner on the MDict page: the registration is asked when a tab's open
// is refused, asked again with the core's reason after a wrong one, remembered when the user asks
// for it (and then used without asking), and passed to the export's second reader of the file. A
// cancelled question closes the tab and reports the refusal. Engine 3.0 files keyed to their owner
// are asked for the same way; the keyring is asked without waiting, and a tab closed meanwhile
// takes its answer with it.

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "browser/dict.h"
#include "pages/page_resources.h"
#include "browser/entry_view.h"
#include "base/registration_store.h"
#include "browser_dict_test_support.h"
#include "jobs/progress_window.h"
#include "shell/main_actions.h"
#include "shell/main_window.h"
#include "shell_test_support.h"
#include "workspace/dictionary_workspace.h"
#include "workspace/export_commands.h"

using lexiscribe::app::DictionaryWorkspace;
using lexiscribe::TRegistration;
using lexiscribe::app::MemoryRegistrationStore;
using lexiscribe::app::RegistrationStore;
using lexiscribe::app::TDict;
using lexiscribe::app::TfrmMain;
using lexiscribe::app::TfrmProgress;

namespace {

const QString kOwner = QStringLiteral("example@example.com");

// Fills the registration dialog as a person would and presses OK (an empty code leaves the field).
void fillAndOk(QWidget *dialog, const QString &user, const QString &code = {}, bool remember = false) {
  dialog->findChild<QLineEdit *>(QStringLiteral("edUserId"))->setText(user);
  if (!code.isEmpty()) dialog->findChild<QLineEdit *>(QStringLiteral("edRegCode"))->setText(code);
  dialog->findChild<QCheckBox *>(QStringLiteral("chkRemember"))->setChecked(remember);
  dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
}

// A keyring that answers only when the test says so, as a slow one would; like the real one, it
// hands the answer to the context only while that lives.
class HeldRegistrationStore : public RegistrationStore {
public:
  struct Request {
    QString path;
    QPointer<QObject> context;
    Found done;
  };
  void find(const QString &absolutePath, QObject *context, Found done) override {
    requests.append({absolutePath, context, std::move(done)});
  }
  std::optional<TRegistration> findNow(const QString &) override { return std::nullopt; }
  void remember(const QString &, const TRegistration &) override {}
  bool lasting() const override { return true; }
  // Answers the oldest request; false when its context is gone (the answer is dropped).
  bool answer(const std::optional<TRegistration> &registration) {
    const Request request = requests.takeFirst();
    if (!request.context) return false;
    request.done(registration);
    return true;
  }
  QList<Request> requests;
};

QString labelText(QWidget *dialog, const QString &name) {
  auto *label = dialog->findChild<QLabel *>(name);
  return label && label->isVisibleTo(dialog) ? label->text() : QString();
}

}  // namespace

class WorkspaceLockedTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<TfrmMain> m_window;
  std::shared_ptr<MemoryRegistrationStore> m_store;
  int m_copies = 0;

  DictionaryWorkspace &tabs() { return m_window->dictionaries(); }

  static QString realFolder() {
    return qEnvironmentVariable("LEXISCRIBE_TESTDATA", QStringLiteral(LEXISCRIBE_TESTDATA)) + QStringLiteral("/real");
  }

  static QString madeFolder() {
    return qEnvironmentVariable("LEXISCRIBE_TESTDATA", QStringLiteral(LEXISCRIBE_TESTDATA)) + QStringLiteral("/made");
  }

  // A copy of a real sample (or of a made one, "made/NAME") in a folder of its own, with its .key
  // file beside it when asked.
  QString copyOf(const QString &name, bool withKey = false) {
    const QString folder = m_dir.filePath(QString::number(++m_copies));
    QDir().mkpath(folder);
    const bool made = name.startsWith(QStringLiteral("made/"));
    const QString from = made ? madeFolder() : realFolder();
    const QString file = made ? name.mid(5) : name;
    const QString target = folder + QLatin1Char('/') + file;
    QFile::copy(from + QLatin1Char('/') + file, target);
    if (withKey) {
      const QString key = QFileInfo(file).completeBaseName() + QStringLiteral(".key");
      QFile::copy(from + QLatin1Char('/') + key, folder + QLatin1Char('/') + key);
    }
    return target;
  }

  TDict *lastDict() { return tabs().dicts().isEmpty() ? nullptr : tabs().dicts().last(); }

private Q_SLOTS:
  void initTestCase() {
    if (!QFileInfo::exists(realFolder() + QStringLiteral("/wm_v2.0_enc1_keyfile.mdx")))
      QSKIP("the real sample dictionaries are absent");
  }
  void init() {
    m_window = std::make_unique<TfrmMain>();
    m_store = std::make_shared<MemoryRegistrationStore>();
    tabs().setRegistrationStore(m_store);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void cleanup() {
    m_window.reset();
    m_store.reset();
  }

  // Where the code is the file's own (a .key file beside it, or the header's RegCode), only the user
  // id is asked; a wrong one is reported with the core's reason and asked again; the owner's opens
  // the dictionary with its headwords. Nothing is remembered unless asked.
  void wrongUserThenOwner_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("withKey");
    QTest::newRow("key file beside") << QStringLiteral("wm_v2.0_enc1_keyfile.mdx") << true;
    QTest::newRow("code in the header") << QStringLiteral("wm_v2.0_enc1_hdrkey.mdx") << false;
  }
  void wrongUserThenOwner() {
    QFETCH(QString, file);
    QFETCH(bool, withKey);
    const QString path = copyOf(file, withKey);
    QStringList names, errors;
    QList<bool> codeAsked;
    shell_test::answerDialogs(2, [&](QWidget *dialog, int n) {
      names.append(dialog->objectName());
      errors.append(labelText(dialog, QStringLiteral("lblError")));
      codeAsked.append(dialog->findChild<QLineEdit *>(QStringLiteral("edRegCode"))->isVisibleTo(dialog));
      fillAndOk(dialog, n == 0 ? QStringLiteral("someone@example.com") : kOwner);
    });
    QVERIFY(tabs().OpenDictionaryTab(path));
    TDict *dict = lastDict();
    QTRY_VERIFY_WITH_TIMEOUT(dict->isReady(), 20000);
    QCOMPARE(names, QStringList({"RegistrationDialog", "RegistrationDialog"}));
    QCOMPARE(codeAsked, QList<bool>({false, false}));
    QVERIFY(errors.at(0).isEmpty());
    QVERIFY2(errors.at(1).contains(QStringLiteral("registration code or the user id is wrong")), qPrintable(errors.at(1)));
    QCOMPARE(dict_test::rows(dict), QStringList({"alpha", "beta", "gamma"}));
    QCOMPARE(dict->registration().UserId, kOwner.toStdString());
    QVERIFY(!m_store->findNow(QFileInfo(path).absoluteFilePath()));
  }

  // Cancel closes the tab and reports the core's refusal, naming the file: for a dictionary whose
  // code we were not given, and for one whose code nobody has.
  void cancelClosesTheTab_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("no key file beside") << QStringLiteral("wm_v2.0_enc1_keyfile.mdx");
    QTest::newRow("no code known") << QStringLiteral("demo_v2.0_utf8_enc3.mdx");
    // Was refused as damaged: "key index block 0: checksum mismatch".
    QTest::newRow("engine 3.0 keyed to its owner") << QStringLiteral("made/demo_v3.0_utf8_user.mdx");
  }
  void cancelClosesTheTab() {
    QFETCH(QString, file);
    const QString path = copyOf(file);
    auto seen = std::make_shared<QList<shell_test::SeenDialog>>();
    bool codeAsked = false;
    shell_test::answerDialogs(
        2,
        [&](QWidget *dialog, int n) {
          if (n == 0) codeAsked = dialog->findChild<QLineEdit *>(QStringLiteral("edRegCode"))->isVisibleTo(dialog);
          static_cast<QDialog *>(dialog)->reject();
        },
        seen);
    QVERIFY(tabs().OpenDictionaryTab(path));
    QTRY_COMPARE_WITH_TIMEOUT(seen->size(), 2, 20000);
    QTRY_COMPARE(tabs().tabs()->count(), 0);
    QCOMPARE(seen->at(0).objectName, QStringLiteral("RegistrationDialog"));
    QVERIFY(codeAsked);
    QCOMPARE(seen->at(1).objectName, QStringLiteral("ErrorMessage"));
    const QString message = seen->at(1).text;
    QVERIFY2(message.contains(QFileInfo(file).fileName()) && message.contains(QStringLiteral("locked to its owner")) &&
                 message.contains(QStringLiteral("registration code")) &&
                 message.contains(QStringLiteral("RegisterBy=")) && !message.contains(QStringLiteral("checksum")),
             qPrintable(message));
  }

  // An engine 3.0 file keyed to its owner opens with the owner's e-mail address and code typed into
  // the dialog, and lists what the file it was made from lists.
  void engine3KeyedToItsOwnerOpens() {
    if (!QFileInfo::exists(madeFolder() + QStringLiteral("/demo_v3.0_utf8_user.mdx")))
      QSKIP("the made sample dictionaries are absent");
    const QString path = copyOf(QStringLiteral("made/demo_v3.0_utf8_user.mdx"));
    bool codeAsked = false;
    QString userLabel;
    shell_test::answerDialogs(1, [&](QWidget *dialog, int) {
      codeAsked = dialog->findChild<QLineEdit *>(QStringLiteral("edRegCode"))->isVisibleTo(dialog);
      userLabel = labelText(dialog, QStringLiteral("lblIntro"));
      fillAndOk(dialog, QStringLiteral("reader@example.org"), QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F0"));
    });
    QVERIFY(tabs().OpenDictionaryTab(path));
    TDict *locked = lastDict();
    QTRY_VERIFY_WITH_TIMEOUT(locked->isReady(), 20000);
    QVERIFY(codeAsked);
    QVERIFY2(userLabel.contains(QStringLiteral("e-mail address")), qPrintable(userLabel));
    QVERIFY(tabs().OpenDictionaryTab(realFolder() + QStringLiteral("/demo_v3.0_utf8.mdx")));
    TDict *original = lastDict();
    QVERIFY(dict_test::waitOpened(original));
    QVERIFY(dict_test::rows(locked).size() > 0);
    QCOMPARE(dict_test::rows(locked), dict_test::rows(original));
  }

  // The code given for an owner-keyed dictionary opens its resource file too: the style sheets are
  // taken from it and its pictures served, and no error says the .mdd is locked.
  // Caught: the .mdd was reported "locked to its owner" though the right code had been given.
  void theCodeOpensTheResourceFileToo() {
    if (!QFileInfo::exists(madeFolder() + QStringLiteral("/demo_v3.0_user.mdd")))
      QSKIP("the made sample dictionaries are absent");
    const QString folder = m_dir.filePath(QStringLiteral("keyed-pair"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/demo.mdx");
    QVERIFY(QFile::copy(madeFolder() + QStringLiteral("/demo_v3.0_utf8_user.mdx"), path));
    QVERIFY(QFile::copy(madeFolder() + QStringLiteral("/demo_v3.0_user.mdd"), folder + QStringLiteral("/demo.mdd")));
    shell_test::answerDialogs(1, [&](QWidget *dialog, int) {
      fillAndOk(dialog, QStringLiteral("reader@example.org"), QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F0"));
    });
    QSignalSpy opened(&tabs(), &DictionaryWorkspace::dictionaryOpened);
    QVERIFY(tabs().OpenDictionaryTab(path));
    QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty(), 30000);
    QVERIFY(opened.last().at(1).toBool());
    QVERIFY2(opened.last().at(2).toString().isEmpty(), qPrintable(opened.last().at(2).toString()));
    TDict *dict = lastDict();
    QVERIFY(dict->entryView()->resources());
    QVERIFY(dict->entryView()->resources()->Opened());
    QCOMPARE(QString::fromStdString(dict->entryView()->resources()->OpenError()), QString());
  }

  // The keyring was read in a nested event loop inside the tab's "opened" handler, and the tab
  // used after it: closing the tab while the keyring was asked freed it under the handler. Now the
  // keyring answers later, to the tab, and a closed tab drops the answer; an answer to an open tab
  // opens it without asking.
  void keyringAnswersLater_data() {
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("tab closed while the keyring is asked") << true;
    QTest::newRow("tab still open") << false;
  }
  void keyringAnswersLater() {
    QFETCH(bool, closeFirst);
    auto held = std::make_shared<HeldRegistrationStore>();
    tabs().setRegistrationStore(held);
    const QString path = copyOf(QStringLiteral("wm_v2.0_enc1_keyfile.mdx"), true);
    // Any dialog shown is noted and closed (this test's own watcher: it ends with the test).
    bool asked = false;
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, &watcher, [&asked] {
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        asked = true;
        dialog->reject();
      }
    });
    watcher.start();
    QVERIFY(tabs().OpenDictionaryTab(path));
    QPointer<TDict> dict = lastDict();
    QTRY_COMPARE_WITH_TIMEOUT(held->requests.size(), 1, 20000);
    QCOMPARE(held->requests.first().path, QFileInfo(path).absoluteFilePath());
    TRegistration owner;
    owner.UserId = kOwner.toStdString();
    if (closeFirst) {
      // Closed as a person would, with the tab's close button.
      QTabBar *bar = tabs().tabs()->tabBar();
      const int last = bar->count() - 1;
      auto *close = qobject_cast<QAbstractButton *>(bar->tabButton(last, QTabBar::RightSide));
      if (!close) close = qobject_cast<QAbstractButton *>(bar->tabButton(last, QTabBar::LeftSide));
      QVERIFY(close);
      close->click();
      QTRY_VERIFY(dict.isNull());
      // The answer is dropped, not handed on: nothing is left to come from it.
      QVERIFY(!held->answer(owner));
      QCoreApplication::sendPostedEvents();
      QCOMPARE(tabs().tabs()->count(), 0);
    } else {
      QVERIFY(held->answer(owner));
      QTRY_VERIFY_WITH_TIMEOUT(dict && dict->isReady(), 20000);
      QCOMPARE(dict_test::rows(dict), QStringList({"alpha", "beta", "gamma"}));
    }
    QVERIFY(!asked);
    QApplication::processEvents();
  }

  // Code and user typed (the code masked until "Show code"), "Remember" ticked: the dictionary opens,
  // the "Mdx" export's own reader of the file opens with the same registration, and the next open
  // of the file asks nothing. Without a keyring the dialog says the code is kept for this session.
  void rememberedOpensWithoutAsking() {
    const QString path = copyOf(QStringLiteral("wm_v2.0_enc1_keyfile.mdx"));
    QFile keyFile(realFolder() + QStringLiteral("/wm_v2.0_enc1_keyfile.key"));
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    const QString code = QString::fromLatin1(keyFile.readAll()).trimmed();
    QLineEdit::EchoMode masked = QLineEdit::Normal, shown = QLineEdit::Password;
    QString keyringNote;
    shell_test::answerDialogs(1, [&](QWidget *dialog, int) {
      auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edRegCode"));
      masked = edit->echoMode();
      dialog->findChild<QCheckBox *>(QStringLiteral("chkShowCode"))->setChecked(true);
      shown = edit->echoMode();
      keyringNote = labelText(dialog, QStringLiteral("lblKeyring"));
      fillAndOk(dialog, kOwner, code, true);
    });
    QVERIFY(tabs().OpenDictionaryTab(path));
    QTRY_VERIFY_WITH_TIMEOUT(lastDict() && lastDict()->isReady(), 20000);
    QCOMPARE(masked, QLineEdit::Password);
    QCOMPARE(shown, QLineEdit::Normal);
    QVERIFY2(keyringNote.contains(QStringLiteral("this session only")), qPrintable(keyringNote));
    const auto saved = m_store->findNow(QFileInfo(path).absoluteFilePath());
    QVERIFY(saved);
    QCOMPARE(saved->UserId, kOwner.toStdString());
    QCOMPARE(saved->Code, code.toStdString());

    const QString target = m_dir.filePath(QStringLiteral("locked.txt"));
    shell_test::answerDialogs(2, [&](QWidget *dialog, int n) {
      shell_test::answerFileDialog(dialog, n == 0 ? path : target);
    });
    m_window->actions().exportMdx->trigger();
    TfrmProgress *progress = m_window->exports().progressWindow();
    QTRY_COMPARE_WITH_TIMEOUT(progress->msg()->text(), QStringLiteral("Exported."), 20000);
    QVERIFY(shell_test::readAll(target).contains("Letter <b>beta</b>"));
    progress->button()->click();

    tabs().closeTab(0);
    bool asked = false;
    shell_test::answerDialogs(1, [&](QWidget *dialog, int) {
      asked = true;
      static_cast<QDialog *>(dialog)->reject();
    });
    QVERIFY(tabs().OpenDictionaryTab(path));
    QTRY_VERIFY_WITH_TIMEOUT(lastDict() && lastDict()->isReady(), 20000);
    QCOMPARE(dict_test::rows(lastDict()), QStringList({"alpha", "beta", "gamma"}));
    QVERIFY(!asked);
  }
};

QTEST_MAIN(WorkspaceLockedTest)
#include "workspace_locked_test.moc"
