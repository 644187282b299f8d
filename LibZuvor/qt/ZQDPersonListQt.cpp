/*
 * Shows the people of a zuvor that match a search text, and either browses them or answers a
 * caller with one pick. The static entry points select_person and open_list build the dialog in
 * one mode or the other and open it as a page. In select mode a pick, Close and a newly added
 * person all meet in answer_and_close; in browse mode a pick leads to the viewer. m_personId holds
 * the id to answer with, m_searchText the filter, and do_update_display rebuilds the list from
 * both the filter and the manager's current data.
 */
#include "LibZuvor/qt/ZQDPersonListQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "ui_ZQDPersonListQt.h"

#include <QHeaderView>

namespace ZQTarvel {

const char* const ZQDPersonListQt::DeleteOperation = "Delete Person";
const char* const ZQDPersonListQt::GuidePage = "prayer_guide_people.html";

namespace {

// A deleted person keeps its id until the next save; it names nobody.
ZQDPerson* list_live_person(const ZQZuvor& db, int id)
{
    ZQDPerson* person = db.person_mgr().find_person(id);
    // An unknown id and a deleted person both come out as null, so callers need one test. The
    // state is checked here because find_person can still return a person marked 'D'.
    return person && person->state() != 'D' ? person : nullptr;
}

} // namespace

ZQDPersonListQt::ZQDPersonListQt(ZQZuvor* db, bool selectMode, int personId, const std::string& searchText,
                                 const std::string& prompt, const std::string& newPersonPrompt, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPersonListQt), m_database(db), m_selectMode(selectMode),
      m_personId(personId), m_newPersonPrompt(newPersonPrompt), m_searchText(searchText)
{
    // setupUi comes first: it creates the widgets used below and connects on_personList_idSelected
    // by its name. Renaming personList, its signal or that slot breaks the link without a compile
    // error.
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZQDPersonListQt::close_pressed, "Close this screen", true);
    // The leading 1 is what Qt's SLOT() macro puts before a signature, needed because the slot is
    // passed as a plain string. QString is the normalized form of the slot's const QString&
    // argument.
    bar->add_line_edit("The text to search for.", ZQButton::AtStart, searchText, "1search_changed(QString)",
                       std::string(), this);
    ZQButtonQt* add = bar->add_add_button(std::string(), "Add a new person.", false, nullptr);
    connect(add, &QPushButton::clicked, this, &ZQDPersonListQt::add_pressed);
    m_ui->personList->set_row_menu(ZQRowMenu::Delete | ZQRowMenu::Edit);
    connect(m_ui->personList, &ZQTreeWidgetQt::delete_item, this, &ZQDPersonListQt::delete_pressed);
    connect(m_ui->personList, &ZQTreeWidgetQt::edit_item, this, &ZQDPersonListQt::edit_pressed);
    // The window's frame closes it as Close does.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPersonListQt::close_pressed);
    // Takes up the flag an opener leaves with zq_pass_close_with_child, as
    // on_personList_idSelected leaves one before it opens the viewer.
    set_close_with_child(zq_take_close_with_child());
    m_ui->personList->header()->show();
    if (prompt.empty())
        m_ui->selectLabelFrame->hide();
    else
        m_ui->selectLabel->setText(QString::fromStdString(prompt));
}

ZQDPersonListQt::~ZQDPersonListQt() {}

std::ostream& ZQDPersonListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PersonListQt", stream, indent);
    d.add("m_selectMode", std::to_string(m_selectMode ? 1 : 0));
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDPersonListQt::select_person(ZQZuvor* db, int personId, const std::string& searchText, ZQSlotQt slot,
                                   const std::string& prompt, const std::string& newPersonPrompt, QWidget* parent)
{
    if (!db)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: db != nullptr");
    // The list is worth opening only while somebody is outside the active group. With 12 people
    // and 5 of them in the group, 5 < 12 opens it; with all 12 in the group the editor opens.
    // Without an active group members is 0, so a single person is enough for the list, while a
    // zuvor with no people goes to the editor. The search text plays no part in these counts.
    const int group = prayer_active_group();
    const int members = group >= 0 ? db->person_mgr().group_members(group).count() : 0;
    if (members < db->person_mgr().people_list(std::string()).count()) {
        ZQDPersonListQt* list = new ZQDPersonListQt(db, true, personId, searchText, prompt, newPersonPrompt, parent);
        // Connected before the page opens, so the receiver is in place for the first answer.
        if (!slot.is_empty())
            (void)slot.connect(list, SIGNAL(person_selected(ZQId)));
        ZQ_CHECK(ZQWidgetMgrQt::open_as_page(list, ZQPage::FullWidth));
        return ZQErrC_ok;
    }
    ZQ_CHECK(ZQDEntryEditQt::open_person(db, -1, searchText, newPersonPrompt, true, ZQSlotQt(), parent));
    return ZQErrC_ok;
}

int ZQDPersonListQt::open_list(ZQZuvor* db, const std::string& searchText, const std::string& prompt,
                               const std::string& newPersonPrompt, QWidget* parent)
{
    if (!db)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: db != nullptr");
    ZQDPersonListQt* list = new ZQDPersonListQt(db, false, -1, searchText, prompt, newPersonPrompt, parent);
    ZQ_CHECK(ZQWidgetMgrQt::open_as_page(list, ZQFlags<ZQPage>()));
    return ZQErrC_ok;
}

int ZQDPersonListQt::do_update_display()
{
    const ZQPersonMgr& people = m_database->person_mgr();
    // The guide depends on a count taken without the search text: when people exist but the search
    // matches nobody, the list is empty and the guide stays hidden.
    if (people.people_list(std::string()).count() == 0) {
        m_ui->guideForm->show();
        ZQ_CHECK(m_ui->guideForm->show_guide(GuidePage, false));
    } else {
        m_ui->guideForm->hide();
    }
    ZQ_CHECK(m_ui->personList->fill_list(people.people_list(m_searchText)));
    return ZQErrC_ok;
}

void ZQDPersonListQt::answer_and_close()
{
    // The signal goes out before closing starts. When nothing was picked the id is still the one
    // given to the constructor, which may be negative, so receivers must be ready for that.
    emit person_selected(ZQId(m_personId, -1, -1));
    close_dialog(ZQErrC_ok);
}

void ZQDPersonListQt::on_personList_idSelected()
{
    // Keeps a late click from answering a second time once closing has begun.
    if (m_closing)
        return;
    m_personId = m_ui->personList->m_selected.first_id();
    // A row that names no person (gone with an undo) opens nothing.
    if (!list_live_person(*m_database, m_personId))
        return;
    if (m_selectMode) {
        answer_and_close();
        return;
    }
    // Has to come before open_entry, so that the flag is already set when the viewer is built.
    if (auto_close())
        zq_pass_close_with_child();
    const int id = m_personId;
    if (zq_show_failure(
            [this, id] { return ZQDEntryViewDlgQt::open_entry(m_database, ZQId(id, -1, -1), true, ZQSlotQt(), this); },
            ZQ_HERE) < ZQSevSerious)
        zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDPersonListQt::close_pressed()
{
    if (m_closing)
        return;
    if (m_selectMode)
        answer_and_close();
    else
        close_dialog(ZQErrC_ok);
}

void ZQDPersonListQt::add_pressed()
{
    if (m_closing)
        return;
    zq_show_failure(
        [this] {
            return ZQDEntryEditQt::open_person(m_database, -1, m_searchText, m_newPersonPrompt, true,
                                               ZQSlotQt(this, "1person_added()"), this);
        },
        ZQ_HERE);
}

void ZQDPersonListQt::person_added()
{
    // The editor leaves the id of the person it edited in edited_id(). A negative id gives nothing
    // to answer with, so the list then stays open even in select mode.
    m_personId = ZQDEntryEditQt::edited_id();
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
    if (m_selectMode && m_personId >= 0 && !m_closing)
        answer_and_close();
}

void ZQDPersonListQt::edit_pressed()
{
    const int id = m_ui->personList->m_selected.first_id();
    if (m_closing || !list_live_person(*m_database, id))
        return;
    zq_show_failure(
        [this, id] { return ZQDEntryEditQt::open_dialog(m_database, id, true, ZQSlotQt(), zq_top_page(this)); },
        ZQ_HERE);
}

void ZQDPersonListQt::delete_pressed()
{
    ZQPersonMgr& people = m_database->person_mgr();
    const ZQDPerson* person = list_live_person(*m_database, m_ui->personList->m_selected.first_id());
    if (m_closing || !person)
        return;
    // A person with prayers is refused before any question is asked, so confirm_delete is reached
    // only for somebody who had none at this point.
    if (people.prayer_count(person->id()) > 0) {
        ZQMessageBoxQt::show_message(DeleteOperation,
                                     person->full_name()
                                         + " still has some prayers listed.   You will need to delete those first.",
                                     this);
        return;
    }
    // The person's id travels through the question box to confirm_delete, so the answer applies to
    // the person named in the question even if the selected row changes meanwhile.
    ZQMessageBoxQt::show_question_box(person->make_id(-1), this, &ZQDPersonListQt::confirm_delete, DeleteOperation,
                                      "Are you sure you want to delete \"" + person->full_name() + "\"?",
                                      std::string(), ZQDEntryViewBaseQt::YesAnswer, ZQDEntryViewBaseQt::NoAnswer,
                                      std::string(), std::string(),
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

void ZQDPersonListQt::confirm_delete(std::string option, const ZQId& id)
{
    if (option != ZQDEntryViewBaseQt::YesAnswer)
        return;
    // Looked up again by id, since the person may have gone while the question was open; a pointer
    // kept from delete_pressed could be stale.
    const ZQDPerson* person = list_live_person(*m_database, id.m_id);
    if (!person)
        return;
    if (zq_show_failure([this, person] { return m_database->person_mgr().delete_person(*person); }, ZQ_HERE) <
        ZQSevSerious)
        zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDPersonListQt::search_changed(const QString& text)
{
    // Stored before the refresh, because do_update_display filters by the member. The same text is
    // later handed to the editor by add_pressed.
    m_searchText = text.toStdString();
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

} // namespace ZQTarvel
