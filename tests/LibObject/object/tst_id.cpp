/*
 * Checks ZQId, a triple of id, sequence and group, in its text, stream and QLine forms, and
 * ZQIdList, an ordered list of such triples. Two kinds of comparison run through it: equality
 * takes the three numbers as they are, while matching lets a negative sequence or group on either
 * side stand for any value. Adding to a list goes by matching, removing follows a narrower rule,
 * and finding an index goes by equality. PlainIdList restates the list rules in simple loops, and
 * a long pseudo-random run holds the real list against it step by step.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <QtTest/QtTest>
#include <random>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

// Each entry ends in "/ ", the last one too, so a list with one entry reads "9/6/1/ " and an empty
// list reads "".
std::string list_text(const ZQIdList& l)
{
    std::string out;
    for (const ZQId& e : l)
        out += e.to_text() + " ";
    return out;
}

// The list's rules written plainly, a walk per step, to hold a long list to.
struct PlainIdList {
    // In the order of adding. Entries that match each other can occur, because the test's append
    // step pushes here without asking contains().
    std::vector<ZQId> entries;
    // Wildcards count on both sides: a held (5, -1, -1) contains (5, 2, 0), and the other way
    // round.
    bool contains(const ZQId& id) const
    {
        for (const ZQId& e : entries)
            if (e.matches(id))
                return true;
        return false;
    }
    // The first entry to arrive stays. After (5, 2, 0), adding (5, -1, -1) changes nothing, so the
    // order of adding decides which form is kept.
    void add(const ZQId& id)
    {
        if (!contains(id))
            entries.push_back(id);
    }
    // Does not use matches(): here a negative part means "any" in the request alone, not in the
    // entry.
    void remove(const ZQId& id)
    {
        // Walks from the back, so an erase moves only entries that were already looked at. Testing
        // i before lowering it ends the unsigned loop at 0 and skips an empty list.
        for (std::size_t i = entries.size(); i-- > 0;) {
            const ZQId& e = entries[i];
            if (e.m_id == id.m_id && (id.m_seq < 0 || e.m_seq == id.m_seq) &&
                (id.m_group < 0 || e.m_group == id.m_group))
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Same format as list_text(), so the two results can be compared as strings.
    std::string text() const
    {
        std::string out;
        for (const ZQId& e : entries)
            out += e.to_text() + " ";
        return out;
    }
};

} // namespace

class TestId : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_form()
    {
        QCOMPARE(qs(ZQId().to_text()), QString("-1/-1/-1/"));
        QCOMPARE(qs(ZQId(12, 0, 3).to_text()), QString("12/0/3/"));
        std::ostringstream o;
        zq_write_id(o, ZQId(-5, 7, 0));
        QCOMPARE(qs(o.str()), QString("-5/7/0/"));
    }

    // The text constructor leaves missing pieces unset.
    void parse_text_data()
    {
        QTest::addColumn<QString>("text");
        // A type used as a test column has to be known to Qt's meta-type system.
        QTest::addColumn<ZQId>("expected");
        QTest::newRow("full") << "12/0/3/" << ZQId(12, 0, 3);
        QTest::newRow("no trailing slash") << "12/0/3" << ZQId(12, 0, 3);
        QTest::newRow("id only") << "7" << ZQId(7, -1, -1);
        QTest::newRow("id and slash") << "7/" << ZQId(7, -1, -1);
        QTest::newRow("not a number") << "x/" << ZQId(0, -1, -1);
        // An empty piece between slashes reads as 0, while a piece that is not there at all stays
        // -1: "12//3/" gives 12/0/3, but "7/" gives 7/-1/-1.
        QTest::newRow("empty middle") << "12//3/" << ZQId(12, 0, 3);
        QTest::newRow("leading slash") << "/5" << ZQId(0, 5, -1);
        QTest::newRow("empty") << "" << ZQId(-1, -1, -1);
        QTest::newRow("unset written") << "-1/-1/-1/" << ZQId(-1, -1, -1);
        QTest::newRow("extra pieces") << "1/2/3/4/" << ZQId(1, 2, 3);
        // The number is too large for an int and ends at the largest one, 2147483647, instead of
        // wrapping.
        QTest::newRow("overflow clamps") << "99999999999/0/0/" << ZQId(2147483647, 0, 0);
    }
    void parse_text()
    {
        QFETCH(QString, text);
        QFETCH(ZQId, expected);
        ZQId id(text.toStdString());
        // Compared as text so that a failure prints both ids in readable form.
        QCOMPARE(qs(id.to_text()), qs(expected.to_text()));
    }

    // The stream reader converts every field once anything was read, and says
    // where it stopped.
    void read_stream_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<ZQId>("expected");
        QTest::addColumn<QString>("rest");
        // Reading stops right behind the third slash, so the line feed is left in the stream for
        // the caller.
        QTest::newRow("third slash ends") << "12/0/3/\n" << ZQId(12, 0, 3) << "\n";
        QTest::newRow("end of input") << "12/0/3" << ZQId(12, 0, 3) << "";
        // A line feed met before the third slash ends the id and is consumed. The group that was
        // never reached becomes 0, not -1.
        QTest::newRow("line feed ends") << "12/0\nnext" << ZQId(12, 0, 0) << "next";
        QTest::newRow("only a line feed") << "\n" << ZQId(-1, -1, -1) << "";
        QTest::newRow("empty") << "" << ZQId(-1, -1, -1) << "";
        QTest::newRow("id and slash") << "7/" << ZQId(7, 0, 0) << "";
        QTest::newRow("explicit unset") << "7/-1/-1/" << ZQId(7, -1, -1) << "";
        QTest::newRow("empty fields") << "5//" << ZQId(5, 0, 0) << "";
        // Three slashes with nothing between them count as nothing read, so the parts are -1; in
        // "5//" the 5 is enough to turn the empty fields into 0.
        QTest::newRow("slashes only") << "///x" << ZQId(-1, -1, -1) << "x";
        QTest::newRow("two ids") << "1/2/3/4/5/6/" << ZQId(1, 2, 3) << "4/5/6/";
    }
    void read_stream()
    {
        QFETCH(QString, input);
        QFETCH(ZQId, expected);
        QFETCH(QString, rest);
        std::istringstream in(input.toStdString());
        // Starts from values that no row expects, so a part the reader failed to set would show.
        ZQId id(99, 99, 99);
        zq_read_id(in, id);
        QCOMPARE(qs(id.to_text()), qs(expected.to_text()));
        // Running into the end of input may not leave the stream in a failed state, not even for
        // an empty one.
        QVERIFY(!in.fail());
        // Collects what the reader left. The extra parentheses keep this from being parsed as a
        // function declaration.
        std::string left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QCOMPARE(qs(left), rest);
    }

    void stream_and_text_differ()
    {
        std::istringstream in("7/");
        ZQId fromStream;
        zq_read_id(in, fromStream);
        // The same short text means different ids: the stream reader fills the missing parts with
        // 0, the text constructor with -1.
        QVERIFY(fromStream != ZQId("7"));
        QCOMPARE(qs(fromStream.to_text()), QString("7/0/0/"));
        QCOMPARE(qs(ZQId(std::string("7")).to_text()), QString("7/-1/-1/"));
    }

    void round_trip()
    {
        // The last group is the smallest int. It is written as a difference because 2147483648
        // itself does not fit an int.
        const ZQId ids[] = {ZQId(), ZQId(12, 0, 3), ZQId(-7, 2147483647, -2147483647 - 1)};
        for (const ZQId& id : ids) {
            std::stringstream s;
            zq_write_id(s, id);
            s << "\n";
            ZQId back(1, 1, 1);
            zq_read_id(s, back);
            QVERIFY2(back == id, id.to_text().c_str());
            QCOMPARE(qs(ZQId(id.to_text()).to_text()), qs(id.to_text()));
        }
    }

    void line_form()
    {
        ZQId id(4, 5, 6);
        QLine l = id.to_line();
        // The line's x1, y1 and x2 carry id, sequence and group. The fourth number is written as 0
        // and ignored when reading, as the 99 below shows.
        QCOMPARE(l, QLine(4, 5, 6, 0));
        QVERIFY(ZQId(QLine(4, 5, 6, 99)) == id);
        QVariant v = QVariant::fromValue(l);
        QVERIFY(ZQId(v.toLine()) == id);
    }

    void equality_and_matching_data()
    {
        QTest::addColumn<ZQId>("a");
        QTest::addColumn<ZQId>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("match");
        QTest::newRow("same") << ZQId(5, 2, 0) << ZQId(5, 2, 0) << true << true;
        QTest::newRow("any sequence right") << ZQId(5, 2, 0) << ZQId(5, -1, 0) << false << true;
        QTest::newRow("any sequence left") << ZQId(5, -1, 0) << ZQId(5, 2, 0) << false << true;
        // Any negative number is a wildcard, not just -1.
        QTest::newRow("any group") << ZQId(5, 2, 3) << ZQId(5, 2, -4) << false << true;
        QTest::newRow("any both") << ZQId(5, 2, 0) << ZQId(5, -1, -1) << false << true;
        QTest::newRow("other sequence") << ZQId(5, 2, 0) << ZQId(5, 3, 0) << false << false;
        QTest::newRow("other group") << ZQId(5, 2, 0) << ZQId(5, 2, 1) << false << false;
        QTest::newRow("other id") << ZQId(5, -1, -1) << ZQId(6, -1, -1) << false << false;
        QTest::newRow("negative id is no wildcard") << ZQId(-1, 2, 0) << ZQId(5, 2, 0) << false << false;
    }
    void equality_and_matching()
    {
        QFETCH(ZQId, a);
        QFETCH(ZQId, b);
        QFETCH(bool, equal);
        QFETCH(bool, match);
        QCOMPARE(a.equals(b), equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        QCOMPARE(a.matches(b), match);
        // Matching has to give the same answer whichever side holds the wildcard.
        QCOMPARE(b.matches(a), match);
    }

    void reset_and_has_id()
    {
        ZQId id(3, 4, 5);
        QVERIFY(id.has_id(3));
        // 4 is the sequence here; has_id() looks at the id number alone.
        QVERIFY(!id.has_id(4));
        id.reset();
        QVERIFY(id == ZQId::invalid_id());
        QVERIFY(&ZQId::invalid_id() == &ZQId::invalid_id());
    }

    void id_dump()
    {
        std::ostringstream o;
        ZQId(12, 0, -1).dump(o, 0);
        QCOMPARE(qs(o.str()), QString("ZQIdSeq\n id:    12\n seq:   0\n group: -1\n"));
    }

    void list_bounds()
    {
        ZQIdList l;
        QCOMPARE(l.size(), 0);
        QVERIFY(&l.at(-1) == &ZQId::invalid_id());
        QVERIFY(&l.at(0) == &ZQId::invalid_id());
        QVERIFY(&l.first() == &ZQId::invalid_id());
        QCOMPARE(l.first_id(), -1);
        QCOMPARE(l.first_seq(), -1);
        QCOMPARE(l.seq_at(0), -1);
        // Taking from an empty list yields an unset id and leaves the size at 0.
        QVERIFY(l.take_first() == ZQId(-1, -1, -1));
        QCOMPARE(l.size(), 0);

        l.add_id(8, 4, 1);
        l.add_id(9, 6, 1);
        QVERIFY(l.at(1) == ZQId(9, 6, 1));
        QVERIFY(&l.at(2) == &ZQId::invalid_id());
        QVERIFY(&l.at(-1) == &ZQId::invalid_id());
        QCOMPARE(l.seq_at(1), 6);
        QCOMPARE(l.seq_at(2), -1);
        QCOMPARE(l.seq_at(-1), -1);
        QCOMPARE(l.first_id(), 8);
        QCOMPARE(l.first_seq(), 4);
        QVERIFY(l.ids() == std::vector<int>({8, 9}));
        QVERIFY(l.take_first() == ZQId(8, 4, 1));
        QCOMPARE(qs(list_text(l)), QString("9/6/1/ "));
    }

    // Adding to a list holding (5, 2, 0).
    void list_add_data()
    {
        QTest::addColumn<ZQId>("added");
        QTest::addColumn<bool>("contained");
        QTest::addColumn<int>("sizeAfter");
        QTest::newRow("same") << ZQId(5, 2, 0) << true << 1;
        // The wildcard form is already covered by (5, 2, 0), so it is not added and the more exact
        // entry stays.
        QTest::newRow("any sequence and group") << ZQId(5, -1, -1) << true << 1;
        QTest::newRow("any sequence") << ZQId(5, -1, 0) << true << 1;
        QTest::newRow("other sequence") << ZQId(5, 3, 0) << false << 2;
        QTest::newRow("other group") << ZQId(5, 2, 7) << false << 2;
        QTest::newRow("other id") << ZQId(6, -1, -1) << false << 2;
    }
    void list_add()
    {
        QFETCH(ZQId, added);
        QFETCH(bool, contained);
        QFETCH(int, sizeAfter);
        ZQIdList l;
        l.add_id(5, 2, 0);
        QCOMPARE(l.contains(added), contained);
        QCOMPARE(l.contains_id(added.m_id, added.m_seq, added.m_group), contained);
        // Copied before either add, so add() and add_id() start from the same list and must end
        // with equal ones.
        ZQIdList viaAdd(l);
        viaAdd.add(added);
        QCOMPARE(viaAdd.size(), sizeAfter);
        l.add_id(added.m_id, added.m_seq, added.m_group);
        QCOMPARE(l.size(), sizeAfter);
        QVERIFY(l.equals(viaAdd));
        if (sizeAfter == 2)
            QVERIFY(l.at(1) == added);
    }

    // Removing from a list holding (5, 3, 0), (6, 3, 0), (5, 3, 1), (5, 4, 0).
    void list_remove_data()
    {
        QTest::addColumn<ZQId>("removed");
        QTest::addColumn<QString>("left");
        QTest::newRow("every 5") << ZQId(5, -1, -1) << "6/3/0/ ";
        QTest::newRow("sequence 3 any group") << ZQId(5, 3, -1) << "6/3/0/ 5/4/0/ ";
        QTest::newRow("exact") << ZQId(5, 3, 1) << "5/3/0/ 6/3/0/ 5/4/0/ ";
        // Group 0 is asked for exactly: (5, 3, 0) and (5, 4, 0) go, (5, 3, 1) stays because of its
        // group and (6, 3, 0) because of its id.
        QTest::newRow("any sequence group 0") << ZQId(5, -1, 0) << "6/3/0/ 5/3/1/ ";
        QTest::newRow("nothing matches") << ZQId(7, -1, -1) << "5/3/0/ 6/3/0/ 5/3/1/ 5/4/0/ ";
        QTest::newRow("other sequence") << ZQId(5, 9, -1) << "5/3/0/ 6/3/0/ 5/3/1/ 5/4/0/ ";
    }
    void list_remove()
    {
        QFETCH(ZQId, removed);
        QFETCH(QString, left);
        ZQIdList l;
        l.add_id(5, 3, 0);
        l.add_id(6, 3, 0);
        l.add_id(5, 3, 1);
        l.add_id(5, 4, 0);
        QCOMPARE(l.size(), 4);
        ZQIdList byValues(l);
        l.remove(removed);
        QCOMPARE(qs(list_text(l)), left);
        byValues.remove(removed.m_id, removed.m_seq, removed.m_group);
        QVERIFY(byValues.equals(l));
    }

    // Only the request's negative parts act as "any" when removing.
    void list_remove_entry_wildcard()
    {
        ZQIdList l;
        l.add_id(5, -1, -1);
        // The request asks for sequence 3 and the entry holds -1, so it stays, although matches()
        // would accept the pair.
        l.remove(5, 3, -1);
        QCOMPARE(l.size(), 1);
        l.remove(5, -1, -1);
        QCOMPARE(l.size(), 0);
    }

    void list_add_all_and_set_ids()
    {
        ZQIdList other;
        other.add_id(1, 0, 0);
        other.add_id(2, 0, 0);
        other.add_id(1, 1, 0);
        ZQIdList l;
        l.add_id(2, -1, -1);
        // Follows the rule of add() for each entry: (2, 0, 0) is skipped because (2, -1, -1)
        // covers it, while (1, 1, 0) differs from (1, 0, 0) in sequence and goes in.
        l.add_all(other);
        QCOMPARE(qs(list_text(l)), QString("2/-1/-1/ 1/0/0/ 1/1/0/ "));
        // Each entry matches itself, so adding the list to itself must neither grow it nor run on.
        l.add_all(l);
        QCOMPARE(l.size(), 3);

        // Replaces the former content. Sequence and group become -1, and the second 4 is dropped.
        l.set_ids({4, 4, 9});
        QCOMPARE(qs(list_text(l)), QString("4/-1/-1/ 9/-1/-1/ "));
        l.set_ids({});
        QCOMPARE(l.size(), 0);
    }

    // Long lists, drawn from few values so that matches are frequent: every
    // step leaves the entries, in their order, as the plain rules do.
    void long_list_follows_the_plain_rules_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("ids");
        QTest::addColumn<int>("steps");
        QTest::newRow("few ids, many matches") << 1 << 20 << 3000;
        QTest::newRow("hundreds of ids") << 2 << 400 << 6000;
        QTest::newRow("mostly new ids") << 3 << 20000 << 6000;
        QTest::newRow("another draw") << 4 << 60 << 6000;
    }
    void long_list_follows_the_plain_rules()
    {
        QFETCH(int, seed);
        QFETCH(int, ids);
        QFETCH(int, steps);
        // The standard fixes the numbers this engine yields for a seed, and they are reduced by
        // plain remainder instead of a library distribution.
        std::mt19937 draw(static_cast<std::mt19937::result_type>(seed));
        auto pick = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
        // A quarter of the draws give the wildcard -1, the others 0, 1 or 2.
        auto part = [&] { return pick(4) == 0 ? -1 : pick(3); };
        ZQIdList l;
        PlainIdList plain;
        for (int step = 0; step < steps; ++step) {
            const ZQId id(pick(ids), part(), part());
            // Of twenty values four pick a special step and sixteen add, so the list tends to
            // grow.
            switch (pick(20)) {
            case 0:
                l.remove(id);
                plain.remove(id);
                break;
            case 1:
                if (l.size() > 0) {
                    // Moves each remaining entry down one place; the lookups in later steps show
                    // whether the list keeps up with that.
                    const ZQId first = l.take_first();
                    QVERIFY(first == plain.entries.front());
                    plain.entries.erase(plain.entries.begin());
                }
                break;
            case 2: {
                // A copy, then adds to the copy alone.
                ZQIdList copy(l);
                copy.add(id);
                // Makes the copy the list under test, so the following steps run on copied and
                // assigned state.
                l = copy;
                plain.add(id);
                break;
            }
            case 3:
                // append() adds without looking for a match, so from here on the list may hold
                // repeats.
                l.append(id);
                plain.entries.push_back(id);
                break;
            default:
                l.add_id(id.m_id, id.m_seq, id.m_group);
                plain.add(id);
            }
            // Size and one lookup are compared after each step, to fail close to the cause; the
            // full order is compared once, after the loop.
            QCOMPARE(l.size(), int(plain.entries.size()));
            QCOMPARE(l.contains(id), plain.contains(id));
        }
        QCOMPARE(qs(list_text(l)), qs(plain.text()));
        // Starting empty, this drops the repeats that append() let in. The second add_all() finds
        // a match for each entry and must add nothing.
        ZQIdList again;
        again.add_all(l);
        again.add_all(l);
        PlainIdList plainAgain;
        for (int k = 0; k < 2; ++k)
            for (const ZQId& e : plain.entries)
                plainAgain.add(e);
        QCOMPARE(qs(list_text(again)), qs(plainAgain.text()));
    }

    // 20,000 ids each added twice, the second time with any sequence: one
    // entry each, in first-seen order.
    void many_ids_once_each()
    {
        const int count = 20000;
        ZQIdList l;
        std::vector<int> numbers;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < count; ++i) {
                // 7919 shares no factor with 20000, so the remainders visit each number below
                // 20000 exactly once, in scattered order. The largest product, about 158 million,
                // fits an int.
                const int id = (i * 7919) % count;
                // In the second pass (id, -1, -1) matches the (id, 0, -1) already held, so nothing
                // is added.
                l.add_id(id, pass == 0 ? 0 : -1, -1);
                numbers.push_back(id);
            }
        QCOMPARE(l.size(), count);
        for (int i = 0; i < count; ++i)
            QVERIFY(l.at(i) == ZQId((i * 7919) % count, 0, -1));
        // Holds 40000 numbers, each one twice; half of them must drop out.
        l.set_ids(numbers);
        QCOMPARE(l.size(), count);
        QCOMPARE(l.at(1).m_id, 7919);
        // For the last position this is 12081.
        QCOMPARE(l.at(count - 1).m_id, ((count - 1) * 7919) % count);
    }

    void list_equality_and_index()
    {
        ZQIdList a;
        a.add_id(5, 2, 0);
        a.add_id(7, 1, 0);
        ZQIdList b;
        b.add_id(5, 2, 0);
        QVERIFY(!a.equals(b));
        b.add_id(7, 1, 0);
        QVERIFY(a.equals(b));
        ZQIdList c;
        c.add_id(7, 1, 0);
        c.add_id(5, 2, 0);
        // The same entries in another order do not make equal lists.
        QVERIFY(!a.equals(c));
        ZQIdList wild;
        wild.add_id(5, -1, -1);
        wild.add_id(7, -1, -1);
        QVERIFY(!a.equals(wild));

        QCOMPARE(a.index_of(ZQId(7, 1, 0)), 1);
        // index_of() wants the exact triple, so the wildcard that contains() accepts on the next
        // line finds no position here.
        QCOMPARE(a.index_of(ZQId(7, -1, -1)), -1);
        QVERIFY(a.contains(ZQId(7, -1, -1)));

        ZQIdList copy;
        // Gives the copy an entry that assign() has to throw away.
        copy.add_id(1);
        copy.assign(a);
        QVERIFY(copy.equals(a));
        copy.assign(copy);
        QVERIFY(copy.equals(a));
        ZQIdList& self = copy;
        copy = self;
        QCOMPARE(copy.size(), 2);
    }

    void list_dump()
    {
        ZQIdList l;
        l.add_id(12, 0, 3);
        l.add_id(4);
        std::ostringstream o;
        // The second argument is the nesting level: 1 shifts the dump by four blanks, where 0 in
        // the id dump above gave none.
        l.dump(o, 1);
        QCOMPARE(qs(o.str()), QString("    ZQIdList\n"
                                      "     id[0]: 12/0/3/\n"
                                      "     id[1]: 4/-1/-1/\n"));
    }
};

QTEST_GUILESS_MAIN(TestId)
#include "tst_id.moc"
