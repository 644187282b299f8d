/*
 * Clicks Add Entry on the tags tab of an entry's editor and checks whether the entry made there
 * ends up as a tag. The editors are modal, so each step is registered before the click or call
 * that shows its window, and the steps nest: first the edited entry's editor, then the new
 * entry's. One main window fixture serves the whole class and is opened and closed around each
 * table row. Results come back queued, so the test waits for them before it reads the tags.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/qt/ZuvorMainWindowFixture.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "AppVEDariruZozod/qt/CreateEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

void press(QWidget* dialog, const char* button)
{
    if (QPushButton* b = zq_bar_button(dialog, button))
        QTest::mouseClick(b, Qt::LeftButton);
}

// A bookmarked entry that takes tasks in two ways: the dialog then asks.
void make_place(Zuvor& zuvor, ZuvorEntry* entry)
{
    // Returns the id of the new spec, or -1 when adding or resolving fails. The raw pointer is
    // taken first because add_spec receives the unique_ptr by reference and may empty it.
    const auto spec = [&](const std::string& name, const std::string& text) {
        std::unique_ptr<ZQObjectSpec> s(new ZQObjectSpec(name));
        s->set_definition_text(text);
        ZQObjectSpec* added = s.get();
        if (zuvor.add_spec(s) != 0 || zuvor.resolve_spec(added, nullptr) != 0)
            return -1;
        return added->id();
    };
    // AnyItem has to exist before Folder, whose definition refers to it. Folder's two arrays, e
    // and f, both accept it, and these are the two ways the dialog has to ask about.
    spec("AnyItem", "$<EntryType> = eval(\"Task\");\n");
    entry->set_spec_id(spec("Folder", "$[e] = ${AnyItem}[];\n$[f] = ${AnyItem}[];\n"));
    entry->set_bookmark(true);
}

// Runs the step on the next editor to show that is not of the entry.
void when_other_editor(int notId, std::function<void(ZuvorEntryQt*)> step)
{
    // If the editor shown belongs to notId, the function registers itself again and waits for the
    // next one. The captures are copies because the step runs after this function has returned.
    zq_when_modal_shown<ZuvorEntryQt>([=](ZuvorEntryQt* d) {
        if (d->entry_id() == notId)
            when_other_editor(notId, step);
        else
            step(d);
    });
}

} // namespace

class TestZuvorEntryAddEntry : public QObject
{
    Q_OBJECT
    TestHome m_home;
    ZuvorMainWindowFixture f;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.is_valid());
        QVERIFY(zq_start_dialog_tests("tst_zuvorentryaddentry"));
        ZQNotifyScheme::set_tray_messages_check(nullptr);
        f.home = &m_home;
    }
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }
    void cleanupTestCase() { ZuvorMainQt::delete_zuvors(); }

    // The entry made through Add Entry and confirmed becomes a tag; one
    // whose editor is cancelled, or a dialog that makes nothing after an
    // earlier Add Entry, adds none.
    void add_entry_tags_the_new_entry_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("tags");
        QTest::newRow("confirmed") << "Ok" << 1;
        QTest::newRow("cancelled") << "Cancel" << 0;
        QTest::newRow("nothing made after an earlier one") << "Close" << 0;
    }
    void add_entry_tags_the_new_entry()
    {
        QFETCH(QString, answer);
        QFETCH(int, tags);
        const int edited = f.tasks[0];
        std::vector<int> tagsSeen;
        // Stays -1 until an inner editor has been shown, so it serves both as the signal to wait
        // for and as proof that an entry was made.
        int made = -1;
        const QByteArray button = answer.toUtf8();
        when_editor_step(edited, [&](ZuvorEntryQt* d) {
            QTabWidget* tabs = d->findChild<QTabWidget*>("tabWidget");
            tabs->setCurrentWidget(d->findChild<QWidget*>("tagsTab"));
            QPushButton* add = d->findChild<QPushButton*>("addEntryButton");
            const auto tags_now = [&] { return f.zuvor().find_entry(edited)->tags(); };
            // Set only in the "Close" row. Being empty in the others, it tells the wait below
            // which signal to watch.
            ZQModalLookout closed;
            if (answer == "Close") {
                // An earlier Add Entry, its tag taken off again.
                when_other_editor(edited, [&](ZuvorEntryQt* n) {
                    made = n->entry_id();
                    press(n, "Ok");
                });
                QTest::mouseClick(add, Qt::LeftButton);
                // The other editor's end reaches this one queued.
                QVERIFY(QTest::qWaitFor([&] { return made >= 0; }, 60000));
                QVERIFY(zq_box_answered(d));
                QCOMPARE(int(tags_now().size()), 1);
                // The tag is removed but made keeps its id. If the later click wrongly reused the
                // earlier entry, the tag would come back and the expected count of 0 would fail.
                QCOMPARE(f.zuvor().find_entry(edited)->remove_tag(f.zuvor(), made), int(ZQErrC_ok));
                // Done only after the first Add Entry, which has to open an editor directly. From
                // here on the click brings up CreateEntryQt instead.
                make_place(f.zuvor(), f.task(2));
                closed = zq_modal_lookout<CreateEntryQt>([](CreateEntryQt* c) { press(c, "Close"); });
            } else {
                when_other_editor(edited, [&, button](ZuvorEntryQt* n) {
                    made = n->entry_id();
                    press(n, button.constData());
                });
            }
            QTest::mouseClick(add, Qt::LeftButton);
            // The dialog's end reaches the editor queued.
            QVERIFY(QTest::qWaitFor([&] { return closed ? *closed : made >= 0; }, 60000));
            QVERIFY(zq_box_answered(d));
            tagsSeen = tags_now();
            press(d, "Ok");
        });
        // A failed QVERIFY inside a step leaves only that lambda. This check also catches the case
        // where no inner step ran at all.
        QVERIFY(made >= 0);
        QCOMPARE(int(tagsSeen.size()), tags);
        if (tags)
            QCOMPARE(tagsSeen.front(), made);
    }

private:
    void when_editor_step(int id, std::function<void(ZuvorEntryQt*)> step)
    {
        // Registered before edit_id_seq opens the editor. The step is skipped if the editor that
        // shows is for another entry.
        zq_when_modal_shown<ZuvorEntryQt>([=](ZuvorEntryQt* d) {
            if (d->entry_id() == id)
                step(d);
        });
        f.window->edit_id_seq(f.ids_of({ZQId(id)}));
    }
};

QTEST_MAIN(TestZuvorEntryAddEntry)
#include "tst_zuvorentryaddentry.moc"
