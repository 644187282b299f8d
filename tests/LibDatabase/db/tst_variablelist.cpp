// A variable list's count of variable objects, which lets a reader pass by a
// list of supplied values only, follows every change of its slots.
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibDatabase/db/ZQVariableList.h"

#include <QtTest/QtTest>
#include <random>

using namespace ZQTarvel;

namespace {
// The count as a reader that looks at every slot finds it.
int objects_seen(const ZQVariableList& list)
{
    int seen = 0;
    for (int i = 0; i < list.count(); ++i)
        seen += list.get(i) ? 1 : 0;
    return seen;
}
} // namespace

class TestVariableList : public QObject
{
    Q_OBJECT

private slots:
    // Seeded runs of adds, replacements both ways, removals and clears.
    void object_count_follows_the_slots_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {3u, 41u, 977u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void object_count_follows_the_slots()
    {
        QFETCH(unsigned, seed);
        const ZQVarSpec title("Title", std::string(), ZQVarKind::SysValue);
        ZQVariableList list;
        QCOMPARE(list.object_count(), 0);
        std::mt19937 random(seed);
        const auto any = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        for (int step = 0; step < 400; ++step) {
            const int kind = any(list.count() > 0 ? 7 : 2);
            switch (kind) {
            case 0:
                list.add(new ZQVariable("Note", "n" + std::to_string(step), true));
                break;
            case 1:
                list.add_supplied(title);
                break;
            case 2:
                list.set(any(list.count()), new ZQVariable("Note", "s", false));
                break;
            case 3: {
                // The slot takes the variable it holds already.
                const int at = any(list.count());
                if (ZQVariable* held = list.get(at))
                    list.set(at, held);
                break;
            }
            case 4:
                list.set_supplied(any(list.count()), title);
                break;
            case 5:
                list.remove_at(any(list.count()));
                break;
            default:
                if (any(20) == 0)
                    list.clear();
                break;
            }
            QVERIFY2(list.object_count() == objects_seen(list),
                     qPrintable(QString("step %1, change %2").arg(step).arg(kind)));
        }
    }
};

QTEST_GUILESS_MAIN(TestVariableList)

#include "tst_variablelist.moc"
