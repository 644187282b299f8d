#pragma once
// One food or exercise: its serving, its amount of every target per serving
// and, for a recipe, its ingredients. Totals with the ingredients, ratings and
// the recency score are worked out by the manager and never stored.
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDate.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"
#include "LibZuvor/zuvor/cal/ZQDInputTarget.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQCalMgr;

class ZQDInput : public ZQDBObject
{
public:
    explicit ZQDInput(bool food = true);
    ZQDInput(const ZQDInput& other);
    ZQDInput& operator=(const ZQDInput& other);
    ~ZQDInput() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    // The input's own keys, without the stored-object part.
    [[nodiscard]] int serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version);
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    // The targets and recipe links alone, unstamped; true when one changed.
    bool replace_member_ids(int oldId, int newId);
    bool uses_specs() const override { return false; }

    static int create(ZQObject** out, const ZQObject* source);
    static ZQIdString edit_mode_names();
    // Sorting by name, ascending: non-zero when a goes after b.
    static int name_after(ZQDInput* a, ZQDInput* b);

    bool operator==(const ZQDInput& other) const;
    bool operator!=(const ZQDInput& other) const { return !(*this == other); }
    // The same food or exercise whatever it is called: its entered amounts
    // count, not the totals and ratings a refresh works out.
    bool same_content(const ZQDInput& other) const;
    void reset(bool full);

    const std::string& name() const { return m_name; }
    const std::string& ext_id() const { return m_extId; }
    const std::string& category() const { return m_category; }
    bool food() const { return m_food; }
    const std::string& serving_name() const { return m_servingName; }
    double serving_size() const { return m_servingSize; }
    const std::string& serving_units() const { return m_servingUnits; }
    double specific_weight() const { return m_specificWeight; }
    double mets() const { return m_mets; }
    bool include_bmr() const { return m_includeBMR; }
    int edit_mode() const { return m_editValues; }
    bool favourite() const { return m_favourite; }
    double recent() const { return m_recent; }
    bool recent_repeat() const { return m_recentRepeat; }

    int target_count() const { return m_target.count(); }
    ZQDInputTarget* target_entry_at(int index) const;
    int link_count() const { return m_link.count(); }
    ZQDInputLink* link_at(int index) const;
    // The first entry of the target; none when there is none.
    ZQDInputTarget* target_entry(int targetId) const;
    // -1 without an entry.
    double target_amount(int targetId) const;
    double target_total(int targetId) const;
    // For a negative id the highest rating of all entries.
    int target_rating(int targetId) const;

    void set_name(const std::string& name);
    void set_ext_id(const std::string& id);
    void set_serving_name(const std::string& name);
    void set_mets(double mets);
    void set_specific_weight(double weight);
    void set_include_bmr(bool on);
    void set_edit_mode(int mode);
    void set_favourite(bool on);
    void set_food(bool on) { m_food = on; }
    // Only assign: the callers stamp.
    void set_category(const std::string& category) { m_category = category; }
    void set_serving_units(const std::string& units) { m_servingUnits = units; }
    // With rescale every amount keeps its share of the serving.
    void set_serving_size(double size, bool rescale);
    // A Time change with the follow-up recalculates an exercise's energy from its METs.
    void set_target_amount(int targetId, double amount, ZQCalMgr& mgr, bool followUp);

    // Exactly one entry per listed target, new ones missing.
    void set_target_list(const std::vector<int>& ids);
    void replace_target_id(int oldId, int newId);
    void add_ingredient(const ZQDInput& ingredient);
    void remove_link(int index);
    void zero_applying_amounts(ZQCalMgr& mgr);
    // Answers whether it filled any; the caller stamps.
    bool fill_unknown_amounts(ZQCalMgr& mgr);
    void remap_targets(ZQCalMgr& from, ZQCalMgr& to);
    // Each entry's total with the recipe's ingredients, depth levels down.
    [[nodiscard]] int recalculate_totals(ZQCalMgr& mgr, int depth);
    // The same with the ids of the targets that do not count it, in target order.
    [[nodiscard]] int recalculate_totals(ZQCalMgr& mgr, int depth, const std::vector<int>& notApplying);

    bool uses_mets(ZQCalMgr& mgr) const;
    bool can_use_mets(ZQCalMgr& mgr) const;
    bool is_mets_energy_target(int targetId, ZQCalMgr& mgr) const;
    bool has_missing_values(ZQCalMgr& mgr) const;
    // Energy in kJ of a session of that many seconds at the weight measured now.
    double mets_energy(double seconds, ZQCalMgr& mgr) const;

    std::string amount_text(int targetId, int unit, double scale, double offset) const;
    std::string total_text(int targetId, int unit) const;

    // An invalid date starts the count again.
    void record_use(const ZQDate& when, const ZQDate& now, double quantity);
    void rate_target(int targetId, double minimum, double smallShare, double maximum, double largePortion,
                     double soFar);
    // rate_target for each of the ratings, sorted by target id, in one walk of the entries.
    void rate_targets(const std::vector<ZQTargetRating>& byTarget);

private:
    void copy_members(const ZQDInput& other);
    bool applies(const ZQCalMgr& mgr, int targetId, int* kind = nullptr) const;

    std::string m_name;
    std::string m_extId;
    std::string m_category;
    bool m_food;
    std::string m_servingName;
    double m_servingSize;
    std::string m_servingUnits;
    double m_specificWeight;
    double m_mets;
    bool m_includeBMR;
    ZQPtrArray<ZQDInputTarget> m_target;
    ZQPtrArray<ZQDInputLink> m_link;
    int m_editValues;
    bool m_favourite;
    double m_recent;
    bool m_recentRepeat;
};

} // namespace ZQTarvel
