/*
 * Puts the pieces of a complete text together and ends them with the record that read_file_entries
 * checks on loading. join sums each piece as it appends it, then writes a closing record made from
 * the block count and that sum. The pieces are only read, so they can be joined again.
 */
#include "LibDatabase/db/ZQDBCompleteText.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"
#include "LibCore/fileutils/ZQCrc32.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQStringOStream.h"

namespace ZQTarvel {

void ZQDBCompleteText::clear()
{
    head.clear();
    headBlocks = 0;
    blocks.clear();
}

int ZQDBCompleteText::join(std::string& text) const
{
    std::size_t size = head.size() + 64;
    for (const std::shared_ptr<const std::string>& block : blocks)
        size += block ? block->size() : 0;
    text.clear();
    text.reserve(size);
    ZQCrc32 sum;
    const auto append = [&text, &sum](const std::string& piece) {
        text.append(piece);
        sum.add(piece.data(), piece.size());
    };
    append(head);
    for (const std::shared_ptr<const std::string>& block : blocks) {
        if (!block)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "A block of the text is missing.");
        append(*block);
    }
    // The text moves into the stream and back, so the record lands behind it without a second
    // copy. One head block and three objects give a count of 4; the record itself is neither
    // counted nor summed.
    ZQStringOStream closing;
    closing.text().swap(text);
    const int status = zq_write_tagged_format(ZQDatabase::ClosingKey, closing, "%s",
                                              closing_value(headBlocks + static_cast<int>(blocks.size()),
                                                            sum.value())
                                                  .c_str());
    text.swap(closing.text());
    if (error_is_failure(status)) {
        text.clear();
        return error_add_context(ZQ_HERE);
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
