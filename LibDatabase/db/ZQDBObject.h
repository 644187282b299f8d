#pragma once
// Base of everything the object database keeps: identity, place in the tree,
// child containers, carried children, links, variables, notification items,
// scripts, a state letter, change stamps and the edit lock.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDate.h"
#include "LibDatabase/db/ZQDBObjectLink.h"
#include "LibDatabase/db/ZQLockable.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibObject/object/ZQObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDBContainerBase;
class ZQDBNote;
class ZQDBScript;
class ZQDBStore;
class ZQNotifyItem;
class ZQObjectSpec;
class ZQNotifyList;
class ZQVariable;

// Which variables are copied (the parents' too, looked up upwards) and
// whether a value already set is replaced.
enum class ZQVarCopy { Parents = 1, Up = 2, Overwrite = 4 };
ZQ_FLAGS(ZQVarCopy)

// Where a variable is looked up (the parents too) and whether an automatic
// count may take its next value.
enum class ZQVarText { Up = 1, AllowCount = 2 };
ZQ_FLAGS(ZQVarText)

class ZQDBObject : public ZQObject, public ZQUpdateCounter, public ZQLockable
{
public:
    ZQDBObject();
    ZQDBObject(const ZQDBObject& other);
    ZQDBObject& operator=(const ZQDBObject& other)
    {
        assign(other);
        return *this;
    }
    ~ZQDBObject() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    virtual int replace_id(int oldId, int newId);
    virtual const std::string& container_tag() const;
    virtual bool has_spec_children() const { return false; }
    virtual ZQDBObject* find_child(const std::string& memberTag) const;
    virtual int count_children(const std::string& memberTag) const;
    virtual int on_delete() { return 0; }
    virtual int on_added() { return 0; }
    // Told once attach or bind has set the object's parent and database.
    virtual void on_bound() {}
    // Offered the active note when the object is added; answers whether it took it.
    virtual bool apply_note(ZQDBNote& note) { return false; }
    virtual const std::string& summary() const;
    virtual bool uses_specs() const { return true; }
    // System values: variables that a class ties to data of its own. The base ties none.
    virtual std::string system_text(const std::string& name, const std::string& assoc) const;
    virtual std::string system_text_combined(const std::string& name) const;
    virtual void set_system_value(const std::string& name, const std::string& assoc, const std::string& value) {}
    virtual void set_system_value_combined(const std::string& name, const std::string& value);
    virtual bool is_system_variable(const std::string& name) const { return false; }
    // Whether system_text reads nothing but the object's own data, the
    // locale's forms and the names of the object specs, so that its system
    // values change only with the object. A class whose system_text reads
    // other objects, the time or settings answers false, as the base does:
    // it cannot tell what its classes read.
    virtual bool system_values_read_self() const { return false; }
    virtual bool validate_value(const std::string& name, const std::string& assoc, const std::string& value,
                                std::string& message) const
    {
        return true;
    }
    virtual void trigger_variable_update();
    virtual void notify_database();
    // What the object refers to changed, not where it stands.
    void notify_links_changed();
    virtual bool runs_trigger_scripts() const { return true; }

    static int create(ZQObject** out, const ZQObject* source);
    void reset();
    void assign(const ZQDBObject& other);
    bool operator==(const ZQDBObject& other) const;
    bool operator!=(const ZQDBObject& other) const { return !(*this == other); }

    // Identity and stamps.
    int id() const;
    int first_id() const;
    int create_id() const;
    ZQId make_id(int seq) const;
    int set_id(int newId, const ZQDate& created, bool forgetFirst);
    void mark_modified(const std::string& location, bool now);
    // While set, the next mark_modified only clears it. Setters clear it after their change.
    void set_suppress_mark(bool on);
    bool suppress_mark() const;
    int spec_id() const;
    void set_spec_id(int specId);
    const ZQDate& create_time() const;
    const ZQDate& modify_time() const;
    void set_modify_time(const ZQDate& when);
    const std::string& modify_location() const;
    ZQDBStore* database() const;
    char state() const;
    void set_state(char letter);
    bool trigger_update_vars() const;

    // Place in the tree.
    ZQDBObject* parent() const;
    int parent_id() const;
    const std::string& member_tag() const;
    void attach(ZQDBObject* parent, const std::string& containerTag, const std::string& memberTag,
                ZQDBStore* database);
    void bind(ZQDBObject* parent, ZQDBStore* database);
    void rename_container_tag(const std::string& oldTag, const std::string& newTag);
    [[nodiscard]] int add_container(ZQDBContainerBase* container);
    ZQDBContainerBase* container(const std::string& tag) const;
    [[nodiscard]] int clear_containers();
    [[nodiscard]] int children_with_tag(const std::string& memberTag, ZQPtrArray<ZQDBObject>& list) const;

    // Carried children.
    [[nodiscard]] int push_front_child(ZQDBObject* child);
    ZQDBObject* pop_front_child();
    int child_count() const;
    ZQDBObject* child_at(int index) const;

    // Links.
    void add_link(int targetId, const std::string& tag);
    [[nodiscard]] int remove_link(int targetId, const std::string& tag, bool reportMissing);
    std::vector<ZQDBObjectLink> links_with_tag(const std::string& tag) const;
    const std::vector<ZQDBObjectLink>& links() const;

    // Variables (the list only; the variable operations live with the variables).
    [[nodiscard]] int add_variable(ZQVariable* variable);

    // Variables: look-up along the parent chain, setting, record lines, recomputation.
    // A value the object supplies itself (a given system value of its kind)
    // gets its variable object when one of these two hands it out.
    int variable_count(bool withParents = false) const;
    ZQVariable* variable_at(int index, bool withParents = false) const;
    ZQVariable* find_variable(const std::string& name, bool withParents = false) const;
    // The own list read without making variable objects: for walks over
    // many objects. A supplied value is given and never derived.
    const std::string& variable_tag_at(int index) const;
    std::string variable_value_at(int index) const;
    bool variable_value(const std::string& name, std::string& value) const;
    bool is_supplied_variable(int index) const;
    // The variable find_variable finds exists and is initialised.
    bool variable_is_initialised(const std::string& name, bool withParents) const;
    // Same tags, definitions, values and states, in the same order.
    bool variables_equal(const ZQDBObject& other) const;
    int set_variable(const std::string& name, const std::string& value, bool withParents = false);
    // One "V" line of the record: tag "#" digit blank escaped-value.
    [[nodiscard]] int read_variable_line(const std::string& line);
    [[nodiscard]] int update_derived_variables();
    // What an update computes reads only the object: its system values
    // (system_values_read_self) and derived values whose definitions name
    // only its own variables. Unless the object changes, or an update left
    // it unsettled, a further update leaves every value as it is.
    bool values_follow_self() const;
    // Every system value taken from the object, as an update takes them,
    // still reads what the object holds: nothing written back since (by a
    // derived value into a field) changed it.
    bool values_settled() const;
    // An update of the derived values leaves the stored record as it is:
    // every variable holds a given value or reads the object's own field,
    // so none is evaluated and written back. digest then sums what the
    // record writes of the variables and the object spec, which applying an
    // object spec changes without a stamp.
    bool values_keep_record(std::uint64_t& digest) const;
    [[nodiscard]] int assign_auto_numbers(int offset);

    // Edit cycle: the lock and a full backup from the beginning of an edit to its end.
    [[nodiscard]] int begin_edit(int lockId, bool creating);
    [[nodiscard]] int commit_edit();
    [[nodiscard]] int restore_backup();
    bool is_creating() const;

    // Notification items, alert level.
    [[nodiscard]] int add_notify_item(ZQNotifyItem* item);
    void clear_notify_items();
    // All of them at once: nothing changes when they are the ones held.
    void set_notify_items(std::vector<ZQNotifyItem>&& items);
    // Moves whenever what any object would post may have changed (its
    // notifications, its state), in any thread: a poster that saw it stand
    // still, over the same objects, would post the same again.
    static std::uint64_t notify_revision();
    int notify_count() const;
    // Null when the index is out of range.
    const ZQNotifyItem* notify_at(int index) const;
    [[nodiscard]] int post_notify_items(ZQNotifyList& notifier) const;
    int alert_state() const;
    void set_alert_state(int level, bool raiseOnly);

    // Scripts.
    [[nodiscard]] int add_script(ZQDBScript* script);
    int remove_script(int index);
    int clear_scripts();
    int script_count() const;
    // Objects that hold a script of their own now, over every object.
    [[nodiscard]] static std::size_t script_holder_count();
    ZQDBScript* script_at(int index) const;
    ZQDBScript* find_script(const std::string& name) const;
    [[nodiscard]] int collect_scripts(ZQPtrArray<ZQDBScript>& list) const;
    [[nodiscard]] int run_trigger_script(const std::string& action);

    // Text expansion and variable values: the value put in place of a
    // reference, computing one variable, checking, copying, list upkeep.
    std::string variable_text(const std::string& name, ZQFlags<ZQVarText> lookup);
    [[nodiscard]] int evaluate_variable(ZQVariable& variable);
    bool validate_variable_value(const std::string& name, const std::string& value, std::string& message) const;
    bool validate_variables(std::string& message);
    [[nodiscard]] int copy_variables_from(const ZQDBObject& other, ZQFlags<ZQVarCopy> copy);
    int remove_variable(int index);
    bool is_derived_variable(const std::string& name) const;
    // Gives the object one variable per variable definition of the object
    // spec, sharing the definition, drops empty variables the object spec
    // does not define, and computes the derived values.
    [[nodiscard]] virtual int apply_spec(const ZQObjectSpec& spec);
    // The same without computing the values, for a caller that recomputes
    // every object afterwards.
    [[nodiscard]] int adopt_spec(const ZQObjectSpec& spec);
    // Every variable holds a given (not derived) value, and an object whose
    // kind is user-defined was read from its record since its kind was last
    // applied: the kind's variables come in given as well, and an update only
    // refreshes the system values from the object.
    bool keeps_given_values() const;
    // The variable objects of given system values the record leaves out go
    // back to supplied slots of the user schema's definitions, as a read of the
    // record makes them: from here on they read the field, not the text
    // they took at their last refresh. True when any slot went back.
    bool supply_given_values(const ZQObjectSpec& spec);
    // Whether any slot holds a variable object: most objects read from
    // their records hold supplied values only.
    bool holds_variable_objects() const;
    // Asks the memory early for what holds_variable_objects reads.
    void prefetch_variables() const;
    // Asks the memory early for the data state() reads, for walks over many objects.
    void prefetch_data() const { __builtin_prefetch(impl); }

private:
    [[nodiscard]] int take_spec_variables(const ZQObjectSpec& spec);
    void take_spec_id(const ZQObjectSpec& spec);
    // The variable object of an own slot, made for a supplied value.
    ZQVariable* made_variable(int index) const;
    struct Impl;
    Impl* impl;
};

} // namespace ZQTarvel
