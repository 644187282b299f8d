/*
 * Checks the registry that ties class names to ids and create functions, and the object operations
 * that build on it, such as clone, index_entry and create. The registry is one shared instance, so
 * what a test registers stays there for the tests after it; ids are therefore compared with each
 * other and not with fixed numbers. Calls expected to fail go through failure_of, which returns
 * the error code together with the reported text. The last tests cover assign, equals, print and
 * dump.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibObject/object/ZQConnectionData.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQObjectIndex.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSignalObject.h"

#include <QtTest/QtTest>
#include <cstdio>
#include <memory>

using namespace ZQTarvel;

namespace {

class Widget : public ZQObject
{
public:
    Widget() { register_class(); }
    // m_size is copied by hand, so a member added later must be listed here or clones lose it.
    Widget(const Widget& other) : ZQObject(other), m_size(other.m_size) { register_class(); }
    void register_class() override { ZQObject::register_class("IdxWidget", &create); }
    static int create(ZQObject** out, const ZQObject* source) { return zq_create_as<Widget>(out, source, "IdxWidget"); }
    int m_size = 0;
};

class Gadget : public ZQObject
{
public:
    Gadget() { register_class(); }
    void register_class() override { ZQObject::register_class("IdxGadget", &create); }
    static int create(ZQObject** out, const ZQObject* source) { return zq_create_as<Gadget>(out, source, "IdxGadget"); }
};

// A class whose create function fails for copies.
class Stubborn : public ZQObject
{
public:
    Stubborn() { register_class(); }
    // This class is not in the list registered at start. Constructing one makes its create
    // function known, which is how clone gets to call it.
    void register_class() override { ZQObject::register_class("IdxStubborn", &create); }
    [[nodiscard]] static int create(ZQObject** out, const ZQObject* source)
    {
        if (source)
            return error_report_serious(ZQErrC_InvalidState, ZQ_HERE, "no copies");
        *out = new Stubborn();
        return ZQErrC_ok;
    }
};

class Nameless : public ZQObject
{
public:
    Nameless() { register_class(); }
    // An empty name gives the object no class: its id is -1, and operations that need the registry
    // fail.
    void register_class() override { ZQObject::register_class(std::string(), &create); }
    static int create(ZQObject** out, const ZQObject*)
    {
        *out = new Nameless();
        return ZQErrC_ok;
    }
};

// Has the right signature but makes another class, so a second registration under a taken name
// would be noticed.
int other_create(ZQObject** out, const ZQObject*)
{
    *out = new Gadget();
    return ZQErrC_ok;
}

const bool s_registered = [] {
    zq_register_class("IdxWidget", &Widget::create);
    zq_register_class("IdxGadget", &Gadget::create);
    // A name with a null create function gives clone an entry to find but nothing to call.
    zq_register_class("IdxNoCloner", nullptr);
    return true;
}();

template <class F>
std::pair<int, std::string> failure_of(F&& f)
{
    // The capture must exist before the call runs, and its text is taken before it goes out of
    // scope.
    ZQErrorCapture cap;
    int code = zq_caught_code(f);
    return {code, cap.text()};
}

// An object that claims a class id the registry does not have.
class Forged : public ZQObject
{
public:
    // Calls the base version directly, so the object takes the class of whatever name it is given.
    explicit Forged(const std::string& name) { ZQObject::register_class(name, nullptr); }
};

} // namespace

class TestObjectIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZQError::instance()->clear(); }

    void registration_keeps_first()
    {
        ZQObjectIndex* idx = ZQObjectIndex::instance();
        const int first = idx->register_class("IdxWidget", &Widget::create);
        // Registering a known name again returns the first id and ignores the new function.
        // Constructors register on every call, so this must not disturb the entry.
        QCOMPARE(idx->register_class("IdxWidget", &other_create), first);
        QVERIFY(idx->find("IdxWidget")->create_function() == &Widget::create);
        QCOMPARE(idx->find("IdxWidget")->id(), first);
        QVERIFY(!idx->find("idxwidget")); // case matters
        const int next = idx->register_class("IdxFresh", nullptr);
        // Ids are positions in the registry, so a new class gets the last one. This holds only
        // while no other test uses the name "IdxFresh".
        QCOMPARE(next, idx->count() - 1);
        QCOMPARE(idx->entry(next)->name(), std::string("IdxFresh"));
        // A negative index quietly gives null, which suits objects with id -1. An index at or past
        // the count is reported instead, as the next test shows.
        QVERIFY(!idx->entry(-1));

        Widget w;
        QCOMPARE(w.class_id(), first);
        Nameless n;
        QCOMPARE(n.class_id(), -1);
    }

    void entry_beyond_registry_reports()
    {
        // The count is the first index past the end, so the message shows the same number as
        // element and as number of items.
        const int n = ZQObjectIndex::instance()->count();
        auto f = failure_of([&] { ZQObjectIndex::instance()->entry(n); });
        QCOMPARE(f.first, 300000 + ZQErrC_ArrayBounds);
        QVERIFY(f.second.find("Element " + std::to_string(n) + " out of bounds (" + std::to_string(n) + " items)") !=
                std::string::npos);
    }

    void clone_copies_class()
    {
        Widget w;
        w.m_size = 42;
        // clone returns a plain pointer to a new object, which the caller has to delete.
        std::unique_ptr<ZQObject> c(w.clone());
        Widget* copy = dynamic_cast<Widget*>(c.get());
        QVERIFY(copy);
        QCOMPARE(copy->m_size, 42);
        QCOMPARE(copy->class_id(), w.class_id());
    }

    void clone_failures()
    {
        // The three cases fail one step later each time: no valid id, an entry without a create
        // function, and a create function that reports an error.
        Nameless n;
        auto f = failure_of([&] { n.clone(); });
        QCOMPARE(f.first, 300000 + ZQErrC_ObjectNotRegistered);
        QVERIFY(f.second.find("Object has invalid id -1") != std::string::npos);

        Forged noCloner("IdxNoCloner");
        f = failure_of([&] { noCloner.clone(); });
        QCOMPARE(f.first, 300000 + ZQErrC_ObjectFuncNotRegistered);
        QVERIFY(f.second.find("has no cloner.") != std::string::npos);

        Stubborn s;
        f = failure_of([&] { s.clone(); });
        // The code is the one clone reports, not the InvalidState from create, but the text keeps
        // both messages.
        QCOMPARE(f.first, 300000 + ZQErrC_ObjectFuncNotRegistered);
        QVERIFY(f.second.find("no copies") != std::string::npos);
        QVERIFY(f.second.find("Create function failed for " + std::to_string(s.class_id())) != std::string::npos);
    }

    void create_function_checks_class()
    {
        Gadget g;
        ZQObject* out = nullptr;
        // The create function is called directly with a source of another class. The cast fails
        // before anything is made, so out stays null.
        auto f = failure_of([&] { Widget::create(&out, &g); });
        QCOMPARE(f.first, 300000 + ZQErrC_DynamicCast);
        QVERIFY(f.second.find("Dynamic cast to IdxWidget failed.") != std::string::npos);
        QVERIFY(!out);
    }

    void index_entry_lookup()
    {
        Widget w;
        ZQObjectIndexEntry* e = nullptr;
        // An empty name asks for the object's own class.
        QCOMPARE(w.index_entry(std::string(), e), ZQErrC_ok);
        QCOMPARE(e->name(), std::string("IdxWidget"));
        QCOMPARE(w.index_entry("IdxGadget", e), ZQErrC_ok);
        QCOMPARE(e->name(), std::string("IdxGadget"));
        auto f = failure_of([&] { (void)w.index_entry("IdxMissing", e); });
        QVERIFY(f.second.find("Object IdxMissing not in class index") != std::string::npos);
        Nameless n;
        // The name is registered, yet the lookup fails because the object's own id has to be valid
        // first.
        f = failure_of([&] { (void)n.index_entry("IdxGadget", e); });
        QVERIFY(f.second.find("Object has invalid id -1") != std::string::npos);
    }

    void assign_and_equals()
    {
        Widget a;
        // Widget has no serialise of its own, so the tagged line and the plain one both stay as
        // entries, which gives the count of 2 below.
        QCOMPARE(zq_read_object_text("{IdxWidget\n!x!1\nplain\n}\n", a, 0), ZQErrC_ok);
        Widget b;
        QVERIFY(!b.equals(a));
        b.assign(a);
        QVERIFY(b.equals(a));
        QCOMPARE(b.entry_count(), 2);
        QVERIFY(b.entry_at(0) != a.entry_at(0)); // copies, not shared
        // Assigning an object to itself must not clear the entries before they are copied.
        b.assign(b);
        QCOMPARE(b.entry_count(), 2);
        QVERIFY(b.remove_entry(1) == ZQErrC_ok);
        QVERIFY(!b.equals(a));
        Gadget g;
        QVERIFY(!g.equals(a));
    }

    void print_indents()
    {
        char* buf = nullptr;
        size_t len = 0;
        // The buffer and length are valid only once the stream is closed, and the buffer must then
        // be released with free.
        FILE* f = open_memstream(&buf, &len);
        ZQObjectIndex::instance()->print(f, 2);
        std::fclose(f);
        const std::string text(buf, len);
        std::free(buf);
        // Searching backwards from position 0 matches only at the start. Indent 2 gives eight
        // blanks, and the entries one level deeper have twelve.
        QVERIFY(text.rfind("        ZQObjectIndex Object:\n", 0) == 0);
        QVERIFY(text.find("\n            ZQObjectIndexEntry Object:\n             ID   = 0\n") != std::string::npos);
        QVERIFY(text.find("             Name = IdxWidget\n") != std::string::npos);
    }

    void dump_lists_entries()
    {
        Widget a;
        QCOMPARE(zq_read_object_text("{IdxWidget\n!x!1\n}\n", a, 0), ZQErrC_ok);
        std::ostringstream s;
        a.dump(s, 0);
        QVERIFY(s.str().rfind("ZQObject\n Read Entries\n    ZQSerialisationEntry\n", 0) == 0);
        // Nothing is connected to this object, so the dump leaves that section out altogether.
        QVERIFY(s.str().find("Connections") == std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestObjectIndex)
#include "tst_objectindex.moc"
