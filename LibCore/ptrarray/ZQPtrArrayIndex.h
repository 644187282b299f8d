#pragma once
// A pointer array with an ordered key-to-element map beside it (key: an object
// id or a text).
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <atomic>
#include <cstdint>
#include <map>

namespace ZQTarvel {

// Revisions are unique over every index of the program: one that stands
// still names the same elements in the same order, also across objects.
inline std::uint64_t zq_next_index_revision()
{
    static std::atomic<std::uint64_t> revision{0};
    return revision.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <class T, class K = int>
class ZQPtrArrayIndex
{
public:
    ZQPtrArrayIndex() : m_revision(zq_next_index_revision()) {}
    ZQPtrArrayIndex(const ZQPtrArrayIndex&) = delete;

    ZQPtrArrayIndex& operator=(const ZQPtrArrayIndex& other)
    {
        if (&other == this)
            return *this;
        m_revision = zq_next_index_revision();
        m_keys.clear();
        m_array = other.m_array;
        for (const auto& kv : other.m_keys) {
            int pos = other.m_array.find_quiet(kv.second);
            if (pos < 0) {
                // No status to give: the report (thrown, as an internal one is) tells.
                (void)error_report_internal(ZQErrC_MapCorrupt, ZQ_HERE, "Corrupt map.");
                break;
            }
            m_keys[kv.first] = m_array.get(pos);
        }
        return *this;
    }

    [[nodiscard]] int set_manage_deletion(bool manage) { return m_array.set_manage_deletion(manage); }

    void add(T* entry, const K& key)
    {
        if (!entry) {
            // No status to give: the report (thrown, as an internal one is) tells.
            (void)error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
            return;
        }
        m_revision = zq_next_index_revision();
        m_array.add(entry);
        m_keys[key] = entry;
    }

    [[nodiscard]] int remove_key(const K& key)
    {
        auto it = m_keys.find(key);
        if (it == m_keys.end())
            return error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Value not found.");
        T* e = it->second;
        m_revision = zq_next_index_revision();
        m_keys.erase(it);
        ZQ_TRY
        {
            ZQ_CHECK(m_array.remove(e));
        }
        ZQ_CATCH_RETHROW
        return ZQErrC_ok;
    }

    T* take_key(const K& key)
    {
        auto it = m_keys.find(key);
        if (it == m_keys.end()) {
            // No status to give: the report (thrown, as an internal one is) tells.
            (void)error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Value not found.");
            return nullptr;
        }
        T* e = it->second;
        m_revision = zq_next_index_revision();
        m_keys.erase(it);
        int pos = m_array.find_quiet(e);
        if (pos >= 0)
            m_array.take_at(pos);
        return e;
    }

    T* take_at(int index)
    {
        if (index < 0 || index >= m_array.count()) {
            // No status to give: the report (thrown, as an internal one is) tells.
            (void)error_report_internal(ZQErrC_ArrayBounds, ZQ_HERE, "Index %d out of bounds.", index);
            return nullptr;
        }
        T* e = m_array.get(index);
        m_revision = zq_next_index_revision();
        erase_key_of(e);
        return m_array.take_at(index);
    }

    // The entry at index, indexed under key, gives way to another under the
    // same key without a search of the keys; the old one goes back undeleted.
    T* exchange_keyed(int index, T* entry, const K& key)
    {
        T* old = m_array.exchange_at(index, entry);
        if (old) {
            auto it = m_keys.find(key);
            if (it != m_keys.end() && it->second == old)
                it->second = entry;
        }
        return old;
    }

    [[nodiscard]] int replace_at(int index, T* entry)
    {
        T* old = m_array.get(index);
        const K* key = key_of(old);
        K k = key ? *key : K();
        m_revision = zq_next_index_revision();
        ZQ_TRY
        {
            ZQ_CHECK(m_array.replace_at(index, entry));
        }
        ZQ_CATCH_RETHROW
        if (key)
            m_keys[k] = entry;
        return ZQErrC_ok;
    }

    T* lookup(const K& key) const
    {
        auto it = m_keys.find(key);
        return it == m_keys.end() ? nullptr : it->second;
    }

    void clear()
    {
        m_revision = zq_next_index_revision();
        m_keys.clear();
        m_array.clear();
    }

    // Hands over every element in order and forgets them all, deleting none.
    std::vector<T*> take_all()
    {
        m_revision = zq_next_index_revision();
        std::vector<T*> out(static_cast<size_t>(m_array.count()));
        for (int i = m_array.count() - 1; i >= 0; --i)
            out[static_cast<size_t>(i)] = m_array.take_at(i);
        m_keys.clear();
        return out;
    }

    T* get(int index) const { return m_array.get(index); }
    T* element(int index) const { return m_array.element(index); }
    int count() const { return m_array.count(); }
    // Moves with every change of the elements held or their order.
    std::uint64_t revision() const { return m_revision; }
    [[nodiscard]] int find(T* entry, int start = 0) const { return m_array.find(entry, start); }
    const ZQPtrArray<T>& array() const { return m_array; }
    const std::map<K, T*>& keys() const { return m_keys; }

private:
    const K* key_of(T* e) const
    {
        if (!e)
            return nullptr;
        for (const auto& kv : m_keys)
            if (kv.second == e)
                return &kv.first;
        return nullptr;
    }
    void erase_key_of(T* e)
    {
        for (auto it = m_keys.begin(); it != m_keys.end(); ++it)
            if (it->second == e) {
                m_keys.erase(it);
                return;
            }
    }

    struct Array : ZQPtrArray<T> {
        using ZQPtrArray<T>::operator=;
        int find_quiet(T* e) const
        {
            for (int i = 0; i < this->count(); ++i)
                if (this->get(i) == e)
                    return i;
            return -1;
        }
    };
    Array m_array;
    std::map<K, T*> m_keys;
    std::uint64_t m_revision;
};

} // namespace ZQTarvel
