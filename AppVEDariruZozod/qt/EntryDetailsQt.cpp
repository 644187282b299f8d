/*
 * Shows one entry as a rich-text page and turns clicks on its links into switches, signals or
 * opened web pages. set_entry() chooses the entry and do_update_display() draws the page, the bars
 * and the command strip. A link to another entry or a back step emits id_selected, and a
 * set_entry() call made during that signal compares the new id with m_history and m_entry to tell
 * such a move from one made elsewhere. The order in which those two members change around the
 * signal is therefore essential.
 */
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/EntryCommandQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_EntryDetailsQt.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QDesktopServices>
#include <QScrollBar>

namespace ZQTarvel {

const char* const EntryDetailsQt::HelpPage = "zuvor_itemview.html";
const char* const EntryDetailsQt::HelpIntro = "This view shows the full details of a zuvor entry.";

namespace {

const char* const GrowPicture = ":/LibGui/images/32/Grow.png";
const char* const CollapsePicture = ":/LibGui/images/32/Collapse.png";

// Only web pages leave the program; a text that merely starts like one
// ("httpx:...", "http.evil") opens nothing.
bool is_web_address(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https");
}

} // namespace

EntryDetailsQt::EntryDetailsQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::EntryDetailsQt)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* main = m_ui->buttonBox;
    m_growButton = main->add_button(GrowPicture, "Open extended toolbars.", ZQFlags<ZQButton>(), this,
                                    &EntryDetailsQt::open_toolbars);
    m_commandButton = main->add_button(":/images/32/CommandRun.png", "Show the command bar.", ZQFlags<ZQButton>(), this,
                                       &EntryDetailsQt::show_command);
    m_backButton = main->add_button(":/LibGui/images/32/Back.png", "Go back to the last task.", ZQFlags<ZQButton>(),
                                    this, &EntryDetailsQt::back_pressed);
    m_closeButton = main->add_close_button(this, &EntryDetailsQt::close_pressed, "Close the entry details.", true);
    m_ui->buttonBox2->add_widget_box(m_ui->buttonBox3, ZQButton::Separate);
    main->set_help(this, HelpPage, HelpIntro);

    // The page's links all come here: the browser neither follows them nor
    // opens any address by itself.
    m_ui->detailsField->setOpenLinks(false);
    m_ui->detailsField->setOpenExternalLinks(false);
    connect(m_ui->detailsField, &QTextBrowser::anchorClicked, this, &EntryDetailsQt::anchor_clicked);
    // Signals joined to signals: the strip's requests go out again as this pane's own.
    connect(m_ui->commands, &EntryCommandQt::update_display_needed, this, &EntryDetailsQt::update_display_needed);
    connect(m_ui->commands, &EntryCommandQt::update_toolbar_needed, this, &EntryDetailsQt::update_toolbar_needed);
    // Starts with the extended bars hidden and the grow picture on the button.
    close_toolbars();
    m_ui->macroBox->set_auto_hide(ZQAutoHide::Empty | ZQAutoHide::ShowFull);
}

EntryDetailsQt::~EntryDetailsQt() {}

std::ostream& EntryDetailsQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryDetailsQt", stream, indent);
    d.add_value("m_entry", m_entry);
    d.add_value("m_showDetails", m_showDetails ? 1 : 0);
    d.add_value("m_showRelated", m_showRelated ? 1 : 0);
    d.add_value("m_showAllLinks", m_showAllLinks ? 1 : 0);
    d.add_value("m_keepScroll", m_keepScroll ? 1 : 0);
    for (std::size_t i = 0; i < m_history.size(); ++i)
        d.add_value("m_history", m_history[i], static_cast<int>(i));
    d.section("Base Class");
    ZQWidgetQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQButtonBoxQt* EntryDetailsQt::bar(int index) const
{
    switch (index) {
    case 0:
        return m_ui->buttonBox;
    case 1:
        return m_ui->buttonBox2;
    case 2:
        return m_ui->buttonBox3;
    default:
        return nullptr;
    }
}

ZQButtonBoxQt* EntryDetailsQt::macro_box() const
{
    return m_ui->macroBox;
}

ZQButtonBoxQt* EntryDetailsQt::command_button_box() const
{
    return m_ui->commands->button_box();
}

const ZQIdList& EntryDetailsQt::command_selection() const
{
    return m_ui->commands->selected_commands();
}

EntryCommandQt* EntryDetailsQt::command_strip() const
{
    return m_ui->commands;
}

ZQTextBrowserQt* EntryDetailsQt::details_field() const
{
    return m_ui->detailsField;
}

void EntryDetailsQt::set_entry(Zuvor* zuvor, ZuvorDisplay* display, int entryId)
{
    m_zuvor = zuvor;
    m_display = display;
    // The same entry again keeps the scroll position, the history and the strip's visibility.
    if (entryId == m_entry)
        return;
    m_keepScroll = false;
    m_ui->commands->set_entry(zuvor, entryId);
    // During a link the last id is the entry being left, during a back step
    // the one being returned to; any other move starts a new history.
    if (!m_history.empty() && m_history.back() != entryId && m_history.back() != m_entry)
        m_history.clear();
    // Set only after the history test, which needs the entry being left. On entry 5, a link to 9
    // makes the history [5]; 5 is still m_entry, so it is kept. A move to 7 from elsewhere then
    // finds 5 matching neither 7 nor 9 and clears it.
    m_entry = entryId;
    // Withdraws a request to keep the strip up for the previous entry; the next update decides
    // afresh whether it shows.
    m_ui->commands->show_for(-1);
}

// Folds the extended bars as well, whichever way the close button is switched.
void EntryDetailsQt::show_close(bool show)
{
    m_closeButton->setVisible(show);
    close_toolbars();
}

int EntryDetailsQt::do_update_display()
{
    ZQTextBrowserQt* field = m_ui->detailsField;
    if (m_entry < 0 || !m_zuvor) {
        field->setPlainText(QString());
        return ZQErrC_ok;
    }
    // Between the slices of a run of the entry passes, or of the refresh of
    // every value, the entries hold part of it: the pane keeps what it shows
    // until the update that ends the run redraws the window.
    if (m_zuvor->get_recalculate_mgr().entry_passes().whole_under_way() || m_zuvor->values_under_way())
        return ZQErrC_ok;
    QScrollBar* scroll = field->verticalScrollBar();
    // Read before the page is replaced, since new content can move the scroll bar.
    const int position = scroll->value();
    const ZuvorQtData* data = ZuvorQtData::instance();
    const int user = data ? data->user() : -1;
    if (m_display) {
        const ZQMarkupPage page = m_display->build_details_page(m_entry, user,
                                                                zq_flag_if(m_showDetails, DetailsPage::Details) |
                                                                    zq_flag_if(m_showRelated, DetailsPage::Related) |
                                                                    zq_flag_if(m_showAllLinks, DetailsPage::AllLinks));
        zq_browser_show_markup(field, page);
    } else {
        field->setPlainText(QString());
    }
    // The first drawing after a change of entry starts at the top; later ones return to where the
    // reader was. A position of 300 stays 300 on a redraw but becomes 0 for another entry.
    scroll->setValue(m_keepScroll ? position : 0);
    m_keepScroll = true;

    m_ui->buttonBox->show();
    m_ui->macroBox->show();
    ZQ_CHECK(m_ui->buttonBox->update_layout());
    ZQ_CHECK(m_ui->macroBox->update_layout());
    // Asks whether the bar would show if this pane did, so the answer holds while the pane itself
    // is hidden.
    if (m_ui->buttonBox2->isVisibleTo(this)) {
        ZQ_CHECK(m_ui->buttonBox2->update_layout());
        ZQ_CHECK(m_ui->buttonBox3->update_layout());
    }
    m_backButton->setVisible(!m_history.empty());
    // Must run before the command button is set, because it may hide or show the strip that the
    // button depends on.
    ZQ_CHECK(m_ui->commands->do_update_display());
    if (const ZuvorEntry* entry = m_zuvor->find_entry(m_entry)) {
        const bool none = entry->get_command().get_commands().count() == 0;
        // The button is offered only while there are commands and the strip is out of sight.
        m_commandButton->setVisible(!none && m_ui->commands->isHidden());
    }
    return ZQErrC_ok;
}

void EntryDetailsQt::select_entry(int id)
{
    ZQIdList selected;
    selected.add(ZQId(id, -1, -1));
    emit id_selected(selected);
}

// For the slots, which have no caller to hand a status to, so a failure is shown here.
void EntryDetailsQt::redraw_shown()
{
    const int status = do_update_display();
    if (error_is_failure(status))
        error_show(status, ZQSevSerious);
}

void EntryDetailsQt::anchor_clicked(const QUrl& link)
{
    // Decoding turns "Show%20Details" back into "Show Details", the form compared below.
    const std::string text = QUrl::fromPercentEncoding(link.toEncoded()).toStdString();
    // Any text starting with "http" ends in this branch, so a rejected address is never tried as a
    // date or an entry id.
    if (text.compare(0, 4, "http") == 0) {
        if (is_web_address(link))
            QDesktopServices::openUrl(link);
    } else if (text == "Show Details" || text == "Hide Details") {
        // The link's text names the state wanted: the first text of each pair turns the switch on,
        // the second turns it off.
        m_showDetails = text == "Show Details";
    } else if (text == "Show Related" || text == "Hide Related") {
        m_showRelated = text == "Show Related";
    } else if (text == "Show All Links" || text == "Show Fewer Links") {
        m_showAllLinks = text == "Show All Links";
    } else {
        // Tried before the entry id, so a text that reads as a valid date never selects an entry.
        const ZQDate date = ZQDayViewQt::date_from_link(text);
        if (date.is_valid()) {
            emit dateSelected(date);
            emit update_display_needed();
        } else {
            const int id = text_to_int(text, 0);
            if (id >= 0) {
                // Pushed before the signal, so that set_entry() finds the entry being left at the
                // end of the history. Going from 9 to 12 with [5] not yet extended, it would match
                // neither id and lose the older step.
                m_history.push_back(m_entry);
                select_entry(id);
                emit update_display_needed();
                // Makes the redraw below show the new entry even if no listener called set_entry()
                // during the signal.
                m_entry = id;
            }
        }
    }
    redraw_shown();
}

void EntryDetailsQt::back_pressed()
{
    if (!m_history.empty()) {
        select_entry(m_history.back());
        emit update_display_needed();
        // Removed only after the signal. With [5, 9] on entry 12, set_entry(9) finds 9 at the end
        // and keeps the list, and the pop leaves [5]. Popped first, the 5 would match neither 9
        // nor 12 and the rest would be cleared.
        m_history.pop_back();
    }
    redraw_shown();
}

void EntryDetailsQt::close_pressed()
{
    emit close_details();
}

void EntryDetailsQt::open_toolbars()
{
    // A second press folds the bars again, so this slot is a toggle, whereas close_toolbars()
    // always folds.
    if (m_ui->buttonBox2->isVisibleTo(this)) {
        m_growButton->setIcon(ZQIconQt::icon(std::string(GrowPicture)));
        m_ui->buttonBox2->hide();
        m_ui->buttonBox3->hide();
        return;
    }
    m_growButton->setIcon(ZQIconQt::icon(std::string(CollapsePicture)));
    m_ui->buttonBox2->show();
    m_ui->buttonBox3->show();
    // The second bar is laid out only if the first succeeded, so the error shown is the first one
    // met.
    int status = m_ui->buttonBox2->update_layout();
    if (!error_is_failure(status))
        status = m_ui->buttonBox3->update_layout();
    if (error_is_failure(status))
        error_show(status, ZQSevSerious);
}

void EntryDetailsQt::close_toolbars()
{
    m_growButton->setIcon(ZQIconQt::icon(std::string(GrowPicture)));
    m_ui->buttonBox2->hide();
    m_ui->buttonBox3->hide();
}

void EntryDetailsQt::show_command()
{
    // Records the entry as asked for, so that the strip's next update leaves it up although all
    // its commands have run. Moving to another entry ends this.
    m_ui->commands->show_for(m_entry);
}

} // namespace ZQTarvel
