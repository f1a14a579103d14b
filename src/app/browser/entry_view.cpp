#include "browser/entry_view.h"

#include <QMessageBox>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <string>

#include "browser/entry_page.h"
#include "common/error.h"
#include "readers/custom_mdict.h"

namespace lexiscribe::app {

TEntryView::TEntryView(QWidget *parent) : QWidget(parent), m_view(new QWebEngineView(this)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view);
  connect(m_view, &QWebEngineView::loadFinished, this, &TEntryView::loadFinished);
}

TEntryView::~TEntryView() = default;

void TEntryView::setDictionary(std::shared_ptr<lexiscribe::TCustomMDict> reader) { m_reader = std::move(reader); }

void TEntryView::showEntry(std::int64_t row) {
  if (!m_reader) return;
  std::string text;
  m_reader->GetEntryByIndex(row, text);
  writeAndLoad(QByteArray::fromStdString(text), QByteArray::fromStdString(m_reader->GetEncoding()));
}

void TEntryView::showHtml(const QByteArray &html, const QString &encoding) { writeAndLoad(html, encoding.toLatin1()); }

void TEntryView::clear() {
  m_view->stop();
  m_view->setUrl(QUrl(QStringLiteral("about:blank")));
}

QWebEngineView *TEntryView::webView() const { return m_view; }

void TEntryView::writeAndLoad(const QByteArray &text, const QByteArray &encoding) {
  m_view->stop();
  const auto file = WriteEntryPage(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                   std::string_view(encoding.constData(), static_cast<std::size_t>(encoding.size())),
                                   m_tag);
  m_view->load(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

}  // namespace lexiscribe::app
