#pragma once
// The complete text of a database in pieces: its head (the file's first
// lines and the database's own record) and its object blocks in order, each
// an immutable text that the database's kept blocks may share. Made on the
// database's thread and joined on any other: nothing in it changes once made,
// and the database never changes a block it handed out (it makes a new one).
#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDBCompleteText
{
public:
    std::string head;
    // Blocks in head (the database's own record).
    int headBlocks = 0;
    std::vector<std::shared_ptr<const std::string>> blocks;

    void clear();
    // The text as the complete write gives it, its closing record included,
    // written in place into the text's storage.
    [[nodiscard]] int join(std::string& text) const;
};

} // namespace ZQTarvel
