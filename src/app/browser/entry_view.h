#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QPrinter;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;

#include "pages/entry_styles.h"
#include "readers/entry_lookup.h"

namespace lexiscribe {
class TCustomMDict;
class TPageResources;
}

namespace lexiscribe::app {

class Job;
class TBannerLabel;
class TEntrySound;
class TEntryWebPage;
class TResourceSchemeHandler;

// The page of a dictionary view: shows one entry at a time in a web view. Each entry is written to
// the page file of the view's tag in the page folder and loaded through the view's own scheme
// (lexiscribe://dictionary/<tag>_broweritem.html), so the page's relative references find the
// dictionary's resources (.mdd set, then files beside the dictionary, then the page folder) and
// nothing else on disk; pages make no network requests. Entry links and redirects open the target
// entry here, with back and forward; sound links play the sound; web links the user clicks open on
// the desktop (a page's own navigation to the web is refused and noted above the page).
class TEntryView : public QWidget {
  Q_OBJECT
 public:
  explicit TEntryView(QWidget *parent = nullptr);
  ~TEntryView() override;

  // The dictionary whose entries this view shows. Shared: pages may still ask for resources after
  // the dictionary's tab is gone. Resources: the dictionary's resources, already opened (a tab opens
  // them in its open job); without them the view opens them itself on a worker thread, and pages
  // wait for their pictures meanwhile.
  void setDictionary(std::shared_ptr<lexiscribe::TCustomMDict> reader,
                     std::shared_ptr<lexiscribe::TPageResources> resources = nullptr);
  // Further resources the pages find what the dictionary's lack in (a preview of several
  // dictionaries' entries: each one's resources, already opened).
  void setMoreResources(std::vector<std::shared_ptr<lexiscribe::TPageResources>> more);
  // What this view's pages load (null without a dictionary).
  std::shared_ptr<lexiscribe::TPageResources> resources() const { return m_resources; }
  // Whether the resources are open and requests are answered at once.
  bool resourcesReady() const;
  // Shows the record at this row of the reader's current table, its redirect followed (a resource
  // row of an .mdd as text or as a picture).
  void showEntry(std::int64_t row);
  // The same, with every occurrence of these texts on the page marked (in order, each found after
  // the one before it, in the text as shown: white space as one space, blocks apart) and the first
  // one scrolled into view; matchesMarked tells how many were marked.
  void showEntry(std::int64_t row, const QStringList &marks);
  // Shows every entry of the headword at this row, one after another (the search box's page); the
  // list's row stays this one on back and forward.
  void showHeadwordOf(std::int64_t row);
  // Pages of entries that come from elsewhere than a reader (a source text being edited): the
  // resources their pages load (opened here on a worker when they come unopened) and the encoding of
  // their text. Forgets the reader and the history.
  void setPageSource(std::shared_ptr<lexiscribe::TPageResources> resources, const QByteArray &encoding);
  // Shows entries gathered elsewhere (LookUpText) as the reader's are shown: styled, a rule between
  // them, Problem above the page. Place is the owner's mark of where they are (placeActivated gives it
  // back on back and forward). NewStep: the page is a step of its own; otherwise it takes the place of
  // the page on show, is not loaded again when it is that page, and keeps the page's scroll position
  // when it shows the same headword. Nothing is shown for no entries.
  void showEntries(const std::vector<lexiscribe::TFoundEntry> &entries, qint64 place, bool newStep,
                   const QString &problem = QString());
  // The owner's mark of the page on show (see showEntries).
  void setPlace(qint64 place);
  // Entry links are offered to Follow first, with the headword as the link names it; it says whether
  // it took the link. Otherwise, or without one, the view looks the headword up in its reader.
  void setLinkFollower(std::function<bool(const QString &headword)> follow) { m_linkFollower = std::move(follow); }
  // Shows raw page text in the dictionary's encoding (previews, resource rows).
  void showHtml(const QByteArray &html, const QString &encoding);
  void clear();
  QWebEngineView *webView() const;

  // The page file's number: 2 for dictionary views, 0 and 1 for the previews.
  int tag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }

  // Follows a link as a click on it does; href as written in the page ("entry://word", "word",
  // "sound://a.mp3", "entry://#anchor"): the page shows every entry of the headword. A disabled view
  // looks up no entries (its owner is changing the reader's table).
  void followLink(const QString &href);
  bool canGoBack() const;
  bool canGoForward() const;
  // The headword of the entry shown (empty for raw pages).
  QString currentHeadword() const;
  // What the view tells the user under its buttons (a missing entry or resource, a sound that
  // cannot be played, a redirect loop); empty when all is well.
  QString message() const;
  TEntrySound *sound() const { return m_sound; }

  // The page's zoom (1 = 100 %): Ctrl++, Ctrl+-, Ctrl+0 and Ctrl+wheel change it; every entry page
  // of the program shows and remembers the same zoom (see page_zoom.h).
  double zoom() const;
  void zoomIn();
  void zoomOut();
  void zoomReset();
  // The three zoom commands (objectNames actPageZoomIn, actPageZoomOut, actPageZoomReset), for an
  // owner that offers them beyond the page (a dictionary view, from its headword list too).
  QList<QAction *> zoomActions() const { return m_zoomActions; }
  // The commands the page's context menu adds for the entry shown (objectNames actSaveEntryHtml,
  // actCopyEntryText, actPrintEntry).
  QList<QAction *> pageActions() const { return m_pageActions; }
  // Prints the page shown on printer (printed() tells when it is done).
  void printTo(std::shared_ptr<QPrinter> printer);

 public slots:
  void back();
  void forward();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 signals:
  // The page went to this headword (a followed link or redirect, back or forward); row is the list's
  // row for the page in the reader's current table, -1 when the table has none (filtered out).
  void headwordActivated(const QString &headword, qint64 row);
  // Back or forward went to a page of showEntries: its owner's mark.
  void placeActivated(qint64 place);
  void loadFinished(bool ok);
  // The marks of showEntry are on the page: Count of its texts were found there.
  void matchesMarked(int count);
  void messageChanged(const QString &text);
  void printed(bool ok);
  // A web or mail link the user clicked, handed to the desktop.
  void externalLinkOpened(const QUrl &url);

 private:
  struct TShown {
    QByteArray text;      // entry text in the dictionary's encoding
    QByteArray encoding;  // the dictionary's "Encoding"
    QString headword;     // empty for raw pages
    QString anchor;       // scrolled to after loading
    QUrl url;             // a resource shown as it is, instead of a page
    // The record the list's row stands on for this page (found again in the current table, which a
    // filter may have changed since); no key for raw pages.
    std::string rowKey;
    lexiscribe::TEntryPos rowPos;
    qint64 place = -1;  // the owner's mark of a page of showEntries
    QStringList marks;  // texts marked on the page once it has loaded
  };
  enum class Lookup { Found, Missing, Failed };

  void navigate(TShown shown);
  bool display(const TShown &shown);
  Lookup lookUp(const QString &headword, const QString &anchor, TShown &shown);
  // The page of a lookup's entries; the list's row on the first entry.
  void fillPage(const std::vector<lexiscribe::TFoundEntry> &entries, TShown &shown) const;
  void showPage(TShown shown, const QString &rowHeadword, std::int64_t row);
  // Shows what LookUp gathers for the row (redirects followed; when that fails, the records as
  // stored with the reason above the page).
  void showLookup(std::int64_t row, const std::function<std::vector<lexiscribe::TFoundEntry>(bool follow)> &lookUp,
                  const QStringList &marks = {});
  void markMatches(const QStringList &marks);
  void setRow(TShown &shown, std::int64_t row) const;
  std::int64_t rowOf(const TShown &shown) const;
  void announce(const TShown &shown);
  void showResourceRow(std::int64_t row);
  void playSound(const QString &name);
  void openExternalLink(const QUrl &url);
  void showPageMenu(const QPoint &pos);
  void saveEntryAsHtml();
  void copyEntryText();
  void printEntry();
  void scrollTo(const QString &anchor);
  void setMessage(const QString &text);
  void noteMissingResource(const QString &path);
  void updateButtons();
  void openResources();
  void setZoom(double zoom);
  QByteArray encoding() const;

  QWebEngineProfile *m_profile = nullptr;
  TResourceSchemeHandler *m_handler = nullptr;
  TEntryWebPage *m_page = nullptr;
  QWebEngineView *m_view = nullptr;
  QToolButton *m_back = nullptr;
  QToolButton *m_forward = nullptr;
  TBannerLabel *m_message = nullptr;
  TEntrySound *m_sound = nullptr;
  Job *m_resourceJob = nullptr;
  QList<QAction *> m_zoomActions;
  QList<QAction *> m_pageActions;
  std::shared_ptr<QPrinter> m_printer;  // while a print runs  // opens the resources when they came unopened
  std::shared_ptr<lexiscribe::TCustomMDict> m_reader;
  std::shared_ptr<lexiscribe::TPageResources> m_resources;
  lexiscribe::TEntryStyles m_styles;
  std::vector<TShown> m_history;
  std::size_t m_current = 0;  // index into m_history when it is not empty
  QStringList m_missing;
  bool m_refusedNoted = false;
  std::function<bool(const QString &)> m_linkFollower;
  QByteArray m_sourceEncoding;  // of pages from elsewhere than a reader
  bool m_keepScroll = false;  // the next page shown opens where the page on show is scrolled to  // the page's refused web navigation has been noted
  std::uint64_t m_serial = 0;
  int m_tag = 2;
};

}  // namespace lexiscribe::app
