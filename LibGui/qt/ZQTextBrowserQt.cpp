/*
 * Implements a read-only rich-text view, plus functions that refill a text view without losing its
 * scroll position. A clicked link reaches setSource, which sorts it by scheme: it loads in place,
 * goes to the URL opener, or has to pass confirm_open before the desktop gets it. Events are
 * offered to the gesture handler first, and QTextBrowser sees them only if that handler did not
 * consume them. The refill functions share browser_keep_scroll and take a plain QTextEdit, so they
 * also serve views of other classes.
 */
#include "LibGui/qt/ZQTextBrowserQt.h"

#include "LibGui/base/ZQUrlOpener.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSwipeSignalsQt.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QScrollBar>
#include <QTextEdit>

namespace ZQTarvel {

ZQTextBrowserQt::ZQTextBrowserQt(QWidget* parent) : QTextBrowser(parent), ZQGestureHandlerQt(0, this)
{
    // Selecting text neither lifts read-only nor grabs the keyboard: with a
    // grab, keys typed into another field went into the shown page.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                            Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Every clicked link comes through setSource, which decides where it goes.
    setOpenExternalLinks(false);
    setOpenLinks(true);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    set_popup_enabled(true);
}

ZQTextBrowserQt::~ZQTextBrowserQt() {}

void ZQTextBrowserQt::popup_made(ZQPlatformMenuQt* popup)
{
    connect(popup, &ZQPlatformMenuQt::copy_selected, this, &ZQTextBrowserQt::copy_pressed);
    connect(popup, &ZQPlatformMenuQt::select_all_selected, this, &ZQTextBrowserQt::select_all_pressed);
}

std::ostream& ZQTextBrowserQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQTextBrowserQt", stream, indent);
    d.section("Base Class");
    ZQGestureHandlerQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

bool ZQTextBrowserQt::handle_swipe(ZQSwipeGesture* swipe)
{
    // isSignalConnected is a protected member of QObject, so the check is handed over as a lambda
    // made inside the class.
    return zq_emit_swipe(this, swipe, [this](const QMetaMethod& m) { return isSignalConnected(m); });
}

void ZQTextBrowserQt::setSource(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // A relative link such as page.html has an empty scheme, so it takes this branch and the base
    // class loads it.
    if (scheme.isEmpty() || scheme == QLatin1String("file") || scheme == QLatin1String("qrc")) {
        QTextBrowser::setSource(url);
        return;
    }
    const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
    if (ZQUrlOpener::opens_unasked(text)) {
        error_show(ZQUrlOpener::open(text), ZQSevSerious);
        return;
    }
    if (confirm_open(url))
        QDesktopServices::openUrl(url);
}

bool ZQTextBrowserQt::confirm_open(const QUrl& url)
{
    const std::string address = url.toDisplayString().toStdString();
    // Stays false unless the box reports YES, so any other result, or none at all, counts as a
    // refusal.
    bool yes = false;
    ZQMessageBoxQt box(ZQIdList(), std::string(), "Open Link",
                       "This link is not a web page or a mail address:\n" + address +
                           "\nOpen it with the program that the desktop chooses?",
                       std::string(), ZQMessageBox::YES, ZQMessageBox::NO, std::string(), std::string(),
                       ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
    // Connect before exec(), which blocks until the box closes; the captured local therefore
    // outlives every call of the lambda.
    connect(&box, &ZQMessageBoxQt::sig_complete_key, &box,
            [&yes](const std::string& result, const std::string&) { yes = result == ZQMessageBox::YES; });
    box.exec();
    return yes;
}

bool ZQTextBrowserQt::event(QEvent* event)
{
    if (handle_gesture(event, pos(), hasFocus(), 1))
        return true;
    // QScroller starts no scrolling on a ScrollPrepare event that was left unaccepted. The base
    // class still receives the event below.
    if (event->type() == QEvent::ScrollPrepare || event->type() == QEvent::Scroll)
        event->accept();
    return QTextBrowser::event(event);
}

void ZQTextBrowserQt::contextMenuEvent(QContextMenuEvent* event)
{
    emit contextRequested(anchorAt(event->pos()), event->pos());
    event->accept();
}

namespace {

template <class Fill>
void browser_keep_scroll(QTextEdit* view, Fill fill)
{
    if (!view)
        return;
    // Read before fill() runs, because new content resets the bar. With a saved position of 900
    // and a new maximum of 400, the restore ends at 400. A null view returns earlier, so the
    // lambdas may dereference it unchecked.
    QScrollBar* bar = view->verticalScrollBar();
    const int position = bar ? bar->sliderPosition() : 0;
    fill();
    if (bar)
        bar->setSliderPosition(position);
}

QString browser_utf8(const std::string& text)
{
    // The explicit length keeps text after an embedded zero byte.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

void zq_browser_show_markup(QTextEdit* view, const ZQMarkupPage& page)
{
    browser_keep_scroll(view, [&] { view->setHtml(browser_utf8(zq_render_html(page))); });
}

void zq_browser_set_text(QTextEdit* view, const std::string& text)
{
    browser_keep_scroll(view, [&] { view->setText(browser_utf8(text)); });
}

void zq_browser_set_plain_text(QTextEdit* view, const std::string& text)
{
    browser_keep_scroll(view, [&] { view->setPlainText(browser_utf8(text)); });
}

} // namespace ZQTarvel
