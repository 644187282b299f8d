#pragma once

namespace ZQTarvel {

// Holder of the one instance of a class: a per-class pointer and owned flag.
// instance() does not lock: the first call for a class is made on the main
// thread during start-up.
template <class T>
class ZQSingleton
{
public:
    virtual ~ZQSingleton() {}

    static T* instance()
    {
        if (!s_instance) {
            T* created = new T();
            // The constructor may have installed itself (the application object does).
            if (!s_instance) {
                s_instance = created;
                s_owned = true;
            }
        }
        return s_instance;
    }

    static bool has_instance() { return s_instance != nullptr; }

    static void set_instance(T* object, bool owned)
    {
        if (s_instance)
            return;
        s_instance = object;
        s_owned = owned;
    }

    static void replace_instance(T* object)
    {
        if (s_instance && s_owned && s_instance != object)
            delete s_instance;
        s_instance = object;
        s_owned = true;
    }

    static void destroy_instance()
    {
        if (!s_instance)
            return;
        T* old = s_instance;
        bool owned = s_owned;
        s_instance = nullptr;
        s_owned = false;
        if (owned)
            delete old;
    }

private:
    static inline T* s_instance = nullptr;
    static inline bool s_owned = false;
};

} // namespace ZQTarvel
