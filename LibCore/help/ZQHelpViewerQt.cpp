/*
 * Shows the manual in a text browser and searches the current page first, then the pages linked
 * from the home page. The constructor builds both button bars before open_page sets the source,
 * because each change of history comes back to do_update_display, which uses the buttons and the
 * home URL. The link list is read from the home file at the first search and kept. m_searchIndex
 * is the place in that list; back, forward, home and opening the search bar set it to -1, so the
 * walk starts over.
 */
#include "LibCore/help/ZQHelpViewerQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "ui_ZQHelpViewerQt.h"

#include <QFile>
#include <QKeyEvent>
#include <QTextStream>
#include <QUrl>

namespace ZQTarvel {

namespace {

// Bounds the reading of a home page and the links taken from it.
constexpr int MaxHomeLines = 100000;
// The home file itself takes one of these places, so at most 9999 links are kept.
constexpr int MaxHelpFiles = 10000;

QString help_utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

ZQHelpViewerQt::ZQHelpViewerQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQHelpViewerQt)
{
    m_ui->setupUi(this);
    setup_viewer(false);
}

ZQHelpViewerQt::~ZQHelpViewerQt() {}

ZQTextBrowserQt* ZQHelpViewerQt::browser() const
{
    return m_ui->textBrowser;
}

ZQButtonBoxQt* ZQHelpViewerQt::search_bar() const
{
    return m_ui->searchBox;
}

void ZQHelpViewerQt::setup_viewer(bool setup)
{
    if (setup)
        setup_dialog();
    m_url.clear();
    m_home.clear();
    m_homeFile.clear();
    m_searchIndex = -1;
    const ZQApplication* app = ZQApplication::instance();
    setWindowTitle(help_utf8(app->application() + " Help"));
    setWindowIcon(QIcon(help_utf8(app->logo())));

    ZQButtonBoxQt* bar = m_ui->mButtonBox;
    bar->clear();
    // The leading 1 is the mark Qt's SLOT macro puts before a slot signature. The compiler does
    // not check these names, so a renamed slot must be renamed here too.
    bar->add_close_button("1close_pressed()", "Close the user manual", false, this);
    bar->add_button("", ":/LibGui/images/32/Find.png", "Search in the user manual.", ZQButton::AtStart,
                    "1search_pressed()", "Ctrl+F", this);
    m_homeButton = bar->add_button("", ":/LibGui/images/32/Home.png", "Go to the index page.", ZQButton::AtStart,
                                   "1home_pressed()", "Alt+Home", this);
    m_forwardButton = bar->add_button("", ":/LibGui/images/32/Forward.png", "Go forward to before you pressed back.",
                                      ZQButton::AtStart, "1forward_pressed()", "Right", this);
    m_backButton = bar->add_button("", ":/LibGui/images/32/Back.png", "Go back to the last page.", ZQButton::AtStart,
                                   "1back_pressed()", "Left", this);

    ZQButtonBoxQt* search = m_ui->searchBox;
    search->clear();
    m_findNextButton = search->add_button("Find Next", "", "Find the next instance.", ZQButton::AtStart,
                                          "1next_pressed()", "Down", this);
    m_searchField =
        search->add_line_edit("The text to search for.", ZQButton::AtStart, "", "", "1next_pressed()", this);
    m_searchField->setObjectName("searchField");
    m_searchField->add_clear_button();
    search->add_button("", ":/LibGui/images/32/Close.png", "Close the search bar.", ZQFlags<ZQButton>(),
                       "1search_closed()", "Ctrl+Alt+F", this);
    search->hide();
    connect(m_searchField, &ZQLineEditQt::focused, this, &ZQHelpViewerQt::search_focused);
}

std::ostream& ZQHelpViewerQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQHelpViewerQt", stream, indent);
    d.add("m_url", m_url);
    d.add("m_home", m_home);
    d.add("m_homeFile", m_homeFile);
    d.add("m_helpFiles", m_helpFiles.join(", ").toStdString());
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQHelpViewerQt::open_page(const std::string& page, const std::string& home)
{
    m_url = QUrl::fromLocalFile(help_utf8(page)).toString().toStdString();
    m_home = QUrl::fromLocalFile(help_utf8(home)).toString().toStdString();
    // The plain path is kept beside the URL because QFile in load_help_files cannot open a file
    // URL.
    m_homeFile = home;
    // m_home must be set by now: this fires historyChanged, and do_update_display compares the new
    // source with it.
    m_ui->textBrowser->setSource(QUrl(help_utf8(m_url)));
    show();
    return ZQErrC_ok;
}

int ZQHelpViewerQt::do_update_display()
{
    ZQTextBrowserQt* browser = m_ui->textBrowser;
    QString title = help_utf8(ZQApplication::instance()->application() + " User Manual");
    const QString pageTitle = browser->historyTitle(0);
    if (!pageTitle.isEmpty())
        title += ": " + pageTitle;
    m_ui->titleLabel->setText(title);
    m_backButton->setEnabled(browser->isBackwardAvailable());
    m_forwardButton->setEnabled(browser->isForwardAvailable());
    m_homeButton->setEnabled(browser->source().toString() != help_utf8(m_home));
    return ZQErrC_ok;
}

void ZQHelpViewerQt::keyPressEvent(QKeyEvent* event)
{
    // Return in the search field has found already (the field's own answer);
    // passed on, it would press the window's default button and close it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that bit is masked out and both keys count as
    // plain; with Ctrl or Shift held the key goes on to the base class.
    if (enter && m_searchField && m_searchField->hasFocus()
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        return;
    }
    ZQDialogQt::keyPressEvent(event);
}

void ZQHelpViewerQt::back_pressed()
{
    m_searchIndex = -1;
    m_ui->textBrowser->backward();
}

void ZQHelpViewerQt::forward_pressed()
{
    m_searchIndex = -1;
    m_ui->textBrowser->forward();
}

void ZQHelpViewerQt::home_pressed()
{
    m_searchIndex = -1;
    if (m_ui->textBrowser->source().toString() != help_utf8(m_home))
        m_ui->textBrowser->setSource(QUrl(help_utf8(m_home)));
}

void ZQHelpViewerQt::close_pressed()
{
    close_dialog(1, false);
}

void ZQHelpViewerQt::search_pressed()
{
    m_searchIndex = -1;
    m_ui->searchBox->show();
    m_searchField->setFocus(Qt::ShortcutFocusReason);
}

void ZQHelpViewerQt::search_closed()
{
    m_ui->searchBox->hide();
}

void ZQHelpViewerQt::search_enter_pressed()
{
    next_pressed();
}

void ZQHelpViewerQt::search_focused()
{
    // textCursor hands out a copy, so it must be set back to take effect. Only the selection goes;
    // the position stays, and the next find goes on from there.
    QTextCursor cursor = m_ui->textBrowser->textCursor();
    cursor.clearSelection();
    m_ui->textBrowser->setTextCursor(cursor);
}

// Connected by its name when setupUi runs: the middle part must stay the object name of the
// browser widget.
void ZQHelpViewerQt::on_textBrowser_historyChanged()
{
    const int status = do_update_display();
    if (error_is_failure(status)) {
        (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        error_show(status, ZQSevSerious);
    }
}

// With three entries, misses take m_searchIndex from -1 through 0, 1 and 2 to 3, where it stays:
// further presses search only the page shown until the index is reset. After a match the index
// stays on that page, so the next press first looks further down it and then moves to the
// following entry.
void ZQHelpViewerQt::next_pressed()
{
    const QString text = m_searchField->text();
    if (text.isEmpty())
        return;
    if (m_helpFiles.isEmpty())
        load_help_files();
    ZQTextBrowserQt* browser = m_ui->textBrowser;
    if (browser->find(text))
        return;
    const int count = m_helpFiles.size();
    while (m_searchIndex < count) {
        ++m_searchIndex;
        if (m_searchIndex >= count)
            return;
        const QUrl url(m_helpFiles.at(m_searchIndex), QUrl::TolerantMode);
        // A link to a web page or a mail address is no page of the manual:
        // a search never hands it to the desktop.
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || !(scheme.isEmpty() || scheme == QLatin1String("file")))
            continue;
        // Setting the page already shown need not add a history entry, and backward would then
        // leave for an older page; the count tells the two cases apart.
        const int before = browser->backwardHistoryCount();
        browser->setSource(url);
        // An entry may be the page already shown, with its cursor far down; from the top, text
        // above the old place is found too.
        browser->moveCursor(QTextCursor::Start);
        if (browser->find(text))
            return;
        // Only the page that matched stays in the history.
        if (browser->backwardHistoryCount() > before)
            browser->backward();
    }
}

void ZQHelpViewerQt::load_help_files()
{
    m_helpFiles.clear();
    // Entry 0 goes in before the file is opened, so the list is not empty even when that fails,
    // and next_pressed does not read the home file again.
    m_helpFiles << help_utf8(m_homeFile);
    QFile file(help_utf8(m_homeFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    const QString marker = QStringLiteral("href=\"");
    for (int lines = 0; !in.atEnd() && lines < MaxHomeLines && m_helpFiles.size() < MaxHelpFiles; ++lines) {
        const QString line = in.readLine();
        int at = line.indexOf(marker);
        while (at >= 0 && m_helpFiles.size() < MaxHelpFiles) {
            const int start = at + marker.size();
            const int end = line.indexOf('"', start);
            if (end < 0)
                break;
            // With the marker at position 3 and the address a.html, start is 9 and end is 15.
            // Links are kept as written, web addresses and duplicates included; next_pressed
            // passes over the foreign schemes.
            m_helpFiles << line.mid(start, end - start);
            at = line.indexOf(marker, end + 1);
        }
    }
}

} // namespace ZQTarvel
