#include "shell/window_options.h"

#include "editor/editor_tools.h"

namespace lexiscribe::app {

const QStringList &TAutoReplaceSettings::keys() {
  static const QStringList list{
      QStringLiteral("Owner.Language"),           QStringLiteral("Owner.MDIView"),
      QStringLiteral("Owner.HyperlinkHlt"),       QStringLiteral("Toolbar1.Visible"),
      QStringLiteral("Toolbar2.Visible"),         QStringLiteral("Toolbar3.Visible"),
      QStringLiteral("Toolbar4.Visible"),         QStringLiteral("SyntaxTreeView1.Width"),
      QStringLiteral("SyntKeyMapping1.AsString"), QStringLiteral("SyntFindDialog1.History"),
      QStringLiteral("SyntReplaceDialog1.History"), QStringLiteral("Enabled"),
      QStringLiteral("Separator"),                QStringLiteral("IgnoreCase"),
      QStringLiteral("MaintainCase"),             QStringLiteral("CorrCurKey"),
      QStringLiteral("CorrAllKey"),               QStringLiteral("CaseConsistancy")};
  return list;
}

TAutoReplaceSettings::TAutoReplaceSettings(TEditorTools &tools, QObject *owner) : QObject(owner), m_tools(tools) {
  setObjectName(sectionName());
}

bool TAutoReplaceSettings::enabled() const { return m_tools.autoReplace().enabled; }
void TAutoReplaceSettings::setEnabled(bool on) { m_tools.autoReplace().enabled = on; }
QString TAutoReplaceSettings::separator() const { return m_tools.autoReplace().separators; }
void TAutoReplaceSettings::setSeparator(const QString &text) { m_tools.autoReplace().separators = text; }
bool TAutoReplaceSettings::ignoreCase() const { return m_tools.autoReplace().ignoreCase; }
void TAutoReplaceSettings::setIgnoreCase(bool on) { m_tools.autoReplace().ignoreCase = on; }
bool TAutoReplaceSettings::maintainCase() const { return m_tools.autoReplace().maintainCase; }
void TAutoReplaceSettings::setMaintainCase(bool on) { m_tools.autoReplace().maintainCase = on; }

TKeyMappingSettings::TKeyMappingSettings(TEditorTools &tools, QObject *owner) : QObject(owner), m_tools(tools) {
  setObjectName(QStringLiteral("SyntKeyMapping1"));
}

QString TKeyMappingSettings::asString() const { return m_tools.keyMapping().toString(); }

void TKeyMappingSettings::setAsString(const QString &text) {
  if (const std::optional<TKeyMapping> mapping = TKeyMapping::fromString(text)) m_tools.setKeyMapping(*mapping);
}

THistorySettings::THistorySettings(TEditorTools &tools, Which which, QObject *owner)
    : QObject(owner), m_tools(tools), m_which(which) {
  setObjectName(which == Which::Find ? QStringLiteral("SyntFindDialog1") : QStringLiteral("SyntReplaceDialog1"));
}

QStringList THistorySettings::history() const {
  return m_which == Which::Find ? m_tools.findHistory() : m_tools.replaceHistory();
}

void THistorySettings::setHistory(const QStringList &items) {
  if (m_which == Which::Find)
    m_tools.setFindHistory(items);
  else
    m_tools.setReplaceHistory(items);
}

}  // namespace lexiscribe::app
