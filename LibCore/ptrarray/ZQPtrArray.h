#pragma once
// The ordered array of pointers under most containers. It owns its elements
// (deletes them when removed, replaced or cleared) unless told otherwise while empty.
#include "log/ZQErrCodes.h"
#include "log/ZQErrDetails.h"

#include <vector>

namespace ZQTarvel {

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

    int set_manage_deletion(bool manage)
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
            error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
            return;
        }
        m_entries.push_back(entry);
    }

    int check_index(int index, int extra) const
    {
        if (index >= 0 && index < count() + extra)
            return ZQErrC_ok;
        return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", index,
                                     count());
    }

    int insert_at(int index, T* entry)
    {
        ZQ_CHECK(check_index(index, 1));
        if (!entry)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
        m_entries.insert(m_entries.begin() + index, entry);
        return ZQErrC_ok;
    }

    int remove_at(int index)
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
            error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", index,
                                  count());
            return nullptr;
        }
        T* old = m_entries[static_cast<size_t>(index)];
        m_entries.erase(m_entries.begin() + index);
        return old;
    }

    int replace_at(int index, T* entry)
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

    int remove(T* entry)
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

    int find(T* entry, int start = 0) const
    {
        if (start < 0 || (start >= count() && count() > 0)) {
            error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", start,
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
            error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", index,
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

    // Binary insertion sort from the back; elements that compare equal both
    // ways end up in reverse order of their former positions.
    int sort(Comparator cmp, int first = 0, int last = -1)
    {
        const int n = count();
        if (n <= 1)
            return ZQErrC_ok;
        if (first < 0 || first >= n)
            return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Element %d out of bounds (%d items)", first,
                                         n);
        if (!cmp)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Null function pointer");
        if (last < 0)
            last = n - 1;
        if (last <= first)
            return ZQErrC_ok;
        for (int i = last - 1; i >= first; --i) {
            T* e = m_entries[static_cast<size_t>(i)];
            int lo = i + 1;
            int hi = last + 1;
            int pos = i;
            for (;;) {
                int mid = (lo + hi) / 2;
                if (cmp(m_entries[static_cast<size_t>(mid)], e)) {
                    if (mid <= lo) {
                        pos = i; // the whole run belongs after e
                        break;
                    }
                    hi = mid;
                } else {
                    if (hi - mid > 1) {
                        lo = mid;
                    } else {
                        pos = mid;
                        break;
                    }
                }
            }
            for (int k = i; k < pos; ++k)
                m_entries[static_cast<size_t>(k)] = m_entries[static_cast<size_t>(k + 1)];
            m_entries[static_cast<size_t>(pos)] = e;
        }
        return ZQErrC_ok;
    }

    int reverse(int first = 0, int last = -1)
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

    typename std::vector<T*>::const_iterator begin() const { return m_entries.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<T*> m_entries;
    bool m_manageDeletion = true;
};

} // namespace ZQTarvel
