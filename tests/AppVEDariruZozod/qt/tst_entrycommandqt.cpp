/*
 * Runs the strip that lists an entry's commands through its states: hidden with nothing to list,
 * visible while a command is still to run, and kept up on request once all have run. A
 * StripFixture holds the entries and a shown window; give_commands sets how many commands an entry
 * has and how many of them count as run. The fixture's show then sets the entry, withdraws any
 * request and redraws. Results are read back from the rows, icons, selection and height of the
 * list.
 */
#include "tests/AppVEDariruZozod/qt/EntryPaneTest.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/qt/EntryCommandQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QSignalSpy>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The strip inside a shown window, as the details pane holds it.
struct StripFixture
{
    StripFixture()
    {
        window.resize(600, 200);
        strip = new EntryCommandQt(&window);
        strip->resize(600, 80);
        // isVisible is true just when the parents are shown as well, so without this the
        // visibility checks would fail whatever the strip does.
        window.show();
    }
    [[nodiscard]] int show(ZuvorEntry* e)
    {
        strip->set_entry(&t.zuvor, e->id());
        // -1 asks for no entry, so the commands alone decide whether the strip shows.
        strip->show_for(-1);
        return strip->do_update_display();
    }
    ZQTreeWidgetQt* list() const { return strip->command_list(); }
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out << list()->topLevelItem(i)->text(0);
        return out;
    }
    // Any icon in the first column counts as a tick; which picture it is goes unchecked.
    bool ticked(int row) const { return !list()->topLevelItem(row)->icon(0).isNull(); }

    // Declared before the window so that it is destroyed after it: the window deletes the strip,
    // which was given a pointer into t.
    ScreenTestZuvor t;
    QWidget window;
    EntryCommandQt* strip = nullptr;
};

} // namespace

class TestEntryCommandQt : public QObject
{
    Q_OBJECT

private slots:
    void form_matches_its_design()
    {
        EntryCommandQt strip;
        QCOMPARE(strip.objectName(), QString("EntryCommandQt"));
        QCOMPARE(strip.windowTitle(), QString("Form"));
        QVERIFY(strip.isHidden());
        ZQTreeWidgetQt* list = strip.findChild<ZQTreeWidgetQt*>("commandList");
        QVERIFY(list);
        QCOMPARE(list->toolTip(), QString("The list of URLs for this task."));
        QVERIFY(list->isHeaderHidden());
        QCOMPARE(strip.button_box(), strip.findChild<ZQButtonBoxQt*>("buttonBox"));
        std::ostringstream out;
        strip.dump(out, 0);
        QVERIFY(qs(out.str()).startsWith("EntryCommandQt"));
        QVERIFY(qs(out.str()).contains("Base Class"));
    }

    void nothing_to_list_hides_the_strip()
    {
        StripFixture f;
        // Before any entry a redraw does nothing.
        QCOMPARE(f.strip->do_update_display(), ZQErrC_ok);
        QVERIFY(f.strip->isHidden());
        give_commands(*f.t.design, 2, 0);
        QCOMPARE(f.show(f.t.design), ZQErrC_ok);
        QVERIFY(f.strip->isVisible());
        // Another entry without commands empties the list and hides it.
        QCOMPARE(f.show(f.t.call), ZQErrC_ok);
        QVERIFY(f.strip->isHidden());
        QCOMPARE(f.list()->topLevelItemCount(), 0);
        // So does an entry that is gone.
        f.strip->set_entry(&f.t.zuvor, 999999);
        // The request names the same missing id, so even a matching request does not keep the
        // strip up without an entry.
        f.strip->show_for(999999);
        QCOMPARE(f.strip->do_update_display(), ZQErrC_ok);
        QVERIFY(f.strip->isHidden());
    }

    void first_open_command_is_selected_and_run_ones_ticked()
    {
        StripFixture f;
        give_commands(*f.t.design, 3, 1);
        QCOMPARE(f.show(f.t.design), ZQErrC_ok);
        QVERIFY(f.strip->isVisible());
        // Row texts count from 1, command ids from 0. With 3 commands and 1 run, row 0 is ticked
        // and the first open one is id 1, shown as "Step 2".
        QCOMPARE(f.rows(), QStringList({"Step 1", "Step 2", "Step 3"}));
        QCOMPARE(f.list()->topLevelItem(1)->toolTip(0), QString("https://example.org/step/2"));
        QVERIFY(f.ticked(0));
        QVERIFY(!f.ticked(1) && !f.ticked(2));
        QCOMPARE(f.strip->selected_commands().size(), 1);
        QCOMPARE(f.strip->selected_commands().first_id(), 1);
        QVERIFY(f.list()->topLevelItem(1)->isSelected());
        QCoreApplication::processEvents();
        QVERIFY(save_screen(f.strip, "entrycommand_strip"));

        // A click on the third row makes it the command to work on, and asks for a redraw.
        QSignalSpy redraw(f.strip, &EntryCommandQt::update_display_needed);
        // visualItemRect answers in viewport coordinates, so the click has to go to the viewport
        // and not to the list.
        const QRect third = f.list()->visualItemRect(f.list()->topLevelItem(2));
        QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
        QCOMPARE(redraw.count(), 1);
        QCOMPARE(f.strip->selected_commands().first_id(), 2);
        // The choice survives a redraw.
        QCOMPARE(f.strip->do_update_display(), ZQErrC_ok);
        QVERIFY(f.list()->topLevelItem(2)->isSelected());
        // Row 1 is still the first open command; a redraw that chose afresh would select it again.
        QVERIFY(!f.list()->topLevelItem(1)->isSelected());
    }

    void all_run_hides_on_each_redraw_unless_asked_for()
    {
        StripFixture f;
        give_commands(*f.t.design, 2, 2);
        QCOMPARE(f.show(f.t.design), ZQErrC_ok);
        QVERIFY(f.strip->isHidden());
        QCOMPARE(f.strip->do_update_display(), ZQErrC_ok);
        QVERIFY(f.strip->isHidden());
        // Asked for, it stays with command 0 chosen and every row ticked.
        f.strip->show_for(f.t.design->id());
        QVERIFY(f.strip->isVisible());
        QCOMPARE(f.strip->do_update_display(), ZQErrC_ok);
        // The second redraw shows that the request is not used up by the first.
        QCOMPARE(f.strip->do_update_display(), ZQErrC_ok);
        QVERIFY(f.strip->isVisible());
        QCOMPARE(f.strip->selected_commands().first_id(), 0);
        QVERIFY(f.ticked(0) && f.ticked(1));
        // A request for another entry does not keep this one up.
        f.strip->show_for(f.t.call->id());
        // The strip still holds the design entry, so the request does not match and the rule for
        // finished lists applies again.
        QCOMPARE(f.strip->do_update_display(), ZQErrC_ok);
        QVERIFY(f.strip->isHidden());
    }

    void list_height_is_bounded_data()
    {
        QTest::addColumn<int>("commands");
        QTest::addColumn<int>("expected");
        QTest::newRow("one row needs less than the least") << 1 << int(EntryCommandQt::MinListHeight);
        QTest::newRow("fifty rows need more than the most") << 50 << int(EntryCommandQt::MaxListHeight);
        // -1 means that the expected height is the content height, known once the list is filled.
        QTest::newRow("three rows get what they need") << 3 << -1;
    }
    void list_height_is_bounded()
    {
        QFETCH(int, commands);
        QFETCH(int, expected);
        StripFixture f;
        give_commands(*f.t.design, commands, 0);
        QCOMPARE(f.show(f.t.design), ZQErrC_ok);
        QCOMPARE(f.list()->topLevelItemCount(), commands);
        const int need = f.list()->content_height();
        if (expected < 0) {
            // At or beyond a bound, the three rows would no longer test the range between the two
            // limits.
            QVERIFY2(need > EntryCommandQt::MinListHeight && need < EntryCommandQt::MaxListHeight,
                     qPrintable(QString::number(need)));
            expected = need;
        }
        QCOMPARE(f.list()->maximumHeight(), expected);
    }
};

QTEST_MAIN(TestEntryCommandQt)
#include "tst_entrycommandqt.moc"
