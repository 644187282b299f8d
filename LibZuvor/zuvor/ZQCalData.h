#pragma once
// The calorie module's objects under the zuvor: targets, meals, inputs,
// records and measurements, indexed in that order.
#include "db/ZQDBContainer.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQZuvor;

class ZQCalData
{
public:
    ZQCalData();
    ZQCalData(const ZQCalData&) = delete;
    ZQCalData& operator=(const ZQCalData& other);
    virtual ~ZQCalData();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    virtual int serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix,
                          int version);
    virtual void reset(bool all);

    ZQDBContainer<ZQDBObject>& targets() { return m_targets; }
    ZQDBContainer<ZQDBObject>& meals() { return m_meals; }
    ZQDBContainer<ZQDBObject>& inputs() { return m_inputs; }
    ZQDBContainer<ZQDBObject>& records() { return m_records; }
    ZQDBContainer<ZQDBObject>& measurements() { return m_measurements; }

private:
    // The calorie objects keep their stored form as read until the calorie
    // module gives them classes of their own.
    ZQDBContainer<ZQDBObject> m_targets;
    ZQDBContainer<ZQDBObject> m_meals;
    ZQDBContainer<ZQDBObject> m_inputs;
    ZQDBContainer<ZQDBObject> m_records;
    ZQDBContainer<ZQDBObject> m_measurements;
};

} // namespace ZQTarvel
