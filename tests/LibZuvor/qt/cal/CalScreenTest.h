#pragma once
// Fixtures of the calorie screens' tests: a zuvor whose targets are exactly
// Energy (foods and exercises), Fat (foods), Time and Exercise Energy
// (exercises) and Steps (exercises), foods, exercises, recipes and records,
// and the drivers of the number entry, the pick list and message boxes.
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/qt/ZuvorScreenTest.h"
#include "tests/support/screen/ZQModalStep.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQNumberEditQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"

#include <QLabel>
#include <QPushButton>

#include <functional>
#include <string>

namespace ZQTarvel {

// A zuvor with the five targets of the calorie screens' tests (every other
// target counts nothing), committed as "Fixture".
struct CalScreenZuvor : ScreenZuvor {
    int energy = -1, fat = -1, time = -1, exerciseEnergy = -1, steps = -1, weight = -1;

    ZQCalMgr& mgr() const { return db->cal_mgr(); }

    ZQDCalTarget* target_for(int kind, const std::string& name, ZQFlags<ZQCalSide> side, int units)
    {
        const bool food = side.has(ZQCalSide::Food);
        const bool exercise = side.has(ZQCalSide::Exercise);
        ZQDCalTarget* t = mgr().target_by_kind(kind);
        if (!t && error_is_failure(mgr().add_target(t)))
            return nullptr;
        t->set_value_kind(kind);
        t->set_name(name);
        t->set_food(food);
        t->set_exercise(exercise);
        t->set_units(units);
        // As the defaults leave them: exercise targets do not count the whole-day records.
        t->set_categories(exercise ? std::vector<std::string>{"Daily", "Day so far"} : std::vector<std::string>{});
        t->set_exclude(exercise);
        return t;
    }
    bool open_cal(const std::string& file)
    {
        if (!open(file))
            return false;
        // Everything already there first counts nothing (a measured target).
        for (int i = 0; i < mgr().target_count(); ++i)
            if (ZQDCalTarget* t = mgr().target_at(i)) {
                t->set_food(false);
                t->set_exercise(false);
                t->set_order(100 + i);
            }
        const ZQDCalTarget* e = target_for(0, "Energy", ZQCalSide::Food | ZQCalSide::Exercise, 0);
        const ZQDCalTarget* f = target_for(1, "Fat", ZQCalSide::Food, 100);
        const ZQDCalTarget* t = target_for(130, "Time", ZQCalSide::Exercise, 401);
        const ZQDCalTarget* x = target_for(150, "Exercise Energy", ZQCalSide::Exercise, 0);
        const ZQDCalTarget* s = target_for(180, "Steps", ZQCalSide::Exercise, 600);
        // The body weight that METs energy is worked out from.
        ZQDCalTarget* w = target_for(100, "Weight", ZQFlags<ZQCalSide>(), 103);
        if (!e || !f || !t || !x || !s || !w)
            return false;
        int order = 1;
        for (ZQDCalTarget* each : {const_cast<ZQDCalTarget*>(e), const_cast<ZQDCalTarget*>(f),
                                   const_cast<ZQDCalTarget*>(t), const_cast<ZQDCalTarget*>(x),
                                   const_cast<ZQDCalTarget*>(s), w})
            each->set_order(order++);
        weight = w->id();
        energy = e->id();
        fat = f->id();
        time = t->id();
        exerciseEnergy = x->id();
        steps = s->id();
        return !error_is_failure(mgr().update_input_targets()) && commit("Fixture");
    }
    ZQDMeasurement* measure(int targetId, double value, const ZQDate& when)
    {
        std::unique_ptr<ZQDBObject> o(new ZQDMeasurement());
        ZQDMeasurement* m = static_cast<ZQDMeasurement*>(o.get());
        if (error_is_failure(db->add_object(o, db.get(), "v", "", -1, "")))
            return nullptr;
        m->set_target_id(targetId);
        m->set_value(value);
        m->set_time_slot(ZQDateSlot(when));
        return m;
    }
    // The slots are then exactly the two whole-day ones and those added.
    bool only_whole_day_slots()
    {
        for (int i = mgr().meal_count() - 1; i >= 0; --i) {
            const ZQDMeal* m = mgr().meal_at(i);
            if (m && m->state() != 'D' && m->id() != mgr().daily_meal_id() && m->id() != mgr().day_meal_id() &&
                error_is_failure(db->delete_object(m->id(), "")))
                return false;
        }
        return true;
    }
    // A slot of the kind (-2 eating, -3 exercise, else the measured target's id) at the time of day.
    ZQDMeal* slot(const std::string& name, int hour, int minute, int kind = -2, bool check = false)
    {
        ZQDMeal* m = nullptr;
        if (error_is_failure(mgr().add_meal(m)))
            return nullptr;
        m->set_name(name);
        m->set_measurement_id(kind);
        m->set_time(ZQDuration(hour * 3600 + minute * 60));
        m->set_check(check);
        return m;
    }
    bool commit(const std::string& label) { return db->write_session(label) == ZQErrC_ok; }
    ZQDCalTarget* target(int id) const { return mgr().find_target(id); }

    // A food or exercise with the amounts per serving (in base units).
    ZQDInput* input(bool food, const std::string& name, std::initializer_list<std::pair<int, double>> amounts = {},
                    double size = 1, const std::string& units = std::string())
    {
        ZQDInput* i = nullptr;
        if (error_is_failure(mgr().add_input(i, food)))
            return nullptr;
        i->set_name(name);
        i->set_serving_size(size, false);
        if (!units.empty())
            i->set_serving_units(units);
        for (const auto& a : amounts)
            i->set_target_amount(a.first, a.second, mgr(), false);
        ZQ_EXPECT_OK(i->recalculate_totals(mgr(), 0));
        return i;
    }
    ZQDInput* find(int id) const { return mgr().find_input(id); }
    ZQDInput* named(const std::string& name) const
    {
        const ZQDBContainer<ZQDInput>& all = mgr().cal_data().inputs();
        for (int i = 0; i < all.count(); ++i)
            if (all.get(i) && all.get(i)->state() != 'D' && all.get(i)->name() == name)
                return all.get(i);
        return nullptr;
    }
    int live_inputs() const
    {
        int n = 0;
        const ZQDBContainer<ZQDInput>& all = mgr().cal_data().inputs();
        for (int i = 0; i < all.count(); ++i)
            n += all.get(i) && all.get(i)->state() != 'D';
        return n;
    }
    ZQDRecord* record(const ZQDInput& in, const ZQDate& when, int meal, double quantity = 1)
    {
        std::unique_ptr<ZQDBObject> o(new ZQDRecord());
        ZQDRecord* r = static_cast<ZQDRecord*>(o.get());
        if (error_is_failure(db->add_object(o, db.get(), "x", "", -1, "")))
            return nullptr;
        r->set_time_slot(ZQDateSlot(when));
        r->set_input_id(in.id());
        r->set_quantity(quantity);
        r->set_meal_id(meal);
        return r;
    }
    // The names of the database's last transactions, oldest first.
    QStringList operations(int last) const
    {
        QStringList out;
        const ZQDBIndex& journal = db->journal();
        for (int i = std::max(0, journal.count() - last); i < journal.count(); ++i)
            out << QString::fromStdString(journal.transaction_at(i)->operation());
        return out;
    }
};

// The start of a calorie screen test function: the error display's
// stand-in, the pinned clock, no closings yet and a zuvor of its own; and
// its end: the drivers stopped, the hooks and errors cleared, the zuvor closed.
inline bool cal_screen_test_start(CalScreenZuvor& z, ScreenTestHome& home, EditorClosings& closings)
{
    install_screen_hooks();
    closings.results.clear();
    home.reset_clock();
    return z.open_cal(home.next_path());
}
inline void cal_screen_test_end(CalScreenZuvor& z)
{
    end_driving();
    ZQError::set_gui_hooks(ZQErrorGuiHooks());
    ZQError::instance()->clear();
    QCOMPARE(z.db->close(), ZQErrC_ok);
}

// Clicks the button of the dialog's bar whose tool tip begins with the text.
inline void press_tip(QWidget* dialog, const QString& tipStart)
{
    QPushButton* b = bar_button(dialog, tipStart);
    QVERIFY2(b, qPrintable(tipStart));
    QTest::mouseClick(b, Qt::LeftButton);
}

// What a number entry showed, and the answer typed into it (none: Cancel).
struct NumberSeen {
    bool asked = false;
    QString title;
    QString prompt;
    QString value;
};
inline void answer_number(NumberSeen& seen, const QString& typed, bool ok = true,
                          std::function<void()> after = nullptr)
{
    when_modal<ZQNumberEditQt>([&seen, typed, ok, after](ZQNumberEditQt* d) {
        seen.asked = true;
        seen.title = d->windowTitle();
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                seen.prompt = l->text();
        seen.value = d->number_field()->text();
        if (after)
            after();
        if (ok) {
            retype(d->number_field(), typed);
            QTest::mouseClick(bar_button(d, "Save"), Qt::LeftButton);
        } else {
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        }
    });
}

// The pick list: what it offered, and the choice typed into its field.
struct ListSeen {
    bool asked = false;
    QString title;
    QStringList choices;
};
inline void answer_list(ListSeen& seen, const QString& typed, std::function<void()> after = nullptr)
{
    when_modal<ZQSelectBoxQt>([&seen, typed, after](ZQSelectBoxQt* d) {
        seen.asked = true;
        seen.title = d->windowTitle();
        for (const std::string& c : d->choices())
            seen.choices << QString::fromStdString(c);
        if (after)
            after();
        retype(d->value_field(), typed);
        QTest::mouseClick(bar_button(d, "Save"), Qt::LeftButton);
    });
}

// A message box: its title and text, then the button of the label (or the
// box's frame when none is given).
struct BoxSeen {
    bool asked = false;
    QString title;
    QString text;
};
inline void answer_box(BoxSeen& seen, const QString& label, std::function<void()> after = nullptr)
{
    when_modal<ZQMessageBoxQt>([&seen, label, after](ZQMessageBoxQt* box) {
        seen.asked = true;
        seen.title = box->windowTitle();
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text().size() > seen.text.size())
                seen.text = l->text();
        if (after)
            after();
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (!label.isEmpty() && b->isVisible() && b->text().remove('&') == label) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        box->close();
    });
}

} // namespace ZQTarvel
