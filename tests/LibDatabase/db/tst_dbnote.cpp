/*
 * Checks ZQDBNote on its own and the way ZQDatabase hands notes to new objects. add_note() commits
 * a note, activate_note() marks it, and the next object added is offered it through apply_note().
 * Ending the edit makes the note inactive again, and finishing, unlike cancelling, also deletes a
 * note that was activated without keep. loaded() supplies a database with an empty journal, so
 * operations() lists just the commits of the running test.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// An object that fills itself from the note it is offered.
class Jotted : public ZQDBObject
{
public:
    Jotted() { Jotted::register_class(); }
    // Written out because a copy does not run the default constructor and so has to register
    // itself. A field added to this class must be copied here by hand.
    Jotted(const Jotted& o) : ZQDBObject(o), m_taken(o.m_taken) { Jotted::register_class(); }
    void register_class() override { ZQObject::register_class("TestJotted", &Jotted::create); }
    static int create(ZQObject** out, const ZQObject* source) { return zq_create_as<Jotted>(out, source, "TestJotted"); }
    // Takes a note of any type and keeps just its text, so m_taken shows which note was offered
    // last and stays empty if none was.
    bool apply_note(ZQDBNote& note) override
    {
        m_taken = note.text();
        return true;
    }
    std::string m_taken;
};

// The global's constructor runs during static initialisation, before main, so the class name is
// registered before the first test starts.
struct RegisterJotted {
    RegisterJotted() { zq_register_class("TestJotted", &Jotted::create); }
} g_registerJotted;

// Lists the journal's operation names in index order. Tests compare the whole list, so an extra,
// missing or misplaced commit fails them too.
QStringList operations(const ZQDatabase& db)
{
    QStringList names;
    for (int i = 0; i < db.journal().count(); ++i)
        names << qs(db.journal().transaction_at(i)->operation());
    return names;
}

// Adds a top-level object without committing; answers it.
Jotted* add_jotted(ZQDatabase& db)
{
    // The plain pointer stays usable after add_object() has taken ownership out of owned. It is
    // answered on success only, because after a failure the object may be deleted when owned goes
    // out of scope.
    Jotted* o = new Jotted();
    std::unique_ptr<ZQDBObject> owned(o);
    if (error_is_failure(db.add_object(owned, nullptr, std::string(), std::string(), -1, std::string())))
        return nullptr;
    return o;
}

} // namespace

class TestDBNote : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Raised before use, so the first database is notes1.zqd and the next notes2.zqd, and no two
    // tests share a file.
    int m_file = 0;

    // A database with a new data file of its own.
    std::unique_ptr<ZQDatabase> loaded()
    {
        std::unique_ptr<ZQDatabase> db(new ZQDatabase("Test"));
        const std::string path = m_home->path(QString("notes%1.zqd").arg(++m_file)).toStdString();
        if (error_is_failure(db->create_file(path, false)))
            return nullptr;
        // Reopened, so that the built-in object specs which creating committed
        // are in the file and not in the journal under test.
        if (error_is_failure(db->close()) || error_is_failure(db->open(path, ZQOpen::CleanLeftovers, std::string())))
            return nullptr;
        // A first session write holds the whole new file; the commits under test follow it.
        if (error_is_failure(db->write_session("Created")) || db->journal().count() != 0)
            return nullptr;
        return db;
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbnote"));
    }
    // The error store is a single shared instance, so errors from one test would otherwise still
    // be there in the next.
    void cleanup() { ZQError::instance()->clear(); }

    void stored_form_keeps_the_text_only()
    {
        ZQDBNote note;
        QCOMPARE(note.active(), int(ZQDBNote::Inactive));
        QCOMPARE(note.type(), -1);
        note.set_id(4, date_now(), true);
        note.set_text("Buy milk\nand bread");
        // Active state and type get values other than their defaults, so that reading back
        // Inactive and -1 proves they were not stored. The id does come back, through the
        // ZQDBObject part of the text.
        note.set_active(ZQDBNote::ActiveDelete);
        note.set_type(79);

        std::string text;
        QCOMPARE(zq_object_to_text(note, text, 0), 0);
        // rfind() with position 0 can match only at the start, so this is a "starts with" test.
        QVERIFY2(text.rfind("{ZQDBNote\n!t!", 0) == 0, text.c_str());
        QVERIFY2(text.find("!ZQDBObject+I!4\n") != std::string::npos, text.c_str());

        ZQObject* read = nullptr;
        QCOMPARE(zq_read_new_object_text(text, read, 0), 0);
        // Owned before the cast, so the object is freed even if the check below leaves the test
        // early.
        std::unique_ptr<ZQObject> owned(read);
        ZQDBNote* back = dynamic_cast<ZQDBNote*>(read);
        QVERIFY(back);
        QCOMPARE(back->text(), std::string("Buy milk\nand bread"));
        QCOMPARE(back->id(), 4);
        QCOMPARE(back->active(), int(ZQDBNote::Inactive));
        QCOMPARE(back->type(), -1);
    }

    void create_function_copies_notes_only()
    {
        ZQDBNote note;
        note.set_text("Call Ann");
        note.set_active(ZQDBNote::ActiveKeep);
        note.set_type(65);
        ZQObject* made = nullptr;
        // Unlike the stored form, a copy made in memory carries the active state and the type
        // along with the text.
        QCOMPARE(ZQDBNote::create(&made, &note), 0);
        std::unique_ptr<ZQObject> owned(made);
        ZQDBNote* copy = dynamic_cast<ZQDBNote*>(made);
        QVERIFY(copy);
        QCOMPARE(copy->text(), std::string("Call Ann"));
        QCOMPARE(copy->active(), int(ZQDBNote::ActiveKeep));
        QCOMPARE(copy->type(), 65);

        ZQErrorCapture capture;
        ZQDBObject other;
        ZQObject* refused = nullptr;
        // The class of the source is checked at run time: a plain ZQDBObject raises the cast
        // error, reported as its code plus 300000, and the out pointer stays null.
        QCOMPARE(zq_caught_code([&] { ZQDBNote::create(&refused, &other); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(!refused);
        QVERIFY(capture.text().find("Dynamic cast to ZQDBNote failed.") != std::string::npos);
    }

    void setters_mark_only_changes()
    {
        ZQDBNote note;
        note.set_id(2, date_now(), true);
        note.set_text("a");
        note.set_type(3);
        const std::int64_t stamp = note.last_update();
        note.set_text("a");
        note.set_type(3);
        // Activating is a real change of value here, yet it must not move the stamp, in line with
        // the active state not being stored.
        note.set_active(ZQDBNote::ActiveKeep);
        QCOMPARE(note.last_update(), stamp);
        note.set_text("b");
        // The comparison is strict, so changes made in quick succession must still give rising
        // stamps.
        QVERIFY(note.last_update() > stamp);
        const std::int64_t second = note.last_update();
        note.set_type(4);
        QVERIFY(note.last_update() > second);
    }

    void has_notes_for_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("expected");
        // 79 and 65 are the character codes of the O and A in the row names. A value of -1 on
        // either side matches anything; otherwise the two must be equal, so 79 against 65 gives
        // false while 79 against -1 gives true.
        QTest::newRow("any type, kind O") << -1 << 79 << true;
        QTest::newRow("any type, kind A") << -1 << 65 << true;
        QTest::newRow("any type, any kind") << -1 << -1 << true;
        QTest::newRow("type O, kind O") << 79 << 79 << true;
        QTest::newRow("type O, any kind") << 79 << -1 << true;
        QTest::newRow("type O, kind A") << 79 << 65 << false;
    }
    void has_notes_for()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(bool, expected);
        std::unique_ptr<ZQDatabase> db = loaded();
        QVERIFY(db);
        QCOMPARE(db->add_note("first"), 0);
        QCOMPARE(db->add_note("second"), 0);
        // Two notes exist but neither is active, so the answer is false for every kind, even -1.
        QVERIFY(!db->has_notes_for(kind));
        // Activates the second note, so that a check which looked at the first one only would
        // fail.
        db->activate_note(db->note_at(1)->id(), true, type);
        QCOMPARE(db->has_notes_for(kind), expected);
    }

    void at_most_one_note_is_active()
    {
        std::unique_ptr<ZQDatabase> db = loaded();
        QVERIFY(db);
        QCOMPARE(db->add_note("one"), 0);
        QCOMPARE(db->add_note("two"), 0);
        QCOMPARE(db->note_count(), 2);
        ZQDBNote* one = db->note_at(0);
        ZQDBNote* two = db->note_at(1);
        QCOMPARE(two->text(), std::string("two"));
        // An index outside 0 to note_count() - 1 answers null.
        QVERIFY(!db->note_at(-1));
        QVERIFY(!db->note_at(2));

        // The second argument is the keep flag: false gives ActiveDelete, true gives ActiveKeep.
        db->activate_note(one->id(), false, -1);
        QCOMPARE(one->active(), int(ZQDBNote::ActiveDelete));
        db->activate_note(two->id(), true, 79);
        QCOMPARE(one->active(), int(ZQDBNote::Inactive));
        QCOMPARE(two->active(), int(ZQDBNote::ActiveKeep));
        QCOMPARE(two->type(), 79);
        // The id -1 serves to switch off whichever note is active.
        db->activate_note(-1, true, -1);
        QCOMPARE(two->active(), int(ZQDBNote::Inactive));

        // An id that names no note leaves every note inactive.
        db->activate_note(one->id(), true, -1);
        Jotted* plain = add_jotted(*db);
        QVERIFY(plain);
        // This id belongs to an existing object that is not a note. Note one was activated just
        // before, so its return to Inactive shows that the old mark is cleared even when no new
        // one is set.
        db->activate_note(plain->id(), true, -1);
        QCOMPARE(one->active(), int(ZQDBNote::Inactive));
        QVERIFY(!db->has_notes_for(-1));
        QVERIFY(!db->find_note(plain->id()));
        QCOMPARE(db->find_note(one->id()), one);
    }

    void note_urls_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << "" << QStringList();
        QTest::newRow("one") << "https://a.example/" << QStringList{"https://a.example/"};
        // The setting is one string split at commas, and the order of the entries is kept.
        QTest::newRow("two") << "https://a.example/,https://b.example/x"
                             << QStringList{"https://a.example/", "https://b.example/x"};
    }
    void note_urls()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, expected);
        ZQDatabase db;
        db.set_note_url(setting.toStdString());
        QStringList got;
        for (const std::string& url : db.note_urls())
            got << qs(url);
        QCOMPARE(got, expected);
    }

    void adding_and_deleting_notes_commit()
    {
        std::unique_ptr<ZQDatabase> db = loaded();
        QVERIFY(db);
        QCOMPARE(db->add_note("Remember"), 0);
        ZQDBNote* note = db->note_at(0);
        QVERIFY(note);
        // The database is itself a ZQDBObject and the parent of its notes; the qualified call
        // picks the id of that base.
        QCOMPARE(note->parent_id(), db->ZQDBObject::id());
        QCOMPARE(db->delete_note(note->id()), 0);
        // The deleted note is still readable through the old pointer, marked 'D', although
        // note_count() no longer includes it.
        QCOMPARE(note->state(), 'D');
        QCOMPARE(db->note_count(), 0);
        QCOMPARE(operations(*db), (QStringList{"Add note", "Delete note"}));
    }

    void the_active_note_goes_to_the_next_added_object()
    {
        std::unique_ptr<ZQDatabase> db = loaded();
        QVERIFY(db);
        QCOMPARE(db->add_note("first"), 0);
        QCOMPARE(db->add_note("Dentist on Friday"), 0);
        // The second of two notes is activated, so the text taken below shows that the active note
        // is offered and not simply the first.
        db->activate_note(db->note_at(1)->id(), true, -1);
        Jotted* o = add_jotted(*db);
        QVERIFY(o);
        QCOMPARE(o->m_taken, std::string("Dentist on Friday"));
        // It stays active until the edit ends.
        QCOMPARE(db->note_at(1)->active(), int(ZQDBNote::ActiveKeep));
    }

    // Finishing an edit closes the first active note, whether or not the
    // edited object took it.
    void finishing_an_edit_closes_the_active_note_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("editTaker");
        QTest::newRow("delete after use") << false << true;
        QTest::newRow("keep after use") << true << true;
        QTest::newRow("delete, other object edited") << false << false;
    }
    void finishing_an_edit_closes_the_active_note()
    {
        QFETCH(bool, keep);
        QFETCH(bool, editTaker);
        std::unique_ptr<ZQDatabase> db = loaded();
        QVERIFY(db);
        // Added while no note is active, so it takes nothing and can serve as the unrelated object
        // to edit.
        Jotted* other = add_jotted(*db);
        QVERIFY(other);
        QCOMPARE(db->add_note("Jot"), 0);
        ZQDBNote* note = db->note_at(0);
        db->activate_note(note->id(), keep, -1);
        Jotted* taker = add_jotted(*db);
        QVERIFY(taker);
        QCOMPARE(taker->m_taken, std::string("Jot"));
        const int edited = editTaker ? taker->id() : other->id();
        QCOMPARE(db->begin_edit(edited, false, -1), 0);
        // Commits the edit under the given name and then deals with the active note, whichever
        // object was edited.
        QCOMPARE(db->finish_edit(edited, "New entry"), 0);

        if (keep) {
            QCOMPARE(operations(*db), (QStringList{"Add note", "New entry"}));
            QCOMPARE(note->state(), 'N');
            QCOMPARE(note->active(), int(ZQDBNote::Inactive));
            QCOMPARE(db->note_count(), 1);
        } else {
            // The deletion is a commit of its own that follows the edit's, so the journal holds
            // three entries where keeping the note gives two.
            QCOMPARE(operations(*db), (QStringList{"Add note", "New entry", "Delete note"}));
            QCOMPARE(note->state(), 'D');
            QCOMPARE(db->note_count(), 0);
        }
    }

    void cancelling_an_edit_keeps_the_note_inactive()
    {
        std::unique_ptr<ZQDatabase> db = loaded();
        QVERIFY(db);
        QCOMPARE(db->add_note("Jot"), 0);
        ZQDBNote* note = db->note_at(0);
        // Activated for deletion after use, so the note's survival shows that cancelling skips the
        // delete.
        db->activate_note(note->id(), false, -1);
        Jotted* taker = add_jotted(*db);
        QVERIFY(taker);
        QCOMPARE(db->begin_edit(taker->id(), false, -1), 0);
        QCOMPARE(db->cancel_edit(taker->id()), 0);
        QCOMPARE(note->state(), 'N');
        QCOMPARE(note->active(), int(ZQDBNote::Inactive));
        // Neither the added object nor the cancelled edit leaves a commit, so the journal still
        // holds the one entry from add_note().
        QCOMPARE(operations(*db), (QStringList{"Add note"}));
    }
};

QTEST_GUILESS_MAIN(TestDBNote)
#include "tst_dbnote.moc"
