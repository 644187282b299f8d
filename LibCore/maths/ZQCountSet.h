#pragma once
// Counts per integer key, kept for the thing whose id the set carries.
#include <map>
#include <ostream>

namespace ZQTarvel {

class ZQCountSet
{
public:
    explicit ZQCountSet(int setId);
    virtual ~ZQCountSet();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void add(int key, int n);
    // 0 for a key never added.
    int count(int key) const;

    int m_setId;

private:
    std::map<int, int> m_count;
};

} // namespace ZQTarvel
