/*
 * Opens the entry editor on a prayer, works its page as a user would and checks what was saved.
 * Each test prepares and commits its data, then hands edit() a step that runs on the open dialog
 * and has to end it with OK or Cancel. The step mostly notes what it sees in locals of the test;
 * once no modal dialog is left, the test compares these with the prayer, its updates and the undo
 * label. The setting that hides the guide lives outside the zuvor, so init() sets it again for
 * every test.
 */
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerEditQt.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"

#include <QScrollArea>
#include <QTextEdit>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

namespace {

QTextEdit* details(QWidget* d)
{
    return d->findChild<QTextEdit*>("detailsField");
}

// Stores the setting that keeps the guide hidden. It is a system setting, not part of a test's
// zuvor, so a new database does not reset it; guide() and picture() change it and rely on the next
// init() to put it back.
void close_guide()
{
    (void)ZQParam::instance()->set_system(ZQGuideFormQt::settings_key(ZQDPrayerEditQt::GuidePage),
                                          ZQGuideFormQt::ClosedValue); // Set-up: what the test checks follows.
}

} // namespace

class TestDPrayerEdit : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    PrayerZuvor m_zuvor;
    // The type given to the prayers of add_prayer(). It is added first, which also makes it the
    // default type.
    ZQDPrayerType* m_family = nullptr;
    // The type to change to; its urgency of 8 tells its schedule apart from the prayer's own.
    ZQDPrayerType* m_church = nullptr;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // Leaves the prayer uncommitted, so that a test can set more on it first. The caller commits
    // before it opens the editor.
    ZQDPrayer* add_prayer(const std::string& summary, const std::string& text)
    {
        ZQDPrayer* p = nullptr;
        if (m_zuvor.prayers().new_prayer(p, m_family->id()) != ZQErrC_ok)
            return nullptr;
        p->set_summary(summary);
        p->set_text(text);
        return p;
    }
    // Opens the entry editor on the prayer (-1: a new one) and runs the step
    // on its page.
    [[nodiscard]] int edit(int id, std::function<void(ZQDEntryEditQt*, ZQDPrayerEditQt*)> step)
    {
        // Registered before the editor opens, so that the step is there when the dialog appears.
        // Steps hold references to the caller's locals, which is why callers wait until no modal
        // widget is active before they read them or return.
        when_modal<ZQDEntryEditQt>([step](ZQDEntryEditQt* d) { step(d, d->prayer_page()); });
        // The result tells only that the editor opened without error: steps that cancel get
        // ZQErrC_ok just as those that save.
        return ZQDEntryEditQt::open_prayer(db(), id, -1, -1, false, ZQSlotQt(), nullptr);
    }
    // The number of updates linked to the prayer; replaced details end up as one of these.
    int updates_of(const ZQDPrayer* p) const
    {
        ZQPtrArray<ZQDJournal> list;
        p->updates(list);
        return list.count();
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dprayereditqt")); }
    void init()
    {
        install_screen_hooks();
        m_home.reset_clock();
        QVERIFY(m_zuvor.open(m_home.next_path()));
        m_family = m_zuvor.add_type("Family");
        m_church = m_zuvor.add_type("Church");
        m_church->schedule_for_edit().set_urgency(8);
        QVERIFY(m_family && m_church && m_zuvor.commit());
        // Hidden by default, so that tests which are not about the guide see the page without it.
        close_guide();
    }
    void cleanup()
    {
        // Ends the driving of dialogs before the error count is read and the database is closed.
        end_driving();
        QCOMPARE(ShownErrors::count(), 0);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // The page alone under "Prayer"; OK commits every field as "Edit Prayer".
    void ok_saves()
    {
        ZQDPrayer* p = add_prayer("Ann's job", "Interview on Friday");
        QVERIFY(p && m_zuvor.commit());
        // Filled in the step, compared after it. A failed check inside the step would return from
        // the lambda before ok(d) and leave the dialog open.
        QString title, summary;
        bool pageShown = false;
        QCOMPARE(edit(p->id(),
                      [&](ZQDEntryEditQt* d, ZQDPrayerEditQt* page) {
                          title = d->windowTitle();
                          pageShown = page && page->isVisible();
                          summary = field(page, "summaryField")->text();
                          retype(field(page, "summaryField"), "Ann's new job");
                          retype(details(page), "Started well");
                          ok(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QCOMPARE(title, QString("Prayer"));
        QVERIFY(pageShown);
        QCOMPARE(summary, QString("Ann's job"));
        QCOMPARE(p->summary(), std::string("Ann's new job"));
        QCOMPARE(p->text(), std::string("Started well"));
        QCOMPARE(db()->undo_label(), std::string("Edit Prayer"));
        // Saving an existing prayer does not choose it for today; new_prayer_auto_selected() shows
        // the other case.
        QVERIFY(!p->auto_selected());
    }

    // A new prayer saved with OK is chosen for today.
    void new_prayer_auto_selected()
    {
        QCOMPARE(edit(-1,
                      [&](ZQDEntryEditQt* d, ZQDPrayerEditQt* page) {
                          retype(field(page, "summaryField"), "Rain");
                          ok(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QCOMPARE(m_zuvor.prayers().prayer_count(), 1);
        // The database is new in each test, so the prayer at 0 is the one just made.
        QVERIFY(m_zuvor.prayers().prayer_at(0)->auto_selected());
        QCOMPARE(db()->undo_label(), std::string("Edit Prayer"));
    }

    // The replace button only with details; Ok moves them into an update,
    // Cancel leaves them.
    void replace_details_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");
        // Three ways through: the details move into an update, the question is cancelled, or there
        // is nothing to move and so no question. The last row needs no answer.
        QTest::newRow("moved") << "Old news"
                               << "Ok";
        QTest::newRow("kept") << "Old news"
                              << "Cancel";
        QTest::newRow("no details") << ""
                                    << "";
    }
    void replace_details()
    {
        QFETCH(QString, text);
        QFETCH(QString, answer);
        ZQDPrayer* p = add_prayer("Ann", text.toStdString());
        QVERIFY(p && m_zuvor.commit());
        bool buttonThere = false;
        QString shownAfter;
        QuestionSeen seen;
        QCOMPARE(edit(p->id(),
                      [&](ZQDEntryEditQt* d, ZQDPrayerEditQt* page) {
                          buttonThere = bar_button(d, "Save the old details") != nullptr;
                          if (buttonThere) {
                              // The answer is set up before the press, because the question comes
                              // up as a result of it.
                              answer_question(seen, answer);
                              press(d, "Save the old details");
                              // Both waits are needed before going on: first for the question to
                              // have been asked, then for its box to be dealt with, so that the
                              // page is read in its final state.
                              QVERIFY(wait_for([&] { return seen.asked; }));
                              QVERIFY(zq_box_answered(d));
                          }
                          // Read before OK, to tell what the page shows apart from what is stored
                          // afterwards.
                          shownAfter = details(page)->toPlainText();
                          ok(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QCOMPARE(buttonThere, !text.isEmpty());
        // Without details the button is missing and no question was seen, so there is nothing more
        // to compare.
        if (!buttonThere)
            return;
        QCOMPARE(seen.title, QString("Replace Details"));
        const bool moved = answer == "Ok";
        // For "Old news", Ok leaves the field and the stored text empty and makes 1 update; Cancel
        // keeps "Old news" in both and makes 0.
        QCOMPARE(shownAfter, moved ? QString() : text);
        QCOMPARE(QString::fromStdString(p->text()), moved ? QString() : text);
        QCOMPARE(updates_of(p), moved ? 1 : 0);
    }

    // Another type brings its schedule at once; the same type changes nothing.
    void type_takes_schedule()
    {
        ZQDPrayer* p = add_prayer("Ann", "");
        // The prayer's own urgency, set apart from its type. If it still shows as 3.0 after Family
        // is chosen again, the schedule was left alone.
        p->schedule_for_edit().set_urgency(3);
        QVERIFY(m_zuvor.commit());
        QString sameShown, otherShown;
        QCOMPARE(edit(p->id(),
                      [&](ZQDEntryEditQt* d, ZQDPrayerEditQt* page) {
                          ZQComboBoxQt* combo = page->findChild<ZQComboBoxQt*>("typeCombo");
                          // The slot is called directly, since pick() sends no key when the entry
                          // is already the current one.
                          page->on_typeCombo_idSelected(ZQId(m_family->id()));
                          sameShown = label(page, "scheduleField")->text();
                          pick(combo, "Church");
                          // Read before OK: the new schedule has to show as soon as the type
                          // changes, not just after saving.
                          otherShown = label(page, "scheduleField")->text();
                          ok(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QCOMPARE(sameShown, QString("3.0"));
        QCOMPARE(otherShown, QString("8.0"));
        QCOMPARE(p->type_id(), m_church->id());
        QCOMPARE(p->schedule().urgency(), 8.0);
    }

    // The person field links a person by name, makes a new one, or none.
    void person_field_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("linked");
        QTest::addColumn<int>("people");
        // Blanks at the ends are dropped and a run of tabs and spaces counts as one, so the text
        // matches "Ann Smith" and the number of people stays 1.
        QTest::newRow("existing, loose blanks") << "  Ann\t  Smith "
                                                << "Ann Smith" << 1;
        // No such person yet, so one is made: 2 people with the one added in the test.
        QTest::newRow("new person") << "Bob van Dyke"
                                    << "Bob van Dyke" << 2;
        // Blanks alone count as no name: the link is cleared and no person is made.
        QTest::newRow("empty") << " \t "
                               << "" << 1;
    }
    void person_field()
    {
        QFETCH(QString, typed);
        QFETCH(QString, linked);
        QFETCH(int, people);
        // One person exists before each row, which is where the expected counts of 1 and 2 start
        // from.
        QVERIFY(m_zuvor.add_person("Ann Smith"));
        ZQDPrayer* p = add_prayer("Work", "");
        QVERIFY(p && m_zuvor.commit());
        QCOMPARE(edit(p->id(),
                      [&](ZQDEntryEditQt* d, ZQDPrayerEditQt* page) {
                          retype(field(page, "personField"), typed);
                          ok(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        ZQPersonMgr& mgr = db()->person_mgr();
        QCOMPARE(mgr.people_list(std::string()).count(), people);
        if (linked.isEmpty()) {
            // -1 is the id of a prayer linked to nobody.
            QCOMPARE(p->person_id(), -1);
            return;
        }
        const ZQDPerson* person = mgr.find_person_by_name(linked.toStdString());
        QVERIFY(person);
        QCOMPARE(p->person_id(), person->id());
        // Two people occur only in the row that makes one, so this checks that the new name comes
        // back whole, as typed.
        if (people == 2)
            QCOMPARE(person->full_name(), std::string("Bob van Dyke"));
    }

    // With the initial update on, a new prayer's update editor follows the
    // page with its prompt.
    void initial_update()
    {
        m_zuvor.prayers().prayer_data().set_initial_update(true);
        QString prompt;
        // Declared outside the step because the lambda schedules itself again by this name; it has
        // to live as long as a timer may still call it.
        std::function<void()> look;
        QCOMPARE(edit(-1,
                      [&](ZQDEntryEditQt* d, ZQDPrayerEditQt*) {
                          // The update's editor comes up over the prayer's.
                          look = [&, d] {
                              auto* j = qobject_cast<ZQDEntryEditQt*>(QApplication::activeModalWidget());
                              // As long as no dialog or still the prayer's own is in front, look
                              // again in 5 ms.
                              if (!j || j == d) {
                                  QTimer::singleShot(5, driving_context(), look);
                                  return;
                              }
                              // Read before the cancel, which closes the dialog the text belongs
                              // to. A prompt that is no longer empty is also the sign the step
                              // waits for.
                              prompt = j->findChild<QTextEdit*>("entryDetails")->placeholderText();
                              cancel(j);
                          };
                          // Started through the event loop, so that the wait below is already
                          // running when the update's editor is dealt with.
                          QTimer::singleShot(0, driving_context(), look);
                          QVERIFY(wait_for([&] { return !prompt.isEmpty(); }));
                          // The prayer's editor has to be in front again before its Cancel button
                          // is pressed.
                          QVERIFY(wait_for([&] { return QApplication::activeModalWidget() == d; }));
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QCOMPARE(prompt, QString("Enter the initial update for the prayer."));
        // Both editors were cancelled, so the new prayer must be gone as well.
        QCOMPARE(m_zuvor.prayers().prayer_count(), 0);
    }

    // The guide shows until the user closes it, never after.
    void guide()
    {
        (void)ZQParam::instance()->set_system(ZQGuideFormQt::settings_key(ZQDPrayerEditQt::GuidePage),
                                              ""); // Set-up: what the test checks follows.
        ZQDPrayer* p = add_prayer("Ann", "");
        QVERIFY(p && m_zuvor.commit());
        // Each starts as the opposite of what is expected, so a step that never ran fails the
        // test.
        bool first = false, second = true;
        QCOMPARE(edit(p->id(),
                      [&](ZQDEntryEditQt* d, ZQDPrayerEditQt* page) {
                          first = page->findChild<ZQGuideFormQt*>("urgencyGuide")->isVisible();
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        // The closing is done through the setting, not by a click on the guide.
        close_guide();
        QCOMPARE(edit(p->id(),
                      [&](ZQDEntryEditQt* d, ZQDPrayerEditQt* page) {
                          second = page->findChild<ZQGuideFormQt*>("urgencyGuide")->isVisible();
                          cancel(d);
                      }),
                 ZQErrC_ok);
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QVERIFY(first);
        QVERIFY(!second);
    }

    void picture()
    {
        QVERIFY(m_zuvor.add_person("Ann Smith"));
        ZQDPrayer* plain = add_prayer("Ann's new job", "");
        ZQDPrayer* full = add_prayer("Church roof", "The builders start on Monday; pray for dry weather and safety.");
        QVERIFY(plain && full && m_zuvor.commit());
        int saved = 0;
        // A failed check in here returns from the lambda, not from the test; the count of saved
        // pictures at the end shows whether one is missing.
        auto grab = [&](int id, const QString& name) {
            QCOMPARE(edit(id,
                          [&](ZQDEntryEditQt* d, ZQDPrayerEditQt*) {
                              // Adds 1 for a picture that was saved. It is taken while the dialog
                              // is still open, and Cancel keeps the prayer as it was for the next
                              // one.
                              saved += zq_save_screen(d, screen_name(name));
                              cancel(d);
                          }),
                     ZQErrC_ok);
            QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        };
        grab(plain->id(), "ZQDPrayerEditQt-plain");
        grab(full->id(), "ZQDPrayerEditQt-details");
        (void)ZQParam::instance()->set_system(ZQGuideFormQt::settings_key(ZQDPrayerEditQt::GuidePage),
                                              ""); // Set-up: what the test checks follows.
        grab(full->id(), "ZQDPrayerEditQt-guide");
        QCOMPARE(saved, 3);
    }
    void picture_at_scale_125()
    {
        // The variable is set in the run at the larger scale; skipping there keeps that run from
        // starting another.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots, with
// init() and cleanup() around each test and each data row.
QTEST_MAIN(TestDPrayerEdit)
#include "tst_dprayereditqt.moc"
