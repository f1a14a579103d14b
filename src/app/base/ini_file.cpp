/*
 * Parses INI text into a list of lines that keeps each line's original text, so a file that is
 * read, changed with setValue and saved comes back with its comments, blank lines and order intact
 * apart from the entries set. Each line records the section it falls under, whether it is a
 * header, and, for a key=value line, the trimmed key and value. Lookups compare section and key
 * names without regard to case. read yields an empty object for a missing or unreadable file, and
 * save creates the folder before writing toText.
 */
#include "base/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <string_view>

#include "base/paths.h"
#include "common/error.h"
#include "common/files.h"

namespace lexiscribe::app {

namespace {

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

TIniFile TIniFile::fromText(const QByteArray &text) {
  TIniFile ini;
  QString section;
  QString all = QString::fromUtf8(text);
  // A leading byte-order mark is dropped so it does not become part of the first header or key.
  if (all.startsWith(QChar(0xFEFF))) all.remove(0, 1);
  for (QString raw : all.split(QLatin1Char('\n'))) {
    if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
    Line line;
    line.text = raw;
    const QString trimmed = raw.trimmed();
    // A header is trimmed twice: "  [ Main ]  " gives section "Main", and "[]" gives the empty
    // section.
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')) && trimmed.size() >= 2) {
      section = trimmed.mid(1, trimmed.size() - 2).trimmed();
      line.header = true;
    } else if (!trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
      const qsizetype eq = raw.indexOf(QLatin1Char('='));
      // A line starting with '=' gets no key and is kept only as text; "a = b " gives key "a" and
      // value "b".
      if (eq > 0) {
        line.key = raw.left(eq).trimmed();
        line.value = raw.mid(eq + 1).trimmed();
      }
    }
    // Lines before any header belong to the empty section, so value("", key) finds them.
    line.section = section;
    ini.m_lines.push_back(std::move(line));
  }
  // The split leaves one empty line after a final line break; it is not part of the file.
  if (!ini.m_lines.empty() && ini.m_lines.back().text.isEmpty() && !ini.m_lines.back().header)
    ini.m_lines.pop_back();
  return ini;
}

TIniFile TIniFile::read(const QString &path) {
  QFile file(path);
  if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  return fromText(file.readAll());
}

// With duplicate keys, the first one in file order wins.
std::optional<QString> TIniFile::value(const QString &section, const QString &key) const {
  for (const Line &line : m_lines)
    if (!line.header && !line.key.isEmpty() && sameName(line.section, section) && sameName(line.key, key))
      return line.value;
  return std::nullopt;
}

bool TIniFile::hasSection(const QString &section) const {
  for (const Line &line : m_lines)
    if (line.header && sameName(line.section, section)) return true;
  return false;
}

std::vector<TIniFile::Entry> TIniFile::entries(const QString &section) const {
  std::vector<Entry> found;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const Line &line = m_lines[i];
    // Line numbers are 1-based and counted after the byte-order mark and carriage returns are
    // removed.
    if (!line.header && !line.key.isEmpty() && sameName(line.section, section))
      found.push_back(Entry{line.key, line.value, static_cast<int>(i) + 1});
  }
  return found;
}

void TIniFile::setValue(const QString &section, const QString &key, const QString &value) {
  Line entry;
  entry.text = key + QLatin1Char('=') + value;
  entry.section = section;
  entry.key = key;
  entry.value = value;
  std::size_t insertAt = m_lines.size();
  bool found = false;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    Line &line = m_lines[i];
    if (!sameName(line.section, section)) continue;
    found = true;
    if (!line.header && !line.key.isEmpty() && sameName(line.key, key)) {
      // Keeps the section's spelling from the file; the whole line is rewritten as key=value, so
      // any spacing it had is lost.
      entry.section = line.section;
      line = entry;
      return;
    }
    // After the last non-empty line of the section, so the blank line before the next one stays.
    if (!line.text.trimmed().isEmpty()) insertAt = i + 1;
  }
  if (!found) {
    // A blank line separates a new section from a preceding line that has text.
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty()) m_lines.push_back(Line{});
    Line header;
    header.text = QLatin1Char('[') + section + QLatin1Char(']');
    header.section = section;
    header.header = true;
    m_lines.push_back(header);
    // The new entry goes right after the new header, at the end.
    insertAt = m_lines.size();
  }
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
}

QByteArray TIniFile::toText() const {
  QByteArray text;
  for (const Line &line : m_lines) {
    text += line.text.toUtf8();
    text += '\n';
  }
  return text;
}

void TIniFile::save(const QString &path) const {
  const QByteArray text = toText();
  try {
    EnsureFolder(toPath(QFileInfo(path).absolutePath()));
  } catch (const Error &error) {
    // The message names the file the user asked for, not only the folder that failed.
    throw Error(ErrorKind::Io, std::string("cannot create its folder (") + error.what() + ")", toPath(path));
  }
  WriteBufferToFile(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), toPath(path));
}

}  // namespace lexiscribe::app
