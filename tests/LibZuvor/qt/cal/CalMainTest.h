#pragma once
// Fixtures of the calorie window's tests: the window on a zuvor of the
// calorie screens' fixture, shown and started, and a day with records in
// three slots and two measurements.
#include "tests/LibZuvor/qt/ModuleMainTest.h"
#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/param/ZQParam.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQCalMainQt.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"

#include <QTabWidget>
#include <QtTest/QtTest>

#include <memory>

namespace ZQTarvel {

// Food calories in kJ, the unit energies are held in.
inline double kcal(double calories) { return calories * 4.1858; }

inline ZQDate cal_day(int days, int hour = 12, int minute = 0)
{
    ZQDate d = screen_test_at(hour, minute);
    d.add(days, 0, 0);
    return d;
}

struct CalMainFixture {
    CalScreenZuvor z;
    std::unique_ptr<ZQCalMainQt> window;
    int breakfast = -1, lunch = -1, walk = -1;
    int toast = -1, soup = -1, walking = -1;
    int toastRecord = -1, soupRecord = -1, walkRecord = -1;
    int weighIn = -1, secondWeighIn = -1;

    ZQCalMgr& mgr() const { return z.mgr(); }
    QAction* act(const char* name) const { return window->findChild<QAction*>(name); }
    QTabWidget* tabs() const { return window->findChild<QTabWidget*>("tabWidget"); }
    ZQTableWidgetQt* table(const char* name) const { return window->findChild<ZQTableWidgetQt*>(name); }
    ZQTreeWidgetQt* tree(const char* name) const { return window->findChild<ZQTreeWidgetQt*>(name); }

    // The window on the zuvor, shown at the size and started.
    bool open_window(int width = 1100, int height = 700)
    {
        return open_module_window(window, z.db.get(), "ZQCalMainQt", width, height);
    }
    void close_window() { window.reset(); }

    // Breakfast and lunch slots with a food each today, a walk, and two weigh-ins.
    // Energies are held in kJ: a slice of toast is 100 kcal, a bowl of soup 150
    // and the half-hour walk 200.
    bool fill_day()
    {
        if (!z.only_whole_day_slots())
            return false;
        ZQDMeal* b = z.slot("Breakfast", 7, 30);
        ZQDMeal* l = z.slot("Lunch", 12, 30);
        ZQDMeal* w = z.slot("Walk", 17, 0, -3);
        ZQDInput* t = z.input(true, "Toast", {{z.energy, kcal(100)}, {z.fat, 2}});
        ZQDInput* s = z.input(true, "Soup", {{z.energy, kcal(150)}, {z.fat, 5}});
        ZQDInput* k = z.input(false, "Hill Walking", {{z.time, 1800}, {z.exerciseEnergy, kcal(200)}});
        if (!b || !l || !w || !t || !s || !k)
            return false;
        t->set_category("Bread");
        s->set_category("Soups");
        k->set_category("Outdoor");
        breakfast = b->id();
        lunch = l->id();
        walk = w->id();
        toast = t->id();
        soup = s->id();
        walking = k->id();
        ZQDRecord* r1 = z.record(*t, cal_day(0, 7, 40), breakfast, 2);
        ZQDRecord* r2 = z.record(*s, cal_day(0, 12, 40), lunch, 1.5);
        ZQDRecord* r3 = z.record(*k, cal_day(0, 8, 0), walk, 1);
        ZQDMeasurement* m1 = z.measure(z.weight, 80000, cal_day(0, 7, 0));
        ZQDMeasurement* m2 = z.measure(z.weight, 79500, cal_day(0, 9, 0));
        if (!r1 || !r2 || !r3 || !m1 || !m2)
            return false;
        toastRecord = r1->id();
        soupRecord = r2->id();
        walkRecord = r3->id();
        weighIn = m1->id();
        secondWeighIn = m2->id();
        return z.commit("Fixture") && mgr().show_day(screen_test_now()) == ZQErrC_ok;
    }

    // The tab made current, its deferred redraw waited for.
    bool go_tab(int tab)
    {
        const int steps = window->update_step_count();
        if (tabs()->currentIndex() == tab)
            return window->update_now() == ZQErrC_ok && window->update_step_count() > steps;
        tabs()->setCurrentIndex(tab);
        return QTest::qWaitFor([&] { return window->update_step_count() > steps; }, 20000);
    }

    // The day table's row whose name column reads the text (indent ignored).
    int day_row(const QString& name) const
    {
        ZQTableWidgetQt* t = table("dayTable");
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, ZQCalMainQt::NameColumn) &&
                t->item(r, ZQCalMainQt::NameColumn)->text().trimmed() == name)
                return r;
        return -1;
    }
    int record_row(int recordId) const
    {
        ZQTableWidgetQt* t = table("dayTable");
        for (int r = 0; r < t->rowCount(); ++r)
            if (row_id(r) == recordId)
                return r;
        return -1;
    }
    int row_id(int row, int column = 0) const
    {
        const QTableWidgetItem* item = table("dayTable")->item(row, column);
        return item ? ZQTableWidgetQt::item_id(item).m_id : -1;
    }
    // Top-level and child rows of a list, by their first column.
    static QStringList leaf_texts(ZQTreeWidgetQt* list)
    {
        QStringList out;
        for (QTreeWidgetItem* row : list->all_items())
            if (row->childCount() == 0 && row->parent())
                out << row->text(0);
        out.sort();
        return out;
    }
    int journal_count() const { return z.db->journal().count(); }
};

} // namespace ZQTarvel
