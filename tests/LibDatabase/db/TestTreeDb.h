#pragma once

// A small tree store for tests: nodes with one container of children, "CH", under a database whose
// top-level container's tag is chosen by the test.

#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"

#include <string>

namespace ZQTarvel {

class TestNode : public ZQDBObject
{
public:
    TestNode() { init(); }
    TestNode(const TestNode& o) : ZQDBObject(o) { init(); }
    void register_class() override { ZQObject::register_class("TestNode", &TestNode::create); }
    static int create(ZQObject** out, const ZQObject* source)
    {
        return zq_create_as<TestNode>(out, source, "TestNode");
    }
    int on_delete() override
    {
        ++delete_hooks();
        return 0;
    }
    int children() const { return m_children.count(); }
    ZQDBObject* child(int index) const { return m_children.get(index); }
    // How often the store ran the delete hook of any node.
    static int& delete_hooks()
    {
        static int count = 0;
        return count;
    }

private:
    void init()
    {
        QCOMPARE(add_container(&m_children), ZQErrC_ok);
        TestNode::register_class();
    }
    ZQDBContainer<ZQDBObject> m_children{"CH"};
};

inline const bool g_testNodeRegistered = [] {
    zq_register_class("TestNode", &TestNode::create);
    return true;
}();

class TestTreeDB : public ZQDatabase
{
public:
    explicit TestTreeDB(const std::string& name = "Test", const std::string& topTag = "TOP")
        : ZQDatabase(name), m_name(name), m_top(topTag)
    {
        ZQ_EXPECT_OK(static_cast<ZQDBObject&>(*this).add_container(&m_top));
    }
    ~TestTreeDB() override { m_top.clear(); }
    // Scratch databases (imports, verification) are trees of the same shape.
    ZQDatabase* create(const std::string&) const override { return new TestTreeDB(m_name, m_top.tag()); }
    int top_count() const { return m_top.count(); }
    int merges = 0;

private:
    std::string m_name;
    ZQDBContainer<ZQDBObject> m_top;
};

} // namespace ZQTarvel
