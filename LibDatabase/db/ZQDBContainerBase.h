#pragma once
// The typed list of child objects that a parent keeps under one container tag.
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDBObject;

class ZQDBContainerBase
{
public:
    explicit ZQDBContainerBase(const std::string& tag = std::string()) : m_tag(tag) {}
    // A copy takes the tag only.
    ZQDBContainerBase(const ZQDBContainerBase& other) : m_tag(other.m_tag) {}
    virtual ~ZQDBContainerBase() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    virtual int add(ZQDBObject* object) { return 0; }
    virtual int clear() { return 0; }
    virtual ZQDBObject* find_member(const std::string& memberTag) const { return nullptr; }
    virtual void collect_member(const std::string& memberTag, ZQPtrArray<ZQDBObject>& list) const {}
    virtual int count_member(const std::string& memberTag) const { return 0; }

    const std::string& tag() const { return m_tag; }

private:
    std::string m_tag;
};

} // namespace ZQTarvel
