#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputSelectQt.h"
#include "LibZuvor/qt/cal/ZQDMealSelectQt.h"
#include "LibZuvor/qt/cal/ZQDRecordMgr.h"
#include "LibZuvor/qt/cal/ZQDValueEditQt.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using namespace ZQTarvel;

namespace {

// Clicks the row of the picker's list that reads the name.
void click_row(QWidget* d, const char* listName, const QString& name)
{
    ZQTreeWidgetQt* list = d->findChild<ZQTreeWidgetQt*>(listName);
    QVERIFY(list);
    const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    list->scrollToItem(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found[0]).center());
}

QLineEdit* value_field(QWidget* d, int id)
{
    ZQFormItemQt* item = d->findChild<ZQFormQt*>("form")->find_item_by_id(id);
    return item ? qobject_cast<QLineEdit*>(item->field_widget()) : nullptr;
}

} // namespace

class TestDRecordMgr : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    EditorClosings m_closings;
    std::unique_ptr<ZQDRecordMgr> m_flow;
    std::unique_ptr<QSignalSpy> m_ended;
    int m_breakfast = -1;

    ZQCalMgr& mgr() { return m_z.mgr(); }
    int live_records() const
    {
        int n = 0;
        const ZQDBContainer<ZQDRecord>& all = m_z.mgr().cal_data().records();
        for (int i = 0; i < all.count(); ++i)
            n += all.get(i) && all.get(i)->state() != 'D';
        return n;
    }
    // The ids new_record gave, in order.
    QList<int> ended() const
    {
        QList<int> out;
        for (const QList<QVariant>& args : *m_ended)
            out << args.at(0).toInt();
        return out;
    }
    [[nodiscard]] int start(int input, int meal, bool planned = false, double quantity = 0)
    {
        return m_flow->start_record(input, meal, zq_flag_if(planned, ZQRecordStart::Planned), quantity, std::string(),
                                    nullptr);
    }
    ZQDInput* food(const std::string& name, int editMode, double fat = 10)
    {
        ZQDInput* f = m_z.input(true, name, {{m_z.energy, 400}, {m_z.fat, fat}});
        if (f)
            f->set_edit_mode(editMode);
        return f && m_z.commit("Fixture") ? f : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.set_up("tst_drecordmgr")); }
    void init()
    {
        QVERIFY(cal_screen_test_start(m_z, m_home, m_closings));
        QVERIFY(m_z.only_whole_day_slots());
        ZQDMeal* b = m_z.slot("Breakfast", 7, 0);
        QVERIFY(b);
        m_breakfast = b->id();
        QVERIFY(m_z.commit("Fixture"));
        QCOMPARE(mgr().show_day(screen_test_now()), int(ZQErrC_ok));
        m_flow.reset(new ZQDRecordMgr(m_z.db.get()));
        m_ended.reset(new QSignalSpy(m_flow.get(), &ZQDRecordMgr::new_record));
    }
    void cleanup()
    {
        m_ended.reset();
        m_flow.reset();
        cal_screen_test_end(m_z);
    }

    void one_eating_slot_goes_straight_on()
    {
        ZQDInput* toast = food("Toast", 0);
        QVERIFY(toast);
        bool picked = false;
        when_modal<ZQDMealSelectQt>([&](ZQDMealSelectQt* d) {
            picked = true;
            d->close();
        });
        QCOMPARE(start(toast->id(), -1), int(ZQErrC_ok));
        QVERIFY(!picked);
        end_driving();
        QCOMPARE(m_ended->count(), 1);
        const ZQDRecord* r = mgr().find_record(ended()[0]);
        QVERIFY(r);
        QCOMPARE(r->meal_id(), m_breakfast);
        QCOMPARE(r->input_id(), toast->id());
        QCOMPARE(r->time_slot().start(), screen_test_at(7));
        QVERIFY(!r->is_planned());
        QCOMPARE(m_z.operations(1), QStringList{"Add Record"});
    }

    void picker_answers_data()
    {
        QTest::addColumn<bool>("plan");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("a slot") << false << false;
        QTest::newRow("a plan: the negated id") << true << false;
        QTest::newRow("cancelled") << false << true;
    }
    void picker_answers()
    {
        QFETCH(bool, plan);
        QFETCH(bool, cancel);
        ZQDInput* toast = food("Toast", 0);
        QVERIFY(toast && m_z.slot("Lunch", 12, 0) && m_z.commit("Fixture"));
        QStringList offered;
        when_modal<ZQDMealSelectQt>([&](ZQDMealSelectQt* d) {
            ZQTreeWidgetQt* list = d->findChild<ZQTreeWidgetQt*>("mealList");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                offered << list->topLevelItem(i)->text(0);
            if (cancel) {
                press_tip(d, "Cancel the meal");
                return;
            }
            if (plan)
                d->findChild<QRadioButton*>("planRadio")->setChecked(true);
            click_row(d, "mealList", "Lunch");
        });
        const int before = live_records();
        QCOMPARE(start(toast->id(), -1), int(ZQErrC_ok));
        QCOMPARE(offered, (QStringList{"Breakfast", "Lunch"}));
        if (cancel) {
            QCOMPARE(m_ended->count(), 0);
            QCOMPARE(live_records(), before);
            return;
        }
        QCOMPARE(m_ended->count(), 1);
        const ZQDRecord* r = mgr().find_record(ended()[0]);
        QVERIFY(r);
        QCOMPARE(QString::fromStdString(mgr().find_meal(r->meal_id())->name()), QString("Lunch"));
        QCOMPARE(r->is_planned(), plan);
    }

    void the_food_picker_answers_for_a_slot()
    {
        ZQDInput* toast = food("Toast", 0);
        QVERIFY(toast && food("Porridge", 0));
        bool asked = false;
        when_modal<ZQDInputSelectQt>([&](ZQDInputSelectQt* d) {
            asked = true;
            click_row(d, "inputList", "Toast");
            if (!d->m_closing)
                press_tip(d, "Save");
        });
        QCOMPARE(start(-1, m_breakfast), int(ZQErrC_ok));
        QTRY_VERIFY(m_ended->count() == 1);
        QVERIFY(asked);
        QCOMPARE(mgr().find_record(ended()[0])->input_id(), toast->id());
    }

    void the_whole_day_slot_takes_its_own_item()
    {
        bool picker = false;
        when_modal<ZQDInputSelectQt>([&](ZQDInputSelectQt* d) {
            picker = true;
            d->close();
        });
        // Its item is edited each time: the values come first.
        when_modal<ZQDValueEditQt>([](ZQDValueEditQt* d) { press_tip(d, "Save"); });
        QCOMPARE(start(-1, mgr().daily_meal_id()), int(ZQErrC_ok));
        QVERIFY(!picker);
        QCOMPARE(m_ended->count(), 1);
        const ZQDRecord* r = mgr().find_record(ended()[0]);
        QVERIFY(r);
        // Its item is edited each time: the record holds its own copy.
        QCOMPARE(r->used_input_id(), mgr().daily_input_id());
        QCOMPARE(r->meal_id(), mgr().daily_meal_id());
    }

    void measurement_slots_enter_each_linked_target_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("editors");
        QTest::newRow("a target alone") << false << 1;
        QTest::newRow("linked to a second") << true << 2;
    }
    void measurement_slots_enter_each_linked_target()
    {
        QFETCH(bool, linked);
        QFETCH(int, editors);
        ZQDCalTarget* weight = m_z.target(m_z.weight);
        ZQDCalTarget* height = nullptr;
        QVERIFY(weight);
        if (linked) {
            height = m_z.target_for(101, "Height", ZQFlags<ZQCalSide>(), 301);
            QVERIFY(height);
            height->set_related(weight->id());
        }
        ZQDMeal* weighIn = m_z.slot("Weigh In", 6, 30, weight->id());
        QVERIFY(weighIn && m_z.commit("Fixture"));
        int opened = 0;
        std::function<void()> next;
        next = [&] {
            when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* d) {
                ++opened;
                if (opened < editors)
                    next();
                press_tip(d, "Throw away");
            });
        };
        next();
        QCOMPARE(start(-1, weighIn->id()), int(ZQErrC_ok));
        QTRY_COMPARE(m_ended->count(), 1);
        QCOMPARE(opened, editors);
        QCOMPARE(ended(), QList<int>{0});
    }

    void planned_edit_each_time_needs_no_values()
    {
        ZQDInput* soup = food("Soup", 1);
        QVERIFY(soup);
        bool values = false;
        when_modal<ZQDValueEditQt>([&](ZQDValueEditQt* d) {
            values = true;
            d->close();
        });
        QCOMPARE(start(soup->id(), m_breakfast, true), int(ZQErrC_ok));
        QCOMPARE(m_ended->count(), 1);
        end_driving();
        QVERIFY(!values);
        const ZQDRecord* r = mgr().find_record(ended()[0]);
        QVERIFY(r && r->is_planned() && r->one_off_input());
    }

    void cancelled_values_take_the_new_record_back()
    {
        ZQDInput* soup = food("Soup", 1);
        QVERIFY(soup);
        const int before = live_records();
        int during = -1;
        when_modal<ZQDValueEditQt>([&](ZQDValueEditQt* d) {
            during = live_records();
            press_tip(d, "Throw away");
        });
        QCOMPARE(start(soup->id(), m_breakfast), int(ZQErrC_ok));
        QCOMPARE(during, before + 1);
        QCOMPARE(m_ended->count(), 0);
        QCOMPARE(live_records(), before);
        QCOMPARE(m_z.operations(2), (QStringList{"Add Record", "Cancel Record"}));
        QVERIFY(!m_flow->pending_record());
    }

    void cancelled_values_leave_an_older_record_as_it_was()
    {
        ZQDInput* soup = food("Soup", 1);
        QVERIFY(soup);
        // Recorded before, at the slot's time, with its own values.
        QCOMPARE(start(soup->id(), m_breakfast, true), int(ZQErrC_ok));
        ZQDRecord* older = mgr().find_record(ended()[0]);
        QVERIFY(older && older->one_off_input());
        older->set_planned(false);
        older->set_quantity(2);
        QVERIFY(m_z.commit("Fixture"));
        const double fatBefore = older->one_off_input()->target_amount(m_z.fat);
        const int before = live_records();
        int during = -1;
        when_modal<ZQDValueEditQt>([&](ZQDValueEditQt* d) {
            during = live_records();
            retype(value_field(d, m_z.fat), "77");
            press_tip(d, "Throw away");
        });
        QCOMPARE(start(soup->id(), m_breakfast), int(ZQErrC_ok));
        // A record of its own was made for the values, and only it went.
        QCOMPARE(during, before + 1);
        QCOMPARE(live_records(), before);
        ZQDRecord* kept = mgr().find_record(older->id());
        QVERIFY(kept && kept->state() != 'D');
        QCOMPARE(kept->quantity(), 2.0);
        QCOMPARE(kept->one_off_input()->target_amount(m_z.fat), fatBefore);
        QCOMPARE(m_z.operations(1), QStringList{"Cancel Record"});
        // An answer after the flow has ended changes nothing.
        m_flow->one_off_edited(-1);
        QCOMPARE(live_records(), before);
    }

    void accepted_values_update_the_stored_food_data()
    {
        QTest::addColumn<int>("editMode");
        QTest::addColumn<double>("storedAfter");
        QTest::newRow("retain the original") << 1 << 10.0;
        QTest::newRow("update the original") << 2 << 25.0;
    }
    void accepted_values_update_the_stored_food()
    {
        QFETCH(int, editMode);
        QFETCH(double, storedAfter);
        ZQDInput* soup = food("Soup", editMode);
        QVERIFY(soup);
        when_modal<ZQDValueEditQt>([&](ZQDValueEditQt* d) {
            QLineEdit* fat = value_field(d, m_z.fat);
            QVERIFY(fat);
            retype(fat, "25");
            press_tip(d, "Save");
        });
        QCOMPARE(start(soup->id(), m_breakfast), int(ZQErrC_ok));
        QCOMPARE(m_ended->count(), 1);
        const ZQDRecord* r = mgr().find_record(ended()[0]);
        QVERIFY(r && r->one_off_input());
        QCOMPARE(r->one_off_input()->target_amount(m_z.fat), 25.0);
        QCOMPARE(mgr().find_input(soup->id())->target_amount(m_z.fat), storedAfter);
        QCOMPARE(m_z.operations(1), QStringList{"Enter Values"});
        // What was typed is in the file.
        const int id = r->id(), soupId = soup->id(), fatId = m_z.fat;
        m_ended.reset();
        m_flow.reset();
        std::unique_ptr<ZQZuvor> back = m_z.reopened();
        QVERIFY(back);
        const ZQDRecord* stored = back->cal_mgr().find_record(id);
        QVERIFY(stored && stored->one_off_input());
        QCOMPARE(stored->one_off_input()->target_amount(fatId), 25.0);
        QCOMPARE(back->cal_mgr().find_input(soupId)->target_amount(fatId), storedAfter);
        m_z.db = std::move(back);
    }

    void a_record_at_the_same_moment_is_raised_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("after");
        QTest::newRow("one more") << 0.0 << 2.0;
        QTest::newRow("the quantity given") << 3.0 << 3.0;
    }
    void a_record_at_the_same_moment_is_raised()
    {
        QFETCH(double, quantity);
        QFETCH(double, after);
        ZQDInput* toast = food("Toast", 0);
        QVERIFY(toast);
        QCOMPARE(start(toast->id(), m_breakfast), int(ZQErrC_ok));
        const int first = ended()[0];
        QCOMPARE(mgr().find_record(first)->quantity(), 1.0);
        const int before = live_records();
        QCOMPARE(start(toast->id(), m_breakfast, false, quantity), int(ZQErrC_ok));
        QCOMPARE(ended(), (QList<int>{first, first}));
        QCOMPARE(live_records(), before);
        QCOMPARE(mgr().find_record(first)->quantity(), after);
    }
};

QTEST_MAIN(TestDRecordMgr)
#include "tst_drecordmgr.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
