/*
 * Lets the user tick the people who get a prepared message, then hands that message to the mail
 * call. do_update_display lists the people with an address and ticks those in the caller's vector;
 * ok_pressed checks the ticked ids again, writes them back through m_recipients and sends. The
 * vector is shared with the caller and not copied, whereas the subject and body are kept as
 * copies.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerEmailQt.h"

#include "LibComms/email/ZQEmail.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonData.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "ui_ZQDPrayerEmailQt.h"

#include <QPointer>

namespace ZQTarvel {

namespace {

// A live person with an address, or none.
const ZQDPerson* addressed_person(const ZQZuvor& zuvor, int id)
{
    const ZQDPerson* person = zuvor.person_mgr().find_person(id);
    // The test matches the one that fills the list, so a person who could not be listed now is not
    // sent to either.
    return person && person->state() != 'D' && !person->email().empty() ? person : nullptr;
}

} // namespace

ZQDPrayerEmailQt::ZQDPrayerEmailQt(ZQZuvor* zuvor, const std::string& subject, const std::string& body,
                                   std::vector<int>* recipients, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPrayerEmailQt), m_zuvor(zuvor), m_subject(subject), m_body(body),
      m_recipients(recipients)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDPrayerEmailQt::ok_pressed, this, &ZQDPrayerEmailQt::cancel_pressed);
    bar->set_help(this, "prayer_email.html", "This page lets send an email for this prayer.");
    // People by name.
    m_ui->emailList->sortByColumn(1, Qt::AscendingOrder);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDPrayerEmailQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPrayerEmailQt::cancel_pressed);
}

ZQDPrayerEmailQt::~ZQDPrayerEmailQt() {}

int ZQDPrayerEmailQt::open_dialog(ZQZuvor* zuvor, const std::string& subject, const std::string& body,
                                  std::vector<int>* recipients, ZQSlotQt slot, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    // Checked here because the fill and OK both dereference the pointer without a further test.
    if (!recipients)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: recipients != nullptr");
    ZQDPrayerEmailQt* dialog = new ZQDPrayerEmailQt(zuvor, subject, body, recipients, parent);
    // A modal run has deleted the dialog by the time it returns.
    QPointer<ZQDPrayerEmailQt> alive(dialog);
    // The slot is connected before the page opens, since a modal run would already have sent
    // finished_closing by the time the call returned.
    int status = slot.is_empty() ? ZQErrC_ok : slot.connect(dialog, SIGNAL(finished_closing(int)));
    if (!error_is_failure(status))
        status = ZQWidgetMgrQt::open_as_page(dialog, false, false);
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        delete alive.data();
        return failed;
    }
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerEmailQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerEmailQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDPrayerEmailQt::do_update_display()
{
    ZQSelectListQt* list = m_ui->emailList;
    ZQ_CHECK(list->begin_refill());
    const ZQDBContainer<ZQDPerson>& people = m_zuvor->person_mgr().person_data().people();
    for (int i = 0; i < people.count(); ++i) {
        const ZQDPerson* person = people.get(i);
        if (person && person->state() != 'D' && !person->email().empty())
            list->add_choice(ZQId(person->id(), -1, -1), person->full_name(), false);
    }
    // Comes after the rows are added. The caller's ids may include people who are not listed;
    // ok_pressed leaves those out.
    list->set_ticked(*m_recipients);
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

// The caller's vector is replaced before the mail is sent, so it holds the new choice even when
// sending fails and the dialog stays open. With 3, 7 and 9 ticked and 7 now without an address, it
// becomes 3, 9 and two addresses are joined.
void ZQDPrayerEmailQt::ok_pressed()
{
    // Only people still listed stay recipients: a ticked id whose person
    // lost the address, or is gone, drops out.
    std::vector<int> ticked;
    std::string addresses;
    for (int id : m_ui->emailList->m_ticked.ids()) {
        const ZQDPerson* person = addressed_person(*m_zuvor, id);
        if (!person)
            continue;
        ticked.push_back(id);
        // The separator goes before each address but the first, so the text neither starts nor
        // ends with a comma.
        if (!addresses.empty())
            addresses += ", ";
        addresses += person->email();
    }
    *m_recipients = ticked;
    // The link form encodes every part, so nothing in the subject or body
    // can add a recipient or a header.
    if (!addresses.empty() &&
        error_show(email_send(m_subject, addresses, m_body, std::string(), true), ZQSevSerious) >= ZQSevSerious)
        return;
    // Also reached when nobody is left to write to: no mail is sent and the caller gets an empty
    // list.
    close_dialog(ZQErrC_ok);
}

void ZQDPrayerEmailQt::cancel_pressed()
{
    // The caller's vector is untouched, and the status tells the slot that this was not an OK.
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
