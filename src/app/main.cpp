#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "browser/resource_scheme.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "base/session_state.h"
#include "shell/single_instance.h"

using lexiscribe::app::SingleInstance;
using lexiscribe::app::TfrmMain;

namespace {
QString absolute(const QString &path) { return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath(); }

// A large text lives in a few very large buffers of the editor component (the text, a style byte
// for each of its bytes). Backed by transparent huge pages they are filled in about half the time,
// and every later move of them costs less. Where the system gives huge pages on request only
// ("madvise"), the C library asks for them when told so in GLIBC_TUNABLES, which it reads only at
// start: the program then starts itself once more with that setting. The second start takes the
// setting out of the environment again, so the processes it starts (the web engine's) do not
// inherit it. LEXISCRIBE_NO_HUGE_PAGES=1 turns this off.
void restartWithHugePages(char *argv[]) {
  constexpr const char *kHugePages = "glibc.malloc.hugetlb=1";
  const char *tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) {
    if (std::strcmp(tunables, kHugePages) == 0)
      unsetenv("GLIBC_TUNABLES");
    return;
  }
  if (std::getenv("LEXISCRIBE_NO_HUGE_PAGES"))
    return;
  std::string mode;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
  if (mode.find("[madvise]") == std::string::npos)
    return;
  const std::string value = tunables ? std::string(tunables) + ":" + kHugePages : std::string(kHugePages);
  setenv("GLIBC_TUNABLES", value.c_str(), 1);
  execv("/proc/self/exe", argv);
  // Not restarted: go on as started.
  if (tunables)
    setenv("GLIBC_TUNABLES", tunables, 1);
  else
    unsetenv("GLIBC_TUNABLES");
}
}  // namespace

int main(int argc, char *argv[]) {
  restartWithHugePages(argv);
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const lexiscribe::app::CommandLine command = lexiscribe::app::parseCommandLine(arguments);
  if (command.exit) {
    std::fputs(command.output.toLocal8Bit().constData(), stdout);
    std::fputs(command.error.toLocal8Bit().constData(), stderr);
    return command.exitCode;
  }
  lexiscribe::app::StartOptions options = command.options;

  // Without a display Qt would abort with a message about its platform plugin; say what to do.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs("lexiscribe: no display (DISPLAY and WAYLAND_DISPLAY are unset). Start it in a desktop "
               "session; lexiscribe-cli does the dictionary work without one.\n",
               stderr);
    return 1;
  }

  // The entry pages' web view shares its GL context with the widgets; Qt wants this before the
  // application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  lexiscribe::app::registerEntrySchemes();
  // The web engine's sandbox refuses to start as root (a process running as root is not confined by
  // it anyway); without this the entry pages would stay empty.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("lexiscribe"));
  QApplication::setApplicationVersion(QStringLiteral(LEXISCRIBE_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("lexiscribe"));

  // A program already running takes the request over and comes to the front.
  QStringList dictionaries;
  for (const QString &path : options.dictionaries) dictionaries.append(absolute(path));
  const QString socket = SingleInstance::defaultName();
  QStringList documents;
  if (!options.document.isEmpty()) documents.append(absolute(options.document));
  SingleInstance instance;
  if (!instance.listen(socket) && SingleInstance::handOver(socket, documents, dictionaries)) return 0;

  options.dictionaries = dictionaries;
  TfrmMain window(options);
  window.setSessionState(std::make_shared<lexiscribe::app::SessionState>());
  QObject::connect(&instance, &SingleInstance::requestReceived, &window, &TfrmMain::openRequest);
  window.show();
  return QApplication::exec();
}
