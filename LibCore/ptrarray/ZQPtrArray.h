#pragma once
// The ordered array of pointers under most containers. It owns its elements
// (deletes them when removed, replaced or cleared) unless told otherwise while empty.
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ZQTarvel {

// The order a binary insertion sort from the back gives [first, end) of the
// list, where after(a, b) non-zero means a belongs after b: of two elements,
// the earlier one ends first exactly when the later one goes after it. A
// bottom-up merge on that order; it stays in bounds whatever after answers.
template <class T, class After>
void zq_sort_as_insertion(std::vector<T*>& list, size_t first, size_t end, After after)
{
    if (end <= first + 1)
        return;
    struct Item {
        T* element;
        size_t position;
    };
    const size_t n = end - first;
    std::vector<Item> items(n);
    std::vector<Item> buffer(n);
    for (size_t i = 0; i < n; ++i)
        items[i] = Item{list[first + i], i};
    const auto before = [&after](const Item& x, const Item& y) {
        if (x.position < y.position)
            return after(y.element, x.element) != 0;
        return after(x.element, y.element) == 0;
    };
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t a = lo;
            size_t b = mid;
            size_t out = lo;
            while (a < mid && b < hi)
                buffer[out++] = before(items[b], items[a]) ? items[b++] : items[a++];
            while (a < mid)
                buffer[out++] = items[a++];
            while (b < hi)
                buffer[out++] = items[b++];
        }
        items.swap(buffer);
    }
    for (size_t i = 0; i < n; ++i)
        list[first + i] = items[i].element;
}

// The element zq_sort_as_insertion would put first, without the sort: its
// merges pick each block's first from the first of each half alone, so the
// same picks over the halves' firsts give it in N - 1 questions.
template <class T, class After>
T* zq_first_as_insertion(const std::vector<T*>& list, After after)
{
    if (list.empty())
        return nullptr;
    std::vector<T*> firsts(list);
    const size_t n = firsts.size();
    for (size_t width = 1; width < n; width *= 2)
        for (size_t lo = 0; lo + width < n; lo += 2 * width)
            if (after(firsts[lo + width], firsts[lo]) == 0)
                firsts[lo] = firsts[lo + width];
    return firsts[0];
}

template <class T>
class ZQPtrArray
{
public:
    typedef int (*Comparator)(T* a, T* b); // non-zero: a belongs after b

    ZQPtrArray() {}
    ~ZQPtrArray()
    {
        clear();
    }
    ZQPtrArray(const ZQPtrArray&) = delete;

    ZQPtrArray& operator=(const ZQPtrArray& other)
    {
        if (&other == this)
            return *this;
        clear();
        m_entries.reserve(other.m_entries.size());
        for (T* e : other.m_entries) {
            if (!e)
                m_entries.push_back(nullptr);
            else if (m_manageDeletion)
                m_entries.push_back(new T(*e));
            else
                m_entries.push_back(e);
        }
        return *this;
    }

    [[nodiscard]] int set_manage_deletion(bool manage)
    {
        if (!m_entries.empty())
            return error_report_internal(ZQErrC_ArrayFull, ZQ_HERE, "The array already contains values.");
        m_manageDeletion = manage;
        return ZQErrC_ok;
    }
    bool manage_deletion() const { return m_manageDeletion; }

    ZQPtrArray& append(T* entry)
    {
        add(entry);
        return *this;
    }

    void add(T* entry)
    {
        if (!entry) {
            // No status to give: the report (thrown, as an internal one is) tells.
            (void)error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
            return;
        }
        m_entries.push_back(entry);
    }

    [[nodiscard]] int check_index(int index, int extra) const
    {
        if (index >= 0 && index < count() + extra)
            return ZQErrC_ok;
        return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", index,
                                     count());
    }

    [[nodiscard]] int insert_at(int index, T* entry)
    {
        ZQ_CHECK(check_index(index, 1));
        if (!entry)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
        m_entries.insert(m_entries.begin() + index, entry);
        return ZQErrC_ok;
    }

    [[nodiscard]] int remove_at(int index)
    {
        ZQ_TRY
        {
            ZQ_CHECK(check_index(index, 0));
        }
        ZQ_CATCH_RETHROW
        T* old = m_entries[static_cast<size_t>(index)];
        m_entries.erase(m_entries.begin() + index);
        if (m_manageDeletion && old)
            delete old;
        return ZQErrC_ok;
    }

    T* take_at(int index)
    {
        if (index < 0 || index >= count()) {
            // No status to give: the report (thrown, as an internal one is) tells.
            (void)error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", index,
                                        count());
            return nullptr;
        }
        T* old = m_entries[static_cast<size_t>(index)];
        m_entries.erase(m_entries.begin() + index);
        return old;
    }

    // The entry at index gives way to another; the old one goes back to the
    // caller undeleted (null for an index out of bounds, reported).
    T* exchange_at(int index, T* entry)
    {
        if (index < 0 || index >= count()) {
            // No status to give: the report (thrown, as an internal one is) tells.
            (void)error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", index,
                                        count());
            return nullptr;
        }
        T* old = m_entries[static_cast<size_t>(index)];
        m_entries[static_cast<size_t>(index)] = entry;
        return old;
    }

    [[nodiscard]] int replace_at(int index, T* entry)
    {
        ZQ_TRY
        {
            ZQ_CHECK(check_index(index, 0));
        }
        ZQ_CATCH_RETHROW
        T*& slot = m_entries[static_cast<size_t>(index)];
        if (m_manageDeletion && slot && slot != entry)
            delete slot;
        slot = entry;
        return ZQErrC_ok;
    }

    [[nodiscard]] int remove(T* entry)
    {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i] == entry) {
                ZQ_TRY
                {
                    ZQ_CHECK(remove_at(static_cast<int>(i)));
                }
                ZQ_CATCH_RETHROW
                return ZQErrC_ok;
            }
        }
        return ZQErrC_ok;
    }

    [[nodiscard]] int find(T* entry, int start = 0) const
    {
        if (start < 0 || (start >= count() && count() > 0)) {
            // No status to give: the report (thrown, as an internal one is) tells.
            (void)error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", start,
                                        count());
            return -1;
        }
        for (size_t i = static_cast<size_t>(start); i < m_entries.size(); ++i)
            if (m_entries[i] == entry)
                return static_cast<int>(i);
        return -1;
    }

    T* element(int index) const
    {
        if (index < 0)
            return nullptr;
        if (index >= count()) {
            // No status to give: the report (thrown, as an internal one is) tells.
            (void)error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", index,
                                        count());
            return nullptr;
        }
        return m_entries[static_cast<size_t>(index)];
    }

    T* get(int index) const
    {
        if (index < 0 || index >= count())
            return nullptr;
        return m_entries[static_cast<size_t>(index)];
    }

    T* operator[](int index) const { return get(index); }

    int count() const { return static_cast<int>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }

    // Sorts as a binary insertion sort from the back would: each element
    // lands after every later-placed element that does not go after it, so
    // elements that compare equal both ways end up in reverse order of their
    // former positions, and two that each go after the other keep theirs.
    // A merge over (element, position) gives that order in N log N.
    [[nodiscard]] int sort(Comparator cmp, int first = 0, int last = -1)
    {
        const int n = count();
        if (n <= 1)
            return ZQErrC_ok;
        if (first < 0 || first >= n)
            return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", first,
                                         n);
        if (!cmp)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Null function pointer");
        if (last < 0 || last >= n)
            last = n - 1;
        if (last <= first)
            return ZQErrC_ok;
        zq_sort_as_insertion(m_entries, static_cast<size_t>(first), static_cast<size_t>(last) + 1, cmp);
        return ZQErrC_ok;
    }

    [[nodiscard]] int reverse(int first = 0, int last = -1)
    {
        const int n = count();
        if (n <= 1)
            return ZQErrC_ok;
        if (first < 0 || first >= n)
            return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", first,
                                         n);
        if (last < 0 || last >= n)
            last = n - 1;
        for (int k = 0; first + k < (first + last + 1) / 2; ++k)
            std::swap(m_entries[static_cast<size_t>(first + k)], m_entries[static_cast<size_t>(last - k)]);
        return ZQErrC_ok;
    }

    void clear()
    {
        if (m_entries.empty())
            return;
        if (m_manageDeletion) {
            // Detach first: an element's destructor may look at the array.
            std::vector<T*> old;
            old.swap(m_entries);
            for (T* e : old)
                if (e)
                    delete e;
            old.clear();
            m_entries.swap(old); // keep the storage for reuse
        } else {
            m_entries.clear();
        }
    }

    // Gives back room the array no longer needs (all of it when empty).
    void shrink_to_fit() { m_entries.shrink_to_fit(); }

    typename std::vector<T*>::const_iterator begin() const { return m_entries.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<T*> m_entries;
    bool m_manageDeletion = true;
};

} // namespace ZQTarvel
