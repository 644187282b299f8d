/*
 * Checks a person object: names, group membership, storage, contact links and the reminder dates
 * that follow from recorded contacts. The tests share one clock that stands at Now, and the
 * expected reminders are worked out from that moment, so a test that moves the clock has to put it
 * back. Storage tests go through record and read_person; the reminder tests set up an
 * encouragement rule, call one of the reminder methods and look at the resulting date. An
 * end-of-time date stands for having no reminder or no contact.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/ZQDPerson.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// 2027-01-15 10:30 UTC.
const ZQDate Now(2027, 1, 15, 10, 30, 0, 0, 0);

std::unique_ptr<ZQDPerson> read_person(const std::string& text, int version)
{
    return read_record<ZQDPerson>(text, version);
}

// Gives the smallest rule that counts as repeating: every single day, with no time of day set.
// Tests that need a certain hour add it themselves with set_times.
void make_daily(ZQDateRepeat& rule)
{
    rule.set_type(ZQDateRepeat::Days);
    rule.set_interval(1);
}

} // namespace

class TestDPerson : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    // The clock is installed once for the whole class and not once per test, so a change to it
    // lasts into the following tests.
    void initTestCase() { m_clock.emplace(Now); }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    void new_person_defaults()
    {
        ZQDPerson p;
        QCOMPARE(p.kind_letter(), 'P');
        QCOMPARE(p.capabilities(), 2);
        QVERIFY(p.contact());
        QVERIFY(p.reminder().is_end_of_time());
        QVERIFY(p.last_contact().is_end_of_time());
        QVERIFY(!p.encouragement().is_repeating());
        QVERIFY(p.groups().empty());
        std::ostringstream dump;
        p.dump(dump, 0);
        QCOMPARE(dump.str().substr(0, 13), std::string("PrayerPerson\n"));
    }

    // The rows cover each combination of empty and filled parts: the joining space appears only
    // when both are present, so a lone name has no space before or after it.
    void full_name_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("full");
        QTest::newRow("both") << "Ann Marie" << "Smith" << "Ann Marie Smith";
        QTest::newRow("first only") << "Ann" << "" << "Ann";
        QTest::newRow("surname only") << "" << "Smith" << "Smith";
        QTest::newRow("neither") << "" << "" << "";
    }
    void full_name()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, full);
        ZQDPerson p;
        p.set_first_name(first.toStdString());
        p.set_surname(last.toStdString());
        QCOMPARE(qs(p.full_name()), full);
    }

    // Setters trim white space first and then compare with the current value, so assigning an
    // equal value is no change. Callers can write a whole form back without marking the person as
    // modified.
    void names_are_cleaned_and_unchanged_names_stamp_nothing()
    {
        ZQDPerson p;
        p.set_id(4, Now, true);
        p.set_first_name("  \tAnn \n");
        QCOMPARE(p.first_name(), std::string("Ann"));
        const std::int64_t stamp = p.last_update();
        const ZQDate modified = p.modify_time();
        // Time has to pass before the repeated assignments. Otherwise a setter that wrongly
        // stamped the person would write the same modify time, and the second comparison would not
        // notice.
        m_clock->advance_seconds(5);
        p.set_first_name("Ann");
        p.set_surname("");
        p.set_email("");
        p.set_contact(true);
        QCOMPARE(p.last_update(), stamp);
        QCOMPARE(p.modify_time(), modified);
        p.set_surname(" Smith ");
        QCOMPARE(p.surname(), std::string("Smith"));
        QVERIFY(p.last_update() > stamp);
        // Puts the shared clock back, since the later tests count from Now.
        m_clock->set(Now);
    }

    void groups_keep_no_repeats_and_follow_renumbering()
    {
        ZQDPerson p;
        p.add_group(7);
        p.add_group(9);
        // Adding 7 a second time changes nothing, and the order of first addition is kept.
        p.add_group(7);
        QCOMPARE(p.groups(), std::vector<int>({7, 9}));
        QVERIFY(p.in_group(9));
        QVERIFY(!p.in_group(8));
        // Unlike add_group, set_groups takes the list as given, repeats included. That lets the
        // next check show that replace_id changes every occurrence: 7 becomes 12 in both places
        // and {7, 3, 7} turns into {12, 3, 12}.
        p.set_groups({7, 3, 7});
        QCOMPARE(p.replace_id(7, 12), ZQErrC_ok);
        QCOMPARE(p.groups(), std::vector<int>({12, 3, 12}));
    }

    void stored_form_round_trip()
    {
        ZQDPerson p;
        p.set_id(6, Now, true);
        p.set_first_name("Ann");
        p.set_surname("Smith");
        p.set_email("ann@example.org");
        // The placeholder is stored as typed. It is filled in when a link is built, not when the
        // template is set or saved.
        p.set_contact_url("tel:$<Email>");
        p.set_groups({3, 4});
        p.set_contact(false);
        make_daily(p.encouragement());
        p.set_reminder(ZQDate(2027, 2, 1, 15, 0, 0, 0, 0));
        // Comes after set_reminder and can set a new reminder from the daily rule. The copy is
        // therefore compared with p.reminder() further down, not with the date given above.
        p.record_contact();
        p.set_summary("Summary");
        const std::string text = record(p, 15);
        QVERIFY2(text.compare(0, 10, "{ZQDPerson") == 0, text.c_str());
        // Each field set above must leave its own key in the text. Passing the tag as the message
        // makes a failure name the key that is absent.
        for (const char* tag : {"n", "s", "e", "cu", "g", "cn", "en", "rm", "lc", "D+s", "d+I"})
            QVERIFY2(has_tag(text, tag), tag);
        std::unique_ptr<ZQDPerson> back = read_person(text, 15);
        QVERIFY(back);
        QCOMPARE(back->first_name(), std::string("Ann"));
        QCOMPARE(back->surname(), std::string("Smith"));
        QCOMPARE(back->email(), std::string("ann@example.org"));
        QCOMPARE(back->contact_url(), std::string("tel:$<Email>"));
        QCOMPARE(back->groups(), std::vector<int>({3, 4}));
        QVERIFY(!back->contact());
        QVERIFY(back->encouragement().is_repeating());
        QCOMPARE(back->encouragement().to_text(), p.encouragement().to_text());
        QCOMPARE(back->reminder(), p.reminder());
        QCOMPARE(back->last_contact(), Now);
        QCOMPARE(back->summary(), std::string("Summary"));
        QCOMPARE(back->id(), 6);
        QCOMPARE(record(*back, 15), text);
    }

    // An absent cn key reads as contact on, so the flag needs writing only when it is off.
    // Changing the default of one side without the other would flip the flag of stored people.
    void contact_flag_is_written_only_when_off()
    {
        ZQDPerson on;
        const std::string text = record(on, 15);
        QVERIFY(!has_tag(text, "cn"));
        QVERIFY(!has_tag(text, "n"));
        std::unique_ptr<ZQDPerson> back = read_person(text, 15);
        QVERIFY(back);
        QVERIFY(back->contact());
        ZQDPerson off;
        off.set_contact(false);
        QVERIFY(has_tag(record(off, 15), "cn"));
    }

    void older_block_reads_long_keys_and_joins_the_person_container()
    {
        // A list is stored as one line per entry: the two group lines become {5, 6}, in the order
        // read. The old container letter R must come back as p.
        const std::string text = "{PrayerPerson\n!name!Ann\n!surname!Smith\n!cURL!mailto:$<Email>\n!group!5\n"
                                 "!group!6\n!ZQDBObject+I!8\n!ZQDBObject+C!R\n}\n";
        std::unique_ptr<ZQDPerson> p = read_person(text, 9);
        QVERIFY(p);
        QCOMPARE(p->first_name(), std::string("Ann"));
        QCOMPARE(p->surname(), std::string("Smith"));
        QCOMPARE(p->contact_url(), std::string("mailto:$<Email>"));
        QCOMPARE(p->groups(), std::vector<int>({5, 6}));
        QCOMPARE(p->id(), 8);
        QCOMPARE(p->container_tag(), std::string("p"));
        QVERIFY(p->contact());
        QCOMPARE(p->retained_entries().count(), 0);
        // Written again in the current form under the current class name.
        const std::string now = record(*p, 15);
        QVERIFY2(now.compare(0, 10, "{ZQDPerson") == 0, now.c_str());
        QVERIFY(has_tag(now, "n"));
        // The long key must be gone after rewriting, so that a record does not carry the same name
        // twice in two spellings.
        QVERIFY(!has_tag(now, "name"));
    }

    void create_copies_people_and_refuses_other_classes()
    {
        ZQDPerson p;
        p.set_first_name("Ann");
        p.add_group(2);
        ZQObject* made = nullptr;
        QCOMPARE(ZQDPerson::create(&made, &p), ZQErrC_ok);
        std::unique_ptr<ZQObject> owned(made);
        ZQDPerson* copy = dynamic_cast<ZQDPerson*>(made);
        QVERIFY(copy);
        QCOMPARE(copy->first_name(), std::string("Ann"));
        QCOMPARE(copy->groups(), std::vector<int>({2}));

        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        const int code = zq_caught_code([&] { ZQDPerson::create(&none, &other); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        // A refused copy leaves the output pointer null, so a caller that catches the error has
        // nothing to delete.
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDPerson failed.") != std::string::npos);
    }

    // Values go in percent-encoded, so no value can add recipients,
    // parameters, placeholders or a scheme of its own.
    void contact_links_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("zuvorTemplate");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("link");
        // In the simplest case the @ of the address becomes %40 and the space in the details
        // becomes %20, while the ? and = of the template itself stay as they are.
        QTest::newRow("template") << "" << "mailto:$<Email>?body=$<Details>" << "ann@example.org"
                                  << "Lunch today" << "mailto:ann%40example.org?body=Lunch%20today";
        // A link of the person's own is used before the general template, which serves people who
        // have none.
        QTest::newRow("own link wins") << "https://chat.example/$<FirstName>" << "mailto:$<Email>" << "a@b"
                                       << "" << "https://chat.example/Ann";
        // The ?, = and & inside the address are encoded to %3F, %3D and %26, so the mail program
        // sees one long recipient and no cc or bcc field.
        QTest::newRow("no extra recipients") << "" << "mailto:$<Email>" << "a@b?cc=x@y&bcc=z@w" << ""
                                             << "mailto:a%40b%3Fcc%3Dx%40y%26bcc%3Dz%40w";
        // The details hold the text of a placeholder. It comes out encoded as %24%3CLastName%3E,
        // while the genuine placeholder at the end of the template still becomes Smith.
        QTest::newRow("no second substitution") << "" << "tel:1?t=$<Details>&n=$<LastName>" << ""
                                                << "$<LastName>" << "tel:1?t=%24%3CLastName%3E&n=Smith";
        // The scheme is recognised whatever its letter case, and the link keeps the capitals it
        // was written with.
        QTest::newRow("full name") << "" << "HTTP://x/$<FullName>" << "" << "" << "HTTP://x/Ann%20Smith";
        QTest::newRow("other scheme refused") << "" << "file:///home/$<FirstName>" << "" << "" << "";
        QTest::newRow("script refused") << "javascript:alert('$<Email>')" << "" << "" << "" << "";
        // The template has no scheme of its own, and one that arrives through a value does not
        // count. The result is an empty link, the same answer as for a refused scheme.
        QTest::newRow("value cannot make the scheme") << "" << "$<Email>" << "javascript:alert(1)" << "" << "";
        QTest::newRow("no template") << "" << "" << "a@b" << "" << "";
    }
    void contact_links()
    {
        QFETCH(QString, own);
        QFETCH(QString, zuvorTemplate);
        QFETCH(QString, email);
        QFETCH(QString, details);
        QFETCH(QString, link);
        ZQDPerson p;
        // The names are the same for every row, so the rows above can rely on Ann and Smith
        // without listing them.
        p.set_first_name("Ann");
        p.set_surname("Smith");
        p.set_email(email.toStdString());
        p.set_contact_url(own.toStdString());
        QCOMPARE(qs(p.build_contact_url(zuvorTemplate.toStdString(), details.toStdString())), link);
    }

    void help_text_lists_the_placeholders()
    {
        const std::string help = ZQDPerson::contact_url_help();
        // The opening text is 36 characters long with its final space; the count has to change
        // together with the wording.
        QVERIFY(help.compare(0, 36, "A URL that can be opened to contact ") == 0);
        QVERIFY(help.find("$<LastName>  The person's last name.\n") != std::string::npos);
        QVERIFY(help.find("$<Details>   Additional details including an event name.\n") != std::string::npos);
    }

    void recording_a_contact_without_encouragement()
    {
        ZQDPerson p;
        p.set_reminder(ZQDate(2027, 1, 10, 9, 0, 0, 0, 0));
        // set_reminder keeps the day and drops the time: 09:00 comes back as midnight. A reminder
        // is thus due from the start of its day.
        QCOMPARE(p.reminder(), ZQDate(2027, 1, 10, 0, 0, 0, 0, 0));
        QVERIFY(p.reminder_due());
        // With no repeating encouragement there is no next date to work out, so recording the
        // contact clears the reminder and leaves only the contact time.
        p.record_contact();
        QVERIFY(p.reminder().is_end_of_time());
        QVERIFY(!p.reminder_due());
        QVERIFY(p.contacted_today());
        QCOMPARE(p.last_contact(), Now);
        // A default-constructed date is the way to clear a reminder: it is stored as end of time.
        p.set_reminder(ZQDate());
        QVERIFY(p.reminder().is_end_of_time());
    }

    void recording_a_contact_with_encouragement_sets_the_next_reminder()
    {
        ZQDPerson p;
        make_daily(p.encouragement());
        p.record_contact();
        QVERIFY(p.reminder().is_valid());
        // The next reminder must lie strictly after the contact. Were it equal to Now, the person
        // would be due again at once.
        QVERIFY(p.reminder() > Now);
        QVERIFY(!p.reminder_due());
    }

    void a_contact_before_the_days_time_is_reminded_the_same_day()
    {
        // The old clock value is kept so that it can be put back before the comparison below; a
        // failing comparison returns at once and would otherwise leave the clock moved.
        const std::int64_t kept = m_clock->seconds();
        m_clock->set(ZQDate(2027, 0, 14, 7, 0, 0, 0, 0));
        ZQDPerson p;
        make_daily(p.encouragement());
        // The daily rule now has a time, 8 × 3600 seconds or 08:00. The contact at 07:00 comes
        // before it, so the next occurrence is still on that day, and the reminder keeps the 08:00
        // instead of being cut to midnight.
        p.encouragement().set_times({ZQDuration(8 * 3600)});
        p.record_contact();
        const ZQDate reminder = p.reminder();
        m_clock->set(kept);
        QCOMPARE(reminder.utc_text(), ZQDate(2027, 0, 14, 8, 0, 0, 0, 0).utc_text());
    }

    void update_reminder_data()
    {
        QTest::addColumn<bool>("repeats");
        QTest::addColumn<bool>("contact");
        QTest::addColumn<bool>("validBefore");
        QTest::addColumn<bool>("todayAfter");
        QTest::addColumn<bool>("endAfter");
        // A reminder is created for today only when the rule repeats, contact is on and none is
        // set yet. One that is already set stays, even if its day has passed. Without a repeating
        // rule it is cleared, set or not. Where both result columns are false, the earlier date
        // must survive.
        QTest::newRow("repeating, no reminder") << true << true << false << true << false;
        QTest::newRow("repeating, contact off") << true << false << false << false << true;
        QTest::newRow("repeating, reminder set") << true << true << true << false << false;
        QTest::newRow("not repeating, reminder set") << false << true << true << false << true;
        QTest::newRow("not repeating, none") << false << true << false << false << true;
    }
    void update_reminder()
    {
        QFETCH(bool, repeats);
        QFETCH(bool, contact);
        QFETCH(bool, validBefore);
        QFETCH(bool, todayAfter);
        QFETCH(bool, endAfter);
        ZQDPerson p;
        if (repeats)
            make_daily(p.encouragement());
        p.set_contact(contact);
        const ZQDate earlier(2027, 1, 3, 0, 0, 0, 0, 0);
        // The date is before Now, so a reminder left untouched can be told apart from one set to
        // the start of today.
        if (validBefore)
            p.set_reminder(earlier);
        p.update_reminder();
        if (todayAfter)
            QCOMPARE(p.reminder(), date_start_of_day(Now));
        else if (endAfter)
            QVERIFY(p.reminder().is_end_of_time());
        else
            QCOMPARE(p.reminder(), earlier);
    }

    void remind_today_only_with_contact_on()
    {
        ZQDPerson p;
        p.remind_today();
        QCOMPARE(p.reminder(), date_start_of_day(Now));
        // With contact off the call does nothing, and the person stays without a reminder.
        ZQDPerson off;
        off.set_contact(false);
        off.remind_today();
        QVERIFY(off.reminder().is_end_of_time());
    }
};

QTEST_GUILESS_MAIN(TestDPerson)
#include "tst_dperson.moc"
