#pragma once
// The state of a CSV import of foods or exercises that the calorie manager
// runs in steps: the open file, the targets of its columns and the inputs
// it must not repeat. The manager fills and advances it (begin, step).
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQCalFoodImport
{
public:
    struct Column {
        int targetId;
        int unit;
    };
    // An existing input a line would repeat, the food flag not compared.
    struct Key {
        std::string name, category, servingName, servingUnits;
        double servingSize;
        bool operator<(const Key& o) const;
    };

    ZQCalFoodImport() = default;
    ZQCalFoodImport(const ZQCalFoodImport&) = delete;
    ZQCalFoodImport& operator=(const ZQCalFoodImport&) = delete;

    // The share of the file read, from 0 to 1.
    double progress();
    int added() const { return m_added; }
    bool finished() const { return m_finished; }
    bool food() const { return m_food; }

    std::string m_fileName;
    std::ifstream m_in;
    std::int64_t m_size = 0;
    bool m_food = true;
    int m_columns = 0;
    std::vector<Column> m_targetColumns;
    std::set<Key> m_existing;
    int m_added = 0;
    bool m_finished = false;
};

} // namespace ZQTarvel
