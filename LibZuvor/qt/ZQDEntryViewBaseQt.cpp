#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/zuvor/ZQDEntry.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <QKeySequence>
#include <QStyle>
#include <QUrl>

#include <cctype>

namespace ZQTarvel {

const char* const ZQDEntryViewBaseQt::DeleteTitle = "Delete Entry";
const char* const ZQDEntryViewBaseQt::YesAnswer = "Yes#Default#Shortcut:y";
const char* const ZQDEntryViewBaseQt::NoAnswer = "No#Escape#Shortcut:n";

namespace {

// A heading made of a label and a linked name.
ZQMarkupParagraph* view_link_paragraph(const std::string& label, const std::string& name, int id)
{
    ZQMarkupParagraph* paragraph = new ZQMarkupParagraph(label, 3, 0);
    ZQMarkupTextElement* link = new ZQMarkupTextElement(ZQHtmlRenderer::page_text(name));
    link->set_link(std::to_string(id));
    paragraph->add_element(link);
    return paragraph;
}

// The object id a link names: decimal digits only, none otherwise.
int view_link_id(const QString& text)
{
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return text.toInt();
}

} // namespace

ZQDEntryViewBaseQt::ZQDEntryViewBaseQt(QWidget* parent) : ZQWidgetQt(parent) {}

ZQDEntryViewBaseQt::~ZQDEntryViewBaseQt() {}

std::ostream& ZQDEntryViewBaseQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEntryViewBaseQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDEntryViewBaseQt::do_update_display()
{
    return ZQErrC_ok;
}

int ZQDEntryViewBaseQt::do_entry_action(int)
{
    return ZQErrC_ok;
}

ZQDEntry* ZQDEntryViewBaseQt::entry() const
{
    ZQDEntry* found = m_database && m_entryId >= 0 ? m_database->find_dentry(m_entryId) : nullptr;
    return found && found->state() != 'D' ? found : nullptr;
}

bool ZQDEntryViewBaseQt::is_ready(const ZQDEntry* typed) const
{
    return typed && m_database && entry();
}

int ZQDEntryViewBaseQt::setup_navigation(ZQZuvor* db, ZQDEntry* entry, int position, int count,
                                         ZQDEntryViewQt* viewer, ZQButtonBoxQt* bar)
{
    m_database = db;
    m_entryId = entry ? entry->id() : -1;
    m_position = position;
    m_count = count;
    if (!m_viewer && viewer && bar) {
        m_viewer = viewer;
        connect(this, &ZQDEntryViewBaseQt::go_id, viewer, &ZQDEntryViewQt::go_id);
        connect(this, &ZQDEntryViewBaseQt::do_add_entry, viewer, &ZQDEntryViewQt::add_entry_id);
        m_previousButton = bar->add_button(":/LibGui/images/32/Previous.png", "Go to the previous entry in the list",
                                           false, true, this, &ZQDEntryViewBaseQt::previous_pressed, "Left");
        m_nextButton = bar->add_button(":/LibGui/images/32/Next.png", "Go to the next entry in the list", false,
                                       false, this, &ZQDEntryViewBaseQt::next_pressed, "Right");
        // Left goes back when there is history, else to the previous entry.
        m_backButton = bar->add_button(":/LibGui/images/32/Back.png", "Go to the last entry.", false, false, this,
                                       &ZQDEntryViewBaseQt::back_pressed, "Left");
        m_closeButton = bar->add_close_button(this, &ZQDEntryViewBaseQt::close_pressed, "Close this window.");
    }
    if (m_viewer && m_previousButton) {
        const bool walk = m_viewer->end_marker_seen() || m_viewer->entry_list().size() > 1;
        m_previousButton->setVisible(walk);
        m_nextButton->setVisible(walk);
        const bool back = m_viewer->history().size() > 0;
        m_backButton->setVisible(back);
        // Two buttons showing on one key would leave the key to neither.
        m_previousButton->setShortcut(back ? QKeySequence() : QKeySequence(Qt::Key_Left));
    }
    return ZQErrC_ok;
}

int ZQDEntryViewBaseQt::refresh_host()
{
    if (m_viewer)
        ZQ_CHECK(update_display(true));
    return ZQErrC_ok;
}

void ZQDEntryViewBaseQt::close_pressed()
{
    emit widget_closed(ZQErrC_ok);
}

void ZQDEntryViewBaseQt::back_pressed()
{
    if (m_viewer)
        m_viewer->back_pressed();
    else
        emit do_go_back();
}

void ZQDEntryViewBaseQt::next_pressed()
{
    if (m_viewer)
        m_viewer->next_pressed();
    else
        emit do_go_next();
}

void ZQDEntryViewBaseQt::previous_pressed()
{
    if (m_viewer)
        m_viewer->previous_pressed();
    else
        emit do_go_previous();
}

void ZQDEntryViewBaseQt::edit_pressed()
{
    const ZQDEntry* shown = entry();
    if (!shown)
        return;
    const int id = shown->id();
    // The viewer renders the view again once the editor has closed.
    const ZQSlotQt slot = m_viewer ? ZQSlotQt(m_viewer, "1update_display_now()") : ZQSlotQt();
    zq_show_failure(
        [this, id, slot] {
            return ZQDEntryEditQt::open_dialog(m_database, id, zq_in_page_stack(this), slot, zq_top_page(this));
        },
        ZQ_HERE);
}

void ZQDEntryViewBaseQt::delete_pressed()
{
    const ZQDEntry* shown = entry();
    if (!shown)
        return;
    ZQMessageBoxQt::ask_question(this, &ZQDEntryViewBaseQt::confirm_delete, DeleteTitle,
                                 "Are you sure you want to delete " + shown->summary() + "?", YesAnswer, NoAnswer,
                                 this);
}

void ZQDEntryViewBaseQt::confirm_delete(std::string option, const ZQId&)
{
    const ZQDEntry* shown = entry();
    if (!shown || option != YesAnswer)
        return;
    const int id = shown->id();
    if (zq_show_failure([this, id] { return m_database->delete_object(id, DeleteTitle); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (m_viewer)
        m_viewer->delete_pressed();
    else
        emit do_delete();
}

void ZQDEntryViewBaseQt::anchor_clicked(const QUrl& url)
{
    const int id = view_link_id(url.toString());
    if (id >= 0)
        emit go_id(ZQId(id, -1, -1), false);
}

void ZQDEntryViewBaseQt::follow_links(QTextBrowser* browser)
{
    browser->setOpenLinks(false);
    connect(browser, &QTextBrowser::anchorClicked, this, &ZQDEntryViewBaseQt::anchor_clicked);
}

std::vector<QWidget*> ZQDEntryViewBaseQt::add_delete_edit(ZQButtonBoxQt* bar)
{
    return {bar->add_button(":/LibGui/images/32/Delete.png", "Delete this entry.", true, false, this,
                            &ZQDEntryViewBaseQt::delete_pressed, "Del"),
            bar->add_button(":/LibGui/images/32/Edit.png", "Edit this entry", true, false, this,
                            &ZQDEntryViewBaseQt::edit_pressed, "Ctrl+E")};
}

int ZQDEntryViewBaseQt::open_contact_link(const std::string& link)
{
    std::string encoded;
    if (ZQUrlOpener::opens_unasked(link, &encoded)) {
        ZQ_CHECK(ZQUrlOpener::open(encoded));
        return ZQErrC_ok;
    }
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(link));
    if (!url.isValid())
        return ZQErrC_ok;
    bool yes = false;
    ZQMessageBoxQt box(ZQIdList(), std::string(), "Open Link",
                       "This link is not a web page or a mail address:\n" + url.toDisplayString().toStdString()
                           + "\nOpen it with the program that the desktop chooses?",
                       std::string(), YesAnswer, NoAnswer, std::string(), std::string(),
                       ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
    connect(&box, &ZQMessageBoxQt::sig_complete_key, &box,
            [&yes](const std::string& result, const std::string&) { yes = result == YesAnswer; });
    box.exec();
    ZQUrlOpener::Opener opener = ZQUrlOpener::installed();
    if (yes && opener && !opener(url.toString(QUrl::FullyEncoded).toStdString()))
        return error_report_user(ZQErrC_okFailed, ZQ_HERE, "The link could not be opened.");
    return ZQErrC_ok;
}

void ZQDEntryViewBaseQt::show_entry_page(QTextEdit* view, const ZQDEntry& entry, bool withRepeat) const
{
    ZQMarkupPage page;
    page.add_element(new ZQMarkupParagraph(ZQHtmlRenderer::page_text(entry.summary()), 1, 0));
    page.add_element(new ZQMarkupParagraph(entry.time_slot().format("%C"), 3, 0));
    const ZQDateRepeat& rule = entry.repeat();
    if (withRepeat && rule.is_repeating()) {
        std::string text = "Repeating: " + rule.describe(&entry);
        const std::string offset = rule.describe_offset();
        if (!offset.empty())
            text += ", End: " + offset;
        page.add_element(new ZQMarkupParagraph(ZQHtmlRenderer::page_text(text), 0, 0));
        const std::string range = rule.describe_range(true);
        if (!range.empty())
            page.add_element(new ZQMarkupParagraph(ZQHtmlRenderer::page_text("Range: " + range), 0, 0));
    }
    if (const ZQDPerson* person = m_database->person_mgr().find_person(entry.person()))
        page.add_element(view_link_paragraph("Person: ", person->full_name(), person->id()));
    const ZQDEntry* parent = entry.parent_id() >= 0 ? m_database->find_dentry(entry.parent_id()) : nullptr;
    if (parent && parent->state() != 'D')
        page.add_element(view_link_paragraph("Parent: ", parent->summary(), parent->id()));
    page.add_element(new ZQMarkupParagraph(ZQHtmlRenderer::page_text(entry.text()), 0, 0));
    zq_browser_show_markup(view, page);
}

} // namespace ZQTarvel
