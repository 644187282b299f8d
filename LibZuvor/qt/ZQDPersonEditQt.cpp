/*
 * Edits a person's names, addresses, contact mark and group memberships in a form.
 * do_update_display loads the form from the person, and save_changes writes it back and, on the
 * closing save, ends the edit under EditOperation. The encouragement frequency takes another path:
 * its field is read-only, and the button in it opens an editor that works on the person's own
 * rule, so save_changes has no such field to copy. Without a person, loading, saving and that
 * button do nothing.
 */
#include "LibZuvor/qt/ZQDPersonEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibDate/qt/ZQDateRepeatQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQScrollAreaQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonData.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "ui_ZQDPersonEditQt.h"

#include <algorithm>

namespace ZQTarvel {

namespace {

// Blanks, tabs and line ends go from both ends; inner ones stay.
std::string trimmed_text(const QLineEdit* field)
{
    return field->text().trimmed().toStdString();
}

} // namespace

const char* const ZQDPersonEditQt::EditOperation = "Edit Person";

ZQDPersonEditQt::ZQDPersonEditQt(ZQZuvor* database, ZQDPerson* person, const std::string& prompt, bool isNew,
                                 QWidget* parent)
    : ZQDEntryEditPageQt(database, person, isNew, parent), m_zuvor(database), m_person(person),
      m_ui(new Ui::ZQDPersonEditQt)
{
    m_ui->setupUi(this);
    // The area's own resizing keeps the rows clear of its scroll bar.
    ZQScrollAreaQt::set_scroll_direction(m_ui->scrollArea, 0, 0, 0);
    enable_swipe(false);
    if (ZQButtonBoxQt* bar = button_box()) {
        bar->add_ok_cancel(this, &ZQDEntryEditPageQt::ok_pressed, this, &ZQDEntryEditPageQt::cancel_pressed);
        bar->set_help(this, "person_edit.html", "This page lets you edit the details of a person.");
    }
    ZQLineEditQt::add_icon_button(m_ui->encouragementField, ":/LibGui/images/32/Expand.png", this,
                                  "1encouragement_pressed()");
    m_ui->encouragementField->set_read_only(true);
    // Read-only hides the icon button, the only way to the frequency: its
    // owner shows it again.
    if (QPushButton* button = m_ui->encouragementField->icon_button()) {
        button->show();
        m_ui->encouragementField->update_buttons();
    }
    m_ui->urlField->setToolTip(QString::fromStdString(ZQDPerson::contact_url_help()));
    if (prompt.empty())
        m_ui->addLabel->hide();
    else
        m_ui->addLabel->setText(QString::fromStdString(prompt));
}

// The Ui class must be complete where unique_ptr deletes it, which it is here and not in a header
// that only declares it.
ZQDPersonEditQt::~ZQDPersonEditQt() {}

std::ostream& ZQDPersonEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PersonEditQt", stream, indent);
    ZQDEntryEditPageQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDPersonEditQt::focus_first_field()
{
    m_ui->firstNameField->setFocus(Qt::OtherFocusReason);
    return ZQErrC_ok;
}

// Uses m_person without a test, so callers must have ruled out null first, as both of them do.
void ZQDPersonEditQt::show_encouragement()
{
    zq_line_edit_set_text(m_ui->encouragementField, m_person->encouragement().describe(m_person));
}

int ZQDPersonEditQt::do_update_display()
{
    if (!m_person)
        return ZQErrC_ok;
    ZQPersonMgr& people = m_zuvor->person_mgr();
    // With no groups at all there is nothing to tick, so the list is hidden.
    if (people.person_data().groups().count() == 0)
        m_ui->groupList->hide();
    zq_line_edit_set_text(m_ui->firstNameField, m_person->first_name());
    zq_line_edit_set_text(m_ui->surnameField, m_person->surname());
    zq_line_edit_set_text(m_ui->emailField, m_person->email());
    zq_line_edit_set_text(m_ui->urlField, m_person->contact_url());
    m_ui->contactCheckbox->setChecked(m_person->contact());
    show_encouragement();

    const std::vector<int>& member = m_person->groups();
    const ZQIdString groups = people.group_list(false);
    ZQSelectListQt* list = m_ui->groupList;
    ZQ_CHECK(list->begin_refill());
    for (int i = 0; i < groups.count(); ++i) {
        const int id = groups.id_at(i).m_id;
        // A choice starts ticked if the person is already in that group: for groups 2, 4 and 9 and
        // a person in 4 and 9, the first is clear and the other two are ticked.
        list->add_choice(groups.id_at(i), groups.name_at(i), std::find(member.begin(), member.end(), id) != member.end());
    }
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

int ZQDPersonEditQt::save_changes(bool closing)
{
    if (!m_person)
        return ZQErrC_ok;
    // Both names are stored trimmed, so " Anna Maria " becomes "Anna Maria".
    m_person->set_first_name(trimmed_text(m_ui->firstNameField));
    m_person->set_surname(trimmed_text(m_ui->surnameField));
    m_person->set_email(zq_line_edit_text(m_ui->emailField));
    m_person->set_contact_url(zq_line_edit_text(m_ui->urlField));
    // In the order they were ticked, each group once.
    std::vector<int> groups;
    // Ticks of 4, 9 and 4 again are stored as 4, 9.
    for (const ZQId& id : m_ui->groupList->m_ticked)
        if (std::find(groups.begin(), groups.end(), id.m_id) == groups.end())
            groups.push_back(id.m_id);
    m_person->set_groups(groups);
    m_person->set_contact(m_ui->contactCheckbox->isChecked());
    // Comes after the setters so that it works on the person as the form now describes them.
    m_person->update_reminder();
    // A save that does not close changes the person but leaves the edit open.
    if (closing)
        ZQ_CHECK(m_zuvor->finish_edit(m_person->id(), EditOperation));
    return ZQErrC_ok;
}

// Moves the focus from first name to surname and from surname to e-mail; from other fields it
// stays. It has to be called through a signal, because sender() is null on a direct call and
// neither branch then applies.
void ZQDPersonEditQt::enter_pressed()
{
    QObject* from = sender();
    if (from == m_ui->firstNameField)
        m_ui->surnameField->setFocus();
    else if (from == m_ui->surnameField)
        m_ui->emailField->setFocus();
}

void ZQDPersonEditQt::encouragement_pressed()
{
    if (!m_person)
        return;
    zq_show_failure(
        [this] {
            // The rule is handed over by address and changed in place, so the person holds the new
            // frequency without a later copy.
            ZQ_CHECK(ZQDateRepeatQt::edit_repeat(&m_person->encouragement(), nullptr, m_person->reminder(), false,
                                                 this));
            // Run modally the rule is edited by now; the field shows it.
            if (!widget_mgr())
                show_encouragement();
            return ZQErrC_ok;
        },
        ZQ_HERE);
}

} // namespace ZQTarvel
