#pragma once
// An ordered list of ids. Adding, finding and removing treat a negative
// sequence or group number as "any"; plain appends may leave duplicates.
#include "LibObject/object/ZQId.h"

#include <ostream>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQIdList
{
public:
    typedef std::vector<ZQId>::const_iterator const_iterator;

    ZQIdList();
    ZQIdList(const ZQIdList& other);
    virtual ~ZQIdList();
    ZQIdList& operator=(const ZQIdList& other);

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void assign(const ZQIdList& other);
    void clear();
    int size() const { return static_cast<int>(m_entries.size()); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    // Out-of-range positions answer the shared invalid id (or -1).
    const ZQId& at(int index) const;
    const ZQId& first() const;
    int first_id() const;
    int first_seq() const;
    int seq_at(int index) const;
    std::vector<int> ids() const;

    bool equals(const ZQIdList& other) const;
    // Exact position of the id (all three fields equal), -1 when none.
    int index_of(const ZQId& id) const;
    bool contains(const ZQId& id) const;
    bool contains_id(int id, int sequence = -1, int group = -1) const;

    void add(const ZQId& id);
    // No search: for callers that already know the id is new.
    void append(const ZQId& id);
    void add_id(int id, int sequence = -1, int group = -1);
    void add_all(const ZQIdList& other);
    ZQId take_first();
    // Only the argument's negative sequence or group acts as "any".
    void remove(const ZQId& id);
    void remove(int id, int sequence, int group);
    // One (id, -1, -1) per distinct id, in first-seen order.
    void set_ids(const std::vector<int>& ids);
    // The same, under the name the id-number lists of the screens use.
    void assign_numbers(const std::vector<int>& numbers) { set_ids(numbers); }

private:
    // Whether an entry matches the id, looked up among the entries of its
    // number alone once the list is long.
    bool has_match(const ZQId& id);
    void index_add(const ZQId& id);
    void index_remove(const ZQId& id);

    std::vector<ZQId> m_entries;
    // The sequence and group of the entries by id number, kept by add and
    // the removals from the first long add on; not copied.
    std::unordered_multimap<int, std::pair<int, int>> m_byId;
    bool m_indexed = false;
};

} // namespace ZQTarvel
