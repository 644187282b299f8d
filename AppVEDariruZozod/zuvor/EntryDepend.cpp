/*
 * Works out which entries each entry depends on, from stored ids and from references by title, and
 * reports circles to the database's checker. run_pass() drives the calculation over the whole
 * database in fixed phases: direct links, leaf lists from the bottom up, inheritance from the top
 * down, then the transitive expansion of the leaves. Each phase finishes for all trees before the
 * next begins, because links cross from one tree to another and a phase reads lists that the
 * previous one left on other entries. Only the stored ids, titles and two prevent flags are saved;
 * the calculated lists last until the next pass. Most list helpers rely on ascending ids, so that
 * order must be kept between phases.
 */
#include "AppVEDariruZozod/zuvor/EntryDepend.h"

#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibCore/textstr/ZQText.h"
#include "AppVEDariruZozod/zuvor/EntryIdCache.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unordered_map>

namespace ZQTarvel {

// Identifies the reports that belong to the pass: run_pass() removes the items with this code
// before it looks for circles again.
int ZQErrC_CircularDependancy =
    error_register_code("ZQErrC_CircularDependancy", "The entries contain a circular dependancy.");

// Markers may stand anywhere in a title reference; resolve_name() cuts them out before it
// compares. "[ID=12]Paint[PARTIAL]" looks for titles that contain "Paint", beginning with the
// children of entry 12.
const char* const EntryDepend::LevelMarker = "[LEVEL]";
const char* const EntryDepend::PartialMarker = "[PARTIAL]";
const char* const EntryDepend::BlockMarker = "[BLOCK]";
const char* const EntryDepend::IdMarker = "[ID=";

namespace {

void dump_list(ZQDump& d, const std::string& label, const std::vector<int>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        d.add_value(label, list[i], static_cast<int>(i));
}

bool contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Keeps the order in which ids were added, so it suits the stored lists and others that are not
// sorted; the search is linear.
void append_unique(std::vector<int>& list, int id)
{
    if (!contains(list, id))
        list.push_back(id);
}

// The list must be ascending, otherwise an id that is present can be missed.
bool sorted_contains(const std::vector<int>& list, int id)
{
    return std::binary_search(list.begin(), list.end(), id);
}

void remove_id(std::vector<int>& list, int id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// Takes every occurrence of marker out of text; answers whether there was one.
bool take_marker(std::string& text, const std::string& marker)
{
    if (text.find(marker) == std::string::npos)
        return false;
    text = text_replace_all(text, marker, std::string());
    return true;
}

std::string strip_ends(const std::string& text)
{
    static const char* const blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool title_matches(const ZuvorEntry& entry, const std::string& name, bool partial)
{
    const std::string& title = entry.summary();
    return partial ? title.find(name) != std::string::npos : title == name;
}

// Tests one candidate and, for a deep search, its subtree, depth first.
int test_candidate(const ZuvorEntry& candidate, const std::string& name, int skipId,
                   const std::vector<int>& exclusions, bool partial, bool deep)
{
    // A deleted or skipped entry cuts off its whole subtree, unlike an excluded one below, which
    // cannot match itself but still has its children searched.
    if (candidate.id() == skipId || candidate.state() == 'D')
        return -1;
    if (!contains(exclusions, candidate.id()) && title_matches(candidate, name, partial))
        return candidate.id();
    if (!deep)
        return -1;
    for (int i = 0; i < candidate.child_count(); ++i) {
        const ZuvorEntry* child = candidate.get_child(i);
        if (!child)
            continue;
        const int found = test_candidate(*child, name, skipId, exclusions, partial, deep);
        if (found >= 0)
            return found;
    }
    return -1;
}

// A level of the tree that the title index does not hold.
const int NotIndexed = -2;

} // namespace

// The entries reachable from the top level in the order the name search
// visits them (the top-level entries in their order, each subtree depth
// first, children in their order) and the positions of each title, so that
// a name reference looks at the entries of its own title only. Built once
// per pass: the pass changes no title and no tree.
struct EntryDepend::TitleIndex
{
    // Nodes are stored parent first, so a subtree is the unbroken range from an entry's own
    // position to last. With A at 0, its child B at 1, B's child C at 2 and A's second child D at
    // 3, B spans 1 to 2 and A spans 0 to 3.
    struct Node
    {
        const ZuvorEntry* entry;
        int parent; // the parent's position; -1 at the top level
        int last;   // the position of the last entry of its subtree
    };

    // An explicit stack replaces recursion, so the depth of the tree does not burden the call
    // stack. Without a root container the index stays empty but usable, and its searches find
    // nothing.
    explicit TitleIndex(const ZQDatabase& database)
    {
        const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database);
        if (!roots)
            return;
        std::vector<std::pair<const ZuvorEntry*, int>> stack;
        // Pushed from last to first, so that they come off the stack in their own order; the
        // children below are handled the same way.
        for (int i = roots->count() - 1; i >= 0; --i)
            if (const ZuvorEntry* top = roots->get(i))
                stack.emplace_back(top, -1);
        // Each entry is placed once; the bound holds even for a damaged tree.
        const std::size_t bound = static_cast<std::size_t>(database.object_count());
        while (!stack.empty()) {
            const ZuvorEntry* entry = stack.back().first;
            const int parent = stack.back().second;
            stack.pop_back();
            const int at = static_cast<int>(m_nodes.size());
            if (!m_positions.emplace(entry->id(), at).second || m_nodes.size() >= bound) {
                // Reached twice: the search itself walks such a tree.
                m_usable = false;
                return;
            }
            m_nodes.push_back(Node{entry, parent, at});
            // Positions only grow, so each title's list is ascending without a sort, which the
            // binary search in first_match() depends on.
            m_titles[entry->summary()].push_back(at);
            for (int i = entry->child_count() - 1; i >= 0; --i)
                if (const ZuvorEntry* child = entry->get_child(i))
                    stack.emplace_back(child, at);
        }
        // Children stand after their parent, so going backwards each entry's last is final before
        // it is passed up to the parent.
        for (int i = static_cast<int>(m_nodes.size()) - 1; i >= 0; --i) {
            const int parent = m_nodes[static_cast<std::size_t>(i)].parent;
            if (parent >= 0)
                m_nodes[static_cast<std::size_t>(parent)].last =
                    std::max(m_nodes[static_cast<std::size_t>(parent)].last, m_nodes[static_cast<std::size_t>(i)].last);
        }
    }

    bool usable() const { return m_usable; }

    // What the search of one level finds: the first entry titled name among
    // the scope's children (scope null: the top level) and, deep, their
    // subtrees, passing over the subtrees of deleted entries and of skipId;
    // -1 for none, NotIndexed when the scope is not held here.
    int first_match(const std::string& name, const ZuvorEntry* scope, int skipId, const std::vector<int>& exclusions,
                    bool deep) const
    {
        // -1 is also the parent value of top-level nodes, so the direct-child test and the climb
        // below work unchanged without a scope.
        int level = -1;
        int from = 0;
        int to = static_cast<int>(m_nodes.size()) - 1;
        if (scope) {
            const auto it = m_positions.find(scope->id());
            // The pointer is compared as well as the id: another object with the same id is not
            // the indexed one, and its children have to be walked instead.
            if (it == m_positions.end() || m_nodes[static_cast<std::size_t>(it->second)].entry != scope)
                return NotIndexed;
            level = it->second;
            from = level + 1;
            to = m_nodes[static_cast<std::size_t>(level)].last;
        }
        const auto titled = m_titles.find(name);
        if (titled == m_titles.end())
            return -1;
        const std::vector<int>& places = titled->second;
        // Starts at the first entry of this title inside the scope's range and stops behind it.
        // For places {2, 7, 15} and a range of 5 to 10 only 7 is looked at.
        for (auto at = std::lower_bound(places.begin(), places.end(), from); at != places.end() && *at <= to; ++at) {
            const Node& node = m_nodes[static_cast<std::size_t>(*at)];
            if (!deep && node.parent != level)
                continue;
            if (contains(exclusions, node.entry->id()))
                continue;
            bool reached = true;
            // Climbs from the candidate, itself included, to just below the scope. A deleted or
            // skipped entry on the way rejects the match, which gives the same result as the
            // subtree cut in test_candidate().
            for (int k = *at; k != level && reached; k = m_nodes[static_cast<std::size_t>(k)].parent) {
                const ZuvorEntry* on = m_nodes[static_cast<std::size_t>(k)].entry;
                reached = on->id() != skipId && on->state() != 'D';
            }
            if (reached)
                return node.entry->id();
        }
        return -1;
    }

private:
    std::vector<Node> m_nodes;
    // From an entry's id to its position in m_nodes; a second arrival at the same id is what shows
    // a damaged tree.
    std::unordered_map<int, int> m_positions;
    std::unordered_map<std::string, std::vector<int>> m_titles;
    // Once false, the nodes may be incomplete and their last values unset, so find_by_title()
    // ignores the whole index.
    bool m_usable = true;
};

EntryDepend::EntryDepend()
    : m_preventOthers(false), m_preventDepend(false), m_isExpanded(false), m_activeDepends(0), m_doDebug(false)
{
    clear();
}

EntryDepend::~EntryDepend() {}

void EntryDepend::clear()
{
    m_dependId.clear();
    m_dependTitle.clear();
    m_preventOthers = false;
    m_preventDepend = false;
    m_idBlock.clear();
    m_baseDepend.clear();
    m_baseBlock.clear();
    m_leafNode.clear();
    m_nonExpanded.clear();
    m_isExpanded = false;
    m_fullDepend.clear();
    m_dependOnThis.clear();
    m_activeDepends = 0;
    m_doDebug = false;
    m_debugInfo.clear();
}

void EntryDepend::copy(const EntryDepend& other)
{
    m_dependId = other.m_dependId;
    m_dependTitle = other.m_dependTitle;
    m_preventOthers = other.m_preventOthers;
    m_preventDepend = other.m_preventDepend;
    m_idBlock = other.m_idBlock;
    m_baseDepend = other.m_baseDepend;
    m_baseBlock = other.m_baseBlock;
    m_leafNode = other.m_leafNode;
    m_nonExpanded = other.m_nonExpanded;
    m_isExpanded = other.m_isExpanded;
    m_fullDepend = other.m_fullDepend;
    m_dependOnThis = other.m_dependOnThis;
    m_activeDepends = other.m_activeDepends;
    m_doDebug = other.m_doDebug;
    m_debugInfo = other.m_debugInfo;
}

// Takes over results only: the stored ids, titles and prevent flags stay this entry's own, and so
// do the working lists and the expanded flag.
void EntryDepend::copy_calculated(const EntryDepend& other)
{
    m_fullDepend = other.m_fullDepend;
    m_dependOnThis = other.m_dependOnThis;
    m_debugInfo = other.m_debugInfo;
    m_baseDepend = other.m_baseDepend;
    m_idBlock = other.m_idBlock;
    m_baseBlock = other.m_baseBlock;
}

// Leaves the stored links and the prevent flags alone, as the pass derives everything from them.
// m_doDebug also stays, because trace() tests it during the pass that follows.
void EntryDepend::reset_calculated()
{
    m_idBlock.clear();
    m_baseDepend.clear();
    m_baseBlock.clear();
    m_leafNode.clear();
    m_nonExpanded.clear();
    m_fullDepend.clear();
    m_dependOnThis.clear();
    m_isExpanded = false;
    m_debugInfo.clear();
}

int EntryDepend::replace_id(int oldId, int newId)
{
    if (std::find(m_dependId.begin(), m_dependId.end(), oldId) == m_dependId.end())
        return ZQErrC_ok;
    std::replace(m_dependId.begin(), m_dependId.end(), oldId, newId);
    // Stamped, so that the session file holds the new list.
    changed();
    return ZQErrC_ok;
}

// The calculated lists are left out, so after a read they are only available once run_pass() has
// built them.
int EntryDepend::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "dp", ZQSrlValueVector<int>(m_dependId)));
    ZQ_CHECK(zq_srl_string_vector(*entry, in, out, prefix, "dt", m_dependTitle));
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "dpo", ZQSrlValue<bool>(m_preventOthers, false)));
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "dpd", ZQSrlValue<bool>(m_preventDepend, false)));
    return ZQErrC_ok;
}

std::ostream& EntryDepend::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryDepend", stream, indent);
    dump_list(d, "m_dependId", m_dependId);
    for (std::size_t i = 0; i < m_dependTitle.size(); ++i)
        d.add("m_dependTitle", m_dependTitle[i], static_cast<int>(i));
    d.add_value("m_preventOthers", m_preventOthers ? 1 : 0);
    d.add_value("m_preventDepend", m_preventDepend ? 1 : 0);
    dump_list(d, "m_baseDepend", m_baseDepend);
    dump_list(d, "m_idBlock", m_idBlock);
    dump_list(d, "m_baseBlock", m_baseBlock);
    dump_list(d, "m_leafNode", m_leafNode);
    dump_list(d, "m_nonExpanded", m_nonExpanded);
    d.add_value("m_isExpanded", m_isExpanded ? 1 : 0);
    dump_list(d, "m_fullDepend", m_fullDepend);
    dump_list(d, "m_dependOnThis", m_dependOnThis);
    d.add_value("m_activeDepends", m_activeDepends);
    d.add_value("m_doDebug", m_doDebug ? 1 : 0);
    d.add("m_debugInfo", m_debugInfo);
    return stream;
}

// The shared ending of the link edits: besides the modified mark, the entry is told that its links
// are different. Without an entry the notice is skipped.
void EntryDepend::changed()
{
    mark_modified(ZQ_HERE);
    if (m_object)
        m_object->notify_links_changed();
}

void EntryDepend::add_dependency(int id)
{
    append_unique(m_dependId, id);
    changed();
}

void EntryDepend::remove_dependency(int id)
{
    remove_id(m_dependId, id);
    changed();
}

// The link is stored on the other entry, as a dependency on this one. For self 5 and id 8, entry 8
// gains 5 in its stored list, while this entry's m_idBlock is a calculated mirror, updated here so
// that it is right before the next pass.
void EntryDepend::add_dependant(int id, ZQDatabase& database)
{
    ZuvorEntry* self = get_parent();
    ZuvorEntry* other = zuvor_held_entry(database, id);
    if (self && other) {
        EntryDepend& theirs = other->get_depend();
        append_unique(theirs.m_dependId, self->id());
        theirs.changed();
        append_unique(m_idBlock, id);
    }
    changed();
}

void EntryDepend::remove_dependant(int id, ZQDatabase& database)
{
    ZuvorEntry* self = get_parent();
    ZuvorEntry* other = zuvor_held_entry(database, id);
    if (self && other) {
        EntryDepend& theirs = other->get_depend();
        remove_id(theirs.m_dependId, self->id());
        theirs.changed();
    }
    // Done even when the other entry is not held, so an id that no longer resolves can still be
    // dropped.
    remove_id(m_idBlock, id);
    changed();
}

void EntryDepend::add_dependency_title(const std::string& name)
{
    // Names are compared with their markers: "Paint" and "[BLOCK]Paint" are two references and can
    // stand side by side.
    if (std::find(m_dependTitle.begin(), m_dependTitle.end(), name) == m_dependTitle.end())
        m_dependTitle.push_back(name);
    changed();
}

void EntryDepend::remove_dependency_title(const std::string& name)
{
    m_dependTitle.erase(std::remove(m_dependTitle.begin(), m_dependTitle.end(), name), m_dependTitle.end());
    changed();
}

void EntryDepend::set_prevent_depend(bool on)
{
    m_preventDepend = on;
    mark_modified(ZQ_HERE);
}

void EntryDepend::set_prevent_others(bool on)
{
    m_preventOthers = on;
    mark_modified(ZQ_HERE);
}

int EntryDepend::get_dependency_id(int index) const
{
    if (index < 0 || index >= dependency_count())
        return -1;
    return m_dependId[static_cast<std::size_t>(index)];
}

std::string EntryDepend::get_dependency_title(int index) const
{
    if (index < 0 || index >= title_count())
        return std::string();
    return m_dependTitle[static_cast<std::size_t>(index)];
}

// ---- title lists and tree queries ----

std::vector<EntryDepend::id_title> EntryDepend::titles_of(ZQDatabase& database, const std::vector<int>& ids,
                                                          int sortOrder) const
{
    // The array only borrows the entries. With deletion left on, its end of life would take
    // entries of the database with it.
    ZQPtrArray<ZuvorEntry> entries;
    (void)entries.set_manage_deletion(false); // The array is still empty.
    for (int id : ids)
        if (ZuvorEntry* entry = zuvor_held_entry(database, id))
            entries.add(entry);
    (void)sortOrder;
    std::vector<id_title> result;
    for (int i = 0; i < entries.count(); ++i)
        result.push_back(id_title{entries.get(i)->id(), entries.get(i)->summary()});
    return result;
}

std::vector<EntryDepend::id_title> EntryDepend::get_depend_titles(ZQDatabase& database, bool useCalculated,
                                                                  int sortOrder) const
{
    // After a pass the calculated list also holds links found by title and those inherited from
    // parents. If it is empty, the stored ids are shown instead.
    return titles_of(database, useCalculated && !m_baseDepend.empty() ? m_baseDepend : m_dependId, sortOrder);
}

std::vector<EntryDepend::id_title> EntryDepend::get_block_titles(ZQDatabase& database, bool useCalculated,
                                                                 int sortOrder) const
{
    // m_baseBlock covers links by title too, while m_idBlock mirrors the stored ids alone; it
    // serves when the calculated list is empty.
    return titles_of(database, useCalculated && !m_baseBlock.empty() ? m_baseBlock : m_idBlock, sortOrder);
}

// An entry without children is its own leaf. The ids come in tree order, so a caller that needs
// them ascending has to sort them.
void EntryDepend::collect_leaf_ids(const ZuvorEntry& entry, std::vector<int>& ids)
{
    if (entry.child_count() == 0) {
        ids.push_back(entry.id());
        return;
    }
    for (int i = 0; i < entry.child_count(); ++i)
        if (const ZuvorEntry* child = entry.get_child(i))
            collect_leaf_ids(*child, ids);
}

// Joins the full lists of the leaves below this entry and removes the leaves themselves, so links
// within the subtree vanish. With a join of {3, 5, 9} and leaves {5, 6} the result is {3, 9}. The
// full lists come from run_pass() and are empty before it.
std::vector<int> EntryDepend::get_external_dependencies(ZQDatabase& database) const
{
    std::vector<int> result;
    const ZuvorEntry* self = get_parent();
    if (!self)
        return result;
    std::vector<int> leaves;
    collect_leaf_ids(*self, leaves);
    for (int leafId : leaves) {
        const ZuvorEntry* leaf = zuvor_held_entry(database, leafId);
        if (!leaf)
            continue;
        for (int id : leaf->get_depend().m_fullDepend)
            if (zuvor_held_entry(database, id))
                insert_sorted(result, id);
    }
    // set_difference needs both ranges ascending; result already is, through insert_sorted().
    sort_unique(leaves);
    std::vector<int> outside;
    std::set_difference(result.begin(), result.end(), leaves.begin(), leaves.end(), std::back_inserter(outside));
    return outside;
}

void EntryDepend::collect_dependency_ids(const ZuvorEntry& entry, std::vector<int>& ids)
{
    // The subtree, the entry itself first.
    std::vector<const ZuvorEntry*> stack{&entry};
    while (!stack.empty()) {
        const ZuvorEntry* e = stack.back();
        stack.pop_back();
        append_unique(ids, e->id());
        for (int i = e->child_count() - 1; i >= 0; --i)
            if (const ZuvorEntry* child = e->get_child(i))
                stack.push_back(child);
    }
    for (const ZuvorEntry* up = entry.parent_entry(); up; up = up->parent_entry())
        append_unique(ids, up->id());
    // These dependants are as of the last pass, which records them on entries without children
    // only.
    for (int id : entry.get_depend().m_dependOnThis)
        append_unique(ids, id);
}

// ---- list operations ----

void EntryDepend::insert_sorted(std::vector<int>& list, int id)
{
    // The list must be ascending before the call and stays so; an id already present is not added
    // again.
    auto at = std::lower_bound(list.begin(), list.end(), id);
    if (at == list.end() || *at != id)
        list.insert(at, id);
}

void EntryDepend::merge_sorted(std::vector<int>& target, const std::vector<int>& source)
{
    if (source.empty())
        return;
    std::vector<int> merged;
    merged.reserve(target.size() + source.size());
    // Both lists must be ascending: {1, 4} and {4, 7} give {1, 4, 7}. The union alone would keep
    // an id repeated within one list, hence the unique step after it.
    std::set_union(target.begin(), target.end(), source.begin(), source.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    target.swap(merged);
}

void EntryDepend::sort_unique(std::vector<int>& list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// ---- name references ----

int EntryDepend::resolve_name(const std::string& name, ZQDatabase& database, const ZuvorEntry& holder,
                              bool blockMode)
{
    // Without an index each search walks the tree, so a single look-up need not build one and sees
    // the titles as they are now.
    return resolve_name(name, database, holder, blockMode, nullptr);
}

// Splits the reference into markers and a name, then searches twice: first direct children only,
// climbing level by level, then with whole subtrees. A direct match on a higher level thus wins
// over a deeper one nearby. The result is an entry id or -1.
int EntryDepend::resolve_name(const std::string& name, ZQDatabase& database, const ZuvorEntry& holder,
                              bool blockMode, const TitleIndex* index)
{
    std::string text = name;
    const bool levelOnly = take_marker(text, LevelMarker);
    const bool partial = take_marker(text, PartialMarker);
    const bool blocking = take_marker(text, BlockMarker);
    // Each reference serves one direction only, so the pass can offer every title to both modes
    // and have it used once.
    if (blocking != blockMode)
        return -1;

    // By default the search begins among the holder's siblings; an id marker moves that starting
    // level elsewhere.
    int scopeId = holder.parent_id();
    const std::size_t idAt = text.find(IdMarker);
    if (idAt != std::string::npos) {
        // For "[ID=12]Paint" the digits begin at 4 and the bracket is at 6, which gives "12", a
        // scope of 12 and the name "Paint". With no digits, as in "[ID=]", the marker stays in the
        // name.
        const std::size_t from = idAt + std::string(IdMarker).size();
        const std::size_t close = text.find(']', from);
        const std::string number = text.substr(from, close == std::string::npos ? std::string::npos : close - from);
        if (!number.empty()) {
            scopeId = static_cast<int>(std::strtol(number.c_str(), nullptr, 10));
            // Without its closing bracket the marker stays part of the name.
            text = text_replace_all(text, IdMarker + number + "]", std::string());
        }
    }
    text = strip_ends(text);
    // An empty name would match every title under partial matching.
    if (text.empty())
        return -1;

    const ZuvorEntry* scope = nullptr;
    // The database's own id stands for the top level, where scope stays null. An id for which no
    // entry is held leads there as well.
    if (scopeId != database.ZQDBObject::id())
        scope = zuvor_held_entry(database, scopeId);

    // Neither the holder nor an entry above it may be the match, but the other entries below those
    // ancestors still can.
    std::vector<int> exclusions;
    for (const ZuvorEntry* e = &holder; e; e = e->parent_entry())
        exclusions.push_back(e->id());

    int found =
        find_by_title(text, database, scope, holder.id(), exclusions,
                      zq_flag_if(partial, TitleSearch::Partial) | zq_flag_if(!levelOnly, TitleSearch::Climbing), index);
    // The level marker rules out this second search as well as the climb in the first, so such a
    // reference sees one set of siblings only.
    if (found < 0 && !levelOnly)
        found =
            find_by_title(text, database, scope, holder.id(), exclusions,
                          zq_flag_if(partial, TitleSearch::Partial) | TitleSearch::Climbing | TitleSearch::Deep, index);
    return found;
}

int EntryDepend::find_by_title(const std::string& name, ZQDatabase& database, const ZuvorEntry* scope, int skipId,
                               const std::vector<int>& exclusions, ZQFlags<TitleSearch> search, const TitleIndex* index)
{
    const bool partial = search.has(TitleSearch::Partial);
    const bool climbing = search.has(TitleSearch::Climbing);
    const bool deep = search.has(TitleSearch::Deep);
    // Exact names are looked up by title; partial ones need the walk.
    const TitleIndex* titles = index && index->usable() && !partial ? index : nullptr;
    // Each round climbs one level; the tree is never deeper than the store's objects.
    for (int rounds = database.object_count(); scope && rounds > 0; --rounds) {
        // Three outcomes: an id ends the search, -1 means this level is settled without a walk,
        // and NotIndexed falls through to the walk below.
        const int listed = titles ? titles->first_match(name, scope, skipId, exclusions, deep) : NotIndexed;
        if (listed >= 0)
            return listed;
        if (listed == NotIndexed) {
            for (int i = 0; i < scope->child_count(); ++i) {
                const ZuvorEntry* child = scope->get_child(i);
                if (!child)
                    continue;
                const int found = test_candidate(*child, name, skipId, exclusions, partial, deep);
                if (found >= 0)
                    return found;
            }
        }
        if (!climbing)
            return -1;
        // On the next level up, the scope is one of the children; skipping it avoids searching
        // again the part just covered.
        skipId = scope->id();
        if (!scope->parent_entry()) {
            // A null scope tells the code after the loop to go on with the top-level entries. A
            // scope still set there means the rounds ran out, and the search ends with -1.
            scope = nullptr;
            break;
        }
        scope = scope->parent_entry();
    }
    if (scope)
        return -1;
    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database);
    if (!roots)
        return -1;
    // With a null scope first_match() cannot answer NotIndexed, so its result needs no walk after
    // it.
    if (titles)
        return titles->first_match(name, nullptr, skipId, exclusions, deep);
    for (int i = 0; i < roots->count(); ++i) {
        const ZuvorEntry* top = roots->get(i);
        if (!top)
            continue;
        const int found = test_candidate(*top, name, skipId, exclusions, partial, deep);
        if (found >= 0)
            return found;
    }
    return -1;
}

// ---- the dependency pass ----

void EntryDepend::trace(ZQDatabase& database, const std::string& heading, const std::vector<int>& list)
{
    // Each phase adds its own section, so the text grows through one pass until reset_calculated()
    // clears it.
    if (!m_doDebug)
        return;
    m_debugInfo += heading + "\n";
    for (int id : list)
        if (const ZuvorEntry* entry = zuvor_held_entry(database, id))
            m_debugInfo += "- " + entry->summary() + "\n";
    m_debugInfo += "\n";
}

void EntryDepend::add_circular(ZQDatabase& database, const ZuvorEntry& other)
{
    const ZuvorEntry* self = get_parent();
    if (!self)
        return;
    // The report is attached to this entry and names the other. It is not a failure: the caller
    // leaves the link out and the pass carries on.
    database.checker().add_item(
        *self, ZQErrC_CircularDependancy, "Circular Dependancy",
        text_format("This depends on %s (ID %d), which depends back on this.", other.summary().c_str(), other.id()));
}

// A blocking title turns the link round: if entry 5 names "[BLOCK]Paint" and Paint is entry 8,
// then 8 receives 5 as a dependency. As this writes into other entries' lists, it must be done for
// all entries before build_base_depend() sorts them.
int EntryDepend::add_block_links(ZQDatabase& database, const TitleIndex* index)
{
    const ZuvorEntry* self = get_parent();
    if (!self)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    for (const std::string& name : m_dependTitle) {
        const int id = resolve_name(name, database, *self, true, index);
        if (ZuvorEntry* blocked = id >= 0 ? zuvor_held_entry(database, id) : nullptr)
            blocked->get_depend().m_baseDepend.push_back(self->id());
    }
    return ZQErrC_ok;
}

// Adds the stored ids and the resolved titles to what add_block_links() has already placed here,
// so the list must not be cleared first. Ids that are not held and titles without a match are left
// out, while the stored references remain for the next pass.
int EntryDepend::build_base_depend(ZQDatabase& database, const TitleIndex* index)
{
    const ZuvorEntry* self = get_parent();
    if (!self)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    for (int id : m_dependId)
        if (zuvor_held_entry(database, id))
            m_baseDepend.push_back(id);
    for (const std::string& name : m_dependTitle) {
        const int id = resolve_name(name, database, *self, false, index);
        if (id >= 0)
            m_baseDepend.push_back(id);
    }
    remove_id(m_baseDepend, self->id());
    // The later phases merge this list and search it by halves, and both need ascending ids.
    sort_unique(m_baseDepend);
    trace(database, "Direct Dependencies", m_baseDepend);
    return ZQErrC_ok;
}

int EntryDepend::build_leaf_nodes()
{
    const ZuvorEntry* self = get_parent();
    if (!self)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    m_leafNode.clear();
    // Returning before the children are visited leaves the lists below empty too, so a dependency
    // on this entry, or on any entry beneath it, contributes no leaves.
    if (m_preventOthers)
        return ZQErrC_ok;
    if (self->child_count() == 0) {
        m_leafNode.push_back(self->id());
        return ZQErrC_ok;
    }
    for (int i = 0; i < self->child_count(); ++i) {
        ZuvorEntry* child = self->get_child(i);
        if (!child)
            continue;
        EntryDepend& theirs = child->get_depend();
        if (error_is_failure(theirs.build_leaf_nodes()))
            return error_add_context(ZQ_HERE);
        // A parent is represented by the leaves under it: with children 11 and 12, both childless,
        // entry 10 gets {11, 12}. A child that prevents others adds nothing.
        merge_sorted(m_leafNode, theirs.m_leafNode);
    }
    return ZQErrC_ok;
}

// Goes down the tree, handing each child the parent's own and inherited links, and then replaces
// the links by the leaves of their targets. The leaf lists of all trees must be ready by then.
int EntryDepend::inherit_depends(ZQDatabase& database, const std::vector<int>& parentList)
{
    const ZuvorEntry* self = get_parent();
    if (!self)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    // The children are not visited either, so nothing in this subtree gets leaves to expand and
    // its full lists stay empty.
    if (m_preventDepend)
        return ZQErrC_ok;
    const int selfId = self->id();
    trace(database, "From Parent", parentList);

    // The reverse links are recorded before the parent's list is merged in, so they show direct
    // links only and not the inherited ones.
    for (int id : m_dependId)
        if (ZuvorEntry* target = zuvor_held_entry(database, id))
            append_unique(target->get_depend().m_idBlock, selfId);
    for (int id : m_baseDepend)
        if (ZuvorEntry* target = zuvor_held_entry(database, id))
            append_unique(target->get_depend().m_baseBlock, selfId);

    merge_sorted(m_baseDepend, parentList);
    // A parent may depend on one of its own descendants; that descendant inherits the link and
    // must not end up waiting for itself.
    remove_id(m_baseDepend, selfId);

    for (int i = 0; i < self->child_count(); ++i) {
        ZuvorEntry* child = self->get_child(i);
        if (child && error_is_failure(child->get_depend().inherit_depends(database, m_baseDepend)))
            return error_add_context(ZQ_HERE);
    }

    // If 4 and 7 name each other, each finds itself in the other's list, and the link is reported
    // and not expanded. Longer circles only show up in build_full_depend(). For a target with
    // leaves {11, 12}, those two ids take its place.
    for (int id : m_baseDepend) {
        ZuvorEntry* target = zuvor_held_entry(database, id);
        if (!target)
            continue;
        const EntryDepend& theirs = target->get_depend();
        // Both lists are ascending here.
        if (sorted_contains(theirs.m_baseDepend, selfId))
            add_circular(database, *target);
        else
            merge_sorted(m_nonExpanded, theirs.m_leafNode);
    }
    sort_unique(m_nonExpanded);
    trace(database, "Direct Leaf Nodes", m_nonExpanded);
    return ZQErrC_ok;
}

// The reverse lists take an id per entry of a full list: they are
// appended to, and those that came out of order are sorted once the walk
// is over.
struct EntryDepend::FullWalk {
    explicit FullWalk(ZQDatabase& database, std::vector<int>& onPath) : ids(database), path(onPath) {}
    // Must also run when the walk fails, or some reverse lists would be left out of order. Sorting
    // the pointers first removes repeats, so each list is sorted once however often it was queued.
    void finish()
    {
        std::sort(reversed.begin(), reversed.end());
        reversed.erase(std::unique(reversed.begin(), reversed.end()), reversed.end());
        for (EntryDepend* depend : reversed)
            sort_unique(depend->m_dependOnThis);
        reversed.clear();
    }
    EntryIdCache ids;
    // The entries being expanded at the moment, from the root to the current one; an id met again
    // here closes a circle.
    std::vector<int>& path;
    std::vector<EntryDepend*> reversed;
};

// Expands depth first: a leaf's full list is its direct leaves plus the full lists of those. If 1
// depends on 2 and 2 on 3, then 2 gets {3} and 1 gets {2, 3}. A parent only passes the call to its
// children and keeps an empty list.
int EntryDepend::build_full_depend(ZQDatabase& database, FullWalk& walk)
{
    ZuvorEntry* self = get_parent();
    if (!self)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    std::vector<int>& path = walk.path;
    // Each return after this point takes the id off again; one left behind would make later
    // entries look circular.
    path.push_back(self->id());
    if (self->child_count() > 0) {
        for (int i = 0; i < self->child_count(); ++i) {
            ZuvorEntry* child = self->get_child(i);
            if (child && error_is_failure(child->get_depend().build_full_depend(database, walk))) {
                path.pop_back();
                return error_add_context(ZQ_HERE);
            }
        }
    } else if (!m_isExpanded) {
        // Indexed: only this leaf's own step writes its list, and it is on the path meanwhile.
        for (std::size_t k = 0; k < m_nonExpanded.size(); ++k) {
            const int id = m_nonExpanded[k];
            ZuvorEntry* target = walk.ids.held(id);
            if (!target)
                continue;
            // Following this link would recurse without end, so it is reported and left out of the
            // full list.
            if (contains(path, id)) {
                add_circular(database, *target);
                continue;
            }
            // A completed target is not listed, but what it depends on still is: in the chain of
            // 1, 2 and 3, a completed 2 leaves entry 1 with {3}.
            if (!target->is_complete())
                insert_sorted(m_fullDepend, id);
            EntryDepend& theirs = target->get_depend();
            // The target has to be expanded before its list can be merged. If an earlier branch
            // has done so, the call returns with the list unchanged, which saves repeated work on
            // shared dependencies.
            if (error_is_failure(theirs.build_full_depend(database, walk))) {
                path.pop_back();
                return error_add_context(ZQ_HERE);
            }
            merge_sorted(m_fullDepend, theirs.m_fullDepend);
        }
        trace(database, "Full Dependancy List", m_fullDepend);
        // A completed entry no longer waits for anything, so it does not appear among the
        // dependants of others.
        if (!self->is_complete())
            for (int id : m_fullDepend)
                if (ZuvorEntry* target = walk.ids.held(id)) {
                    std::vector<int>& list = target->get_depend().m_dependOnThis;
                    // Appending is cheap and mostly enough. Only an id not above the last one
                    // breaks the order: 6 added to {4, 9} queues the list for finish().
                    if (!list.empty() && list.back() >= self->id())
                        walk.reversed.push_back(&target->get_depend());
                    list.push_back(self->id());
                }
        // Both were input to the expansion only. The leaf list can go now because
        // inherit_depends(), which reads it from other entries, has already finished for all
        // trees.
        m_leafNode.clear();
        m_nonExpanded.clear();
        m_isExpanded = true;
    }
    path.pop_back();
    return ZQErrC_ok;
}

// Needs a walk of its own, since an entry's dependants are only complete once every tree has been
// expanded. Switching the flag off limits a trace to one pass.
int EntryDepend::finish_trace(ZQDatabase& database)
{
    const ZuvorEntry* self = get_parent();
    if (!self)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    for (int i = 0; i < self->child_count(); ++i) {
        ZuvorEntry* child = self->get_child(i);
        if (child && error_is_failure(child->get_depend().finish_trace(database)))
            return error_add_context(ZQ_HERE);
    }
    trace(database, "Depends on this...", m_dependOnThis);
    m_doDebug = false;
    return ZQErrC_ok;
}

// The order of the loops below is the contract of the calculation; each one relies on the one
// before having covered all entries. A failure ends the pass and leaves the lists as far as they
// were built.
int EntryDepend::run_pass(ZQDatabase& database)
{
    database.checker().remove_items_with_code(ZQErrC_CircularDependancy);
    std::vector<ZuvorEntry*> entries;
    for (int i = 0; i < database.object_count(); ++i)
        if (ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(database.object_at(i)))
            entries.push_back(entry);
    // Finished for all entries first, because the next step writes into the lists of other entries
    // and a later reset would wipe those links.
    for (ZuvorEntry* entry : entries)
        entry->get_depend().reset_calculated();
    // Shared by both rounds of title look-ups, so that each reference need not walk the tree. It
    // holds pointers to entries and is valid only while the tree stays unchanged.
    const TitleIndex titles(database);
    for (ZuvorEntry* entry : entries)
        if (entry->state() != 'D')
            ZQ_CHECK(entry->get_depend().add_block_links(database, &titles));
    for (ZuvorEntry* entry : entries)
        if (entry->state() != 'D')
            ZQ_CHECK(entry->get_depend().build_base_depend(database, &titles));

    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(database);
    const int rootCount = roots ? roots->count() : 0;
    for (int i = 0; i < rootCount; ++i)
        if (ZuvorEntry* top = roots->get(i))
            ZQ_CHECK(top->get_depend().build_leaf_nodes());
    // Top-level entries have no parent to inherit links from, so they start with an empty list.
    const std::vector<int> none;
    for (int i = 0; i < rootCount; ++i)
        if (ZuvorEntry* top = roots->get(i))
            ZQ_CHECK(top->get_depend().inherit_depends(database, none));
    std::vector<int> path;
    FullWalk walk(database, path);
    for (int i = 0; i < rootCount; ++i) {
        path.clear();
        if (ZuvorEntry* top = roots->get(i)) {
            // Checked by hand and not with ZQ_CHECK, so that finish() can put the reverse lists in
            // order before the failure is returned.
            const int status = top->get_depend().build_full_depend(database, walk);
            if (error_is_failure(status)) {
                walk.finish();
                return error_add_context(ZQ_HERE);
            }
        }
    }
    walk.finish();
    for (int i = 0; i < rootCount; ++i)
        if (ZuvorEntry* top = roots->get(i))
            ZQ_CHECK(top->get_depend().finish_trace(database));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
