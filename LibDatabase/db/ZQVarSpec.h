#pragma once
// The definition of one variable. The definition record may be shared: a spec's
// definition and the variables of every object following that spec read and
// write one record, freed with its last user.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibObject/object/ZQObject.h"

#include <cstdint>
#include <string>
#include <utility>

namespace ZQTarvel {

// What a variable is: worked out from its spec, asked for when an object is
// made, a value the system supplies, set automatically, kept from others.
enum class ZQVarKind { Derived = 1, Prompt = 2, SysValue = 4, Auto = 8, Private = 16 };
ZQ_FLAGS(ZQVarKind)

class ZQVarSpec : public ZQObject
{
public:
    ZQVarSpec(const std::string& tag = std::string(), const std::string& spec = std::string(),
              ZQFlags<ZQVarKind> kind = ZQFlags<ZQVarKind>(), int constraint = 'n',
              const std::string& constraintParam = std::string());
    // A copy has a record of its own, never shared.
    ZQVarSpec(const ZQVarSpec& other);
    // Writes into the present record, which every sharer then sees.
    ZQVarSpec& operator=(const ZQVarSpec& other);
    ~ZQVarSpec() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    void share_definition(const ZQVarSpec& other);
    bool shares_definition_with(const ZQVarSpec& other) const { return impl == other.impl; }
    int reference_count() const;
    bool equals(const ZQVarSpec& other) const;
    // False only for a bare system value.
    bool has_definition() const;

    const std::string& tag() const;
    const std::string& spec() const;
    void set_spec(const std::string& spec);
    bool is_derived() const;
    void set_derived(bool on);
    bool is_prompt() const;
    void set_prompt(bool on);
    bool is_auto() const;
    void set_auto(bool on);
    bool is_sys_value() const;
    void set_sys_value(bool on);
    bool is_private() const;
    void set_private(bool on);
    int constraint() const;
    void set_constraint(int letter);
    const std::string& constraint_param() const;
    void set_constraint_param(const std::string& param);

private:
    struct Impl;

public:
    // A counted hold on a definition record with no variable object around
    // it: what a stored object keeps for a value it supplies itself. It
    // keeps the record alive as a sharing variable does, and is one
    // pointer wide.
    class Hold
    {
    public:
        Hold() {}
        explicit Hold(const ZQVarSpec& definition);
        Hold(const Hold& other);
        Hold(Hold&& other) noexcept : m_impl(other.m_impl) { other.m_impl = nullptr; }
        Hold& operator=(Hold other) noexcept
        {
            std::swap(m_impl, other.m_impl);
            return *this;
        }
        ~Hold();

        bool empty() const { return !m_impl; }
        bool holds(const ZQVarSpec& definition) const { return m_impl && m_impl == definition.impl; }
        const std::string& tag() const;

        // The hold as one word (its lowest bit clear) and back, for a list
        // that keeps holds and variable pointers in the same slots.
        std::uintptr_t release_word() noexcept
        {
            const std::uintptr_t word = reinterpret_cast<std::uintptr_t>(m_impl);
            m_impl = nullptr;
            return word;
        }
        static Hold adopt_word(std::uintptr_t word) noexcept
        {
            Hold hold;
            hold.m_impl = reinterpret_cast<Impl*>(word);
            return hold;
        }

    private:
        friend class ZQVarSpec;
        Impl* m_impl = nullptr;
    };

protected:
    struct Shared {};
    // The definition itself is shared, not copied.
    ZQVarSpec(Shared, const ZQVarSpec& definition);
    ZQVarSpec(Shared, const Hold& definition);

private:
    Impl* impl;
    void release();
};

// The constraint letter of a word, without regard to case; -1 for none.
int constraint_from_name(const std::string& word);
// Splits VARIABLE:ASSOC at the first ":"; leaves both outputs alone without one.
bool split_assoc_name(const std::string& name, std::string& variable, std::string& assoc);

} // namespace ZQTarvel
